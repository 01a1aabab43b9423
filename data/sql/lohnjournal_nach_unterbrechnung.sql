-- The interruptions of employment (absences marked as interruption) of each employee of the company that
-- touch the year, with their kind and days. The page appends the ordering by employee.
SELECT datei_personal.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       f.FehlzeitVon, f.FehlzeitBis, COALESCE(NULLIF(TRIM(f.Bezeichnung), ''), k.Text) AS Bezeichnung,
       f.AnzahlTage, f.AnzahlTage_SV
  FROM datei_fehlzeiten f
  JOIN datei_personal ON datei_personal.Mandanten_Nr = f.Mandanten_Nr AND datei_personal.Personal_Nr = f.Personal_Nr
  LEFT JOIN Datei_Fehlzeitart k ON k.Nummer = f.Art
 WHERE f.Mandanten_Nr = :ParameterMandantenNummer
   AND f.Unterbrechung = 'Ja'
   AND date(f.FehlzeitVon) <= date(printf('%04d-12-31', :ParameterAbrechnungsJahr))
   AND date(COALESCE(f.FehlzeitBis, f.FehlzeitVon)) >= date(printf('%04d-01-01', :ParameterAbrechnungsJahr))

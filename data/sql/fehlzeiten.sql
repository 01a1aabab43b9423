-- The absences of the employees of a company that touch the period from ParameterVon to ParameterBis, with
-- the kind of absence and the name of the employee, by employee and start.
SELECT f.Personal_Nr, p.Nachname, p.Vorname, f.FehlzeitVon, f.FehlzeitBis, f.Art,
       COALESCE(NULLIF(TRIM(f.Bezeichnung), ''), k.Text) AS Bezeichnung, f.AnzahlTage, f.AnzahlTage_SV,
       f.AnzahlTage_LSt, f.Unterbrechung
  FROM datei_fehlzeiten f
  LEFT JOIN Datei_Fehlzeitart k ON k.Nummer = f.Art
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = f.Mandanten_Nr AND p.Personal_Nr = f.Personal_Nr
 WHERE f.Mandanten_Nr = :ParameterMandant
   AND date(f.FehlzeitVon) <= date(:ParameterBis)
   AND date(COALESCE(f.FehlzeitBis, f.FehlzeitVon)) >= date(:ParameterVon)
 ORDER BY f.Personal_Nr, date(f.FehlzeitVon), f.Position_Nr

-- The sick days (wage types 8910, 8921, 8922 and 8938) of the employees of the company of the key that
-- touch the year, by employee and start.
SELECT f.Personal_Nr, p.Nachname, p.Vorname, f.FehlzeitVon, f.FehlzeitBis,
       COALESCE(NULLIF(TRIM(f.Bezeichnung), ''), k.Text) AS Bezeichnung, f.AnzahlTage
  FROM datei_fehlzeiten f
  LEFT JOIN Datei_Fehlzeitart k ON k.Nummer = f.Art
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = f.Mandanten_Nr AND p.Personal_Nr = f.Personal_Nr
 WHERE f.Mandanten_Nr = (SELECT m.Mandanten_Nr FROM mandant_datum m WHERE m.MandantenKey = :ParameterMandantenKey
                          LIMIT 1)
   AND COALESCE(f.Lohnart_Nr, k.Lohnart_Nr) IN (8910, 8921, 8922, 8938)
   AND date(f.FehlzeitVon) <= date(printf('%04d-12-31', :ParameterJahr))
   AND date(COALESCE(f.FehlzeitBis, f.FehlzeitVon)) >= date(printf('%04d-01-01', :ParameterJahr))
 ORDER BY f.Personal_Nr, date(f.FehlzeitVon), f.Position_Nr

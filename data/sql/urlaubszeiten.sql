-- The leave (wage types 8912 and 8913) of the employees of the company of the key that touches the month,
-- by employee and start; the kind comes from the absence or else from its kind of absence.
SELECT f.Personal_Nr, p.Nachname, p.Vorname, f.FehlzeitVon, f.FehlzeitBis,
       COALESCE(NULLIF(TRIM(f.Bezeichnung), ''), k.Text) AS Bezeichnung, f.AnzahlTage
  FROM datei_fehlzeiten f
  LEFT JOIN Datei_Fehlzeitart k ON k.Nummer = f.Art
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = f.Mandanten_Nr AND p.Personal_Nr = f.Personal_Nr
 WHERE f.Mandanten_Nr = (SELECT m.Mandanten_Nr FROM mandant_datum m WHERE m.MandantenKey = :ParameterMandantenKey
                          LIMIT 1)
   AND COALESCE(f.Lohnart_Nr, k.Lohnart_Nr) IN (8912, 8913)
   AND date(f.FehlzeitVon) <= date(printf('%04d-%02d-01', :ParameterJahr, :ParameterMonat), '+1 month', '-1 day')
   AND date(COALESCE(f.FehlzeitBis, f.FehlzeitVon)) >= date(printf('%04d-%02d-01', :ParameterJahr, :ParameterMonat))
 ORDER BY f.Personal_Nr, date(f.FehlzeitVon), f.Position_Nr

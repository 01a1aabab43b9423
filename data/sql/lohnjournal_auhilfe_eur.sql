-- The payroll journal of temporary workers: one line per payroll of the company in the months of the period with the
-- sums of its stored positions.
SELECT
       a.Abrechnungs_Nr, a.Personal_Nr, a.Abrechnungs_Jahr, a.Abrechnungs_Monat,
       printf('%02d/%d', a.Abrechnungs_Monat, a.Abrechnungs_Jahr) AS Zeitraum,
       COALESCE((SELECT d.Nachname FROM datei_personal_datum d
                  WHERE d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                    AND date(d.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
                  ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1), p.Nachname, '') AS Nachname,
       COALESCE((SELECT d.Vorname FROM datei_personal_datum d
                  WHERE d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                    AND date(d.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
                  ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1), p.Vorname, '') AS Vorname,
       (SELECT m.Firmen_Name1 FROM mandant_datum m WHERE m.MandantenKey = :ParameterMandantenKey LIMIT 1) AS Firmen_Name1,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90000 THEN x.BetragEUR END), 0), 2) AS Brutto,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90002 THEN x.BetragEUR END), 0), 2) AS SteuerBrutto,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90004 THEN x.BetragEUR END), 0), 2) AS RVBrutto,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90100 THEN x.BetragEUR END), 0), 2) AS LSt,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr BETWEEN 90111 AND 90129 OR x.Lohnart_Nr BETWEEN 90131 AND 90149 THEN x.BetragEUR END), 0), 2) AS KiSt,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90102 THEN x.BetragEUR END), 0), 2) AS SolZ,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92000 THEN x.BetragEUR END), 0), 2) AS KV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92061 THEN x.BetragEUR END), 0), 2) AS ZBP_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92004 THEN x.BetragEUR END), 0), 2) AS PV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92008 THEN x.BetragEUR END), 0), 2) AS AV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr IN (92012, 92016) THEN x.BetragEUR END), 0), 2) AS RV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92500 THEN x.BetragEUR END), 0), 2) AS SV_AG,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92600 THEN x.BetragEUR END), 0), 2) AS Netto,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 99500 THEN x.BetragEUR END), 0), 2) AS Auszahlung
  FROM datei_abrechnung a
  LEFT JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr BETWEEN :ParameterJahr1 AND :ParameterJahr2
   AND a.Abrechnungs_Monat BETWEEN :ParameterMonat1 AND :ParameterMonat2
   AND COALESCE(a.ArbeiterAngestellter, '') = 'Aushilfe'
 GROUP BY a.Abrechnungs_Nr
 ORDER BY a.Personal_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Nr

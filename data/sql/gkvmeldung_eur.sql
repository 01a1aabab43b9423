-- The GKV month list: one line per payroll of the company in the months of the period with the health
-- insurer of the payroll and the employee's shares and the employer's share of its stored positions,
-- ordered by insurer so that each insurer's sums can be read off.
SELECT
       a.Abrechnungs_Nr, a.Personal_Nr, a.Abrechnungs_Jahr, a.Abrechnungs_Monat, a.SV_Gruppe,
       a.Krankenkasse_KV,
       COALESCE((SELECT k.Krankenkassen_Name1 FROM datei_krankenkasse k
                  WHERE k.Krankenkassen_Nr = a.Krankenkasse_KV LIMIT 1), '') AS Krankenkasse,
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
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92000 THEN x.BetragEUR END), 0), 2) AS KV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92061 THEN x.BetragEUR END), 0), 2) AS ZBP_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92004 THEN x.BetragEUR END), 0), 2) AS PV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92008 THEN x.BetragEUR END), 0), 2) AS AV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr IN (92012, 92016) THEN x.BetragEUR END), 0), 2) AS RV_AN,
       ROUND(COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92500 THEN x.BetragEUR END), 0), 2) AS SV_AG
  FROM datei_abrechnung a
  LEFT JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr BETWEEN :ParameterJahr1 AND :ParameterJahr2
   AND a.Abrechnungs_Monat BETWEEN :ParameterMonat1 AND :ParameterMonat2
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
 GROUP BY a.Abrechnungs_Nr
 ORDER BY a.Krankenkasse_KV, a.Personal_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Nr

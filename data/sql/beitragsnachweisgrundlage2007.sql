-- The calculation basis of the contribution statement: per payroll of the company whose health
-- insurance is with fund ParameterKKNummer in the statement months ParameterJahr1/ParameterMonat1 to
-- ParameterJahr2/ParameterMonat2 (BNWJahr/BNWMonat, the payroll's own period when unset), the
-- contribution group, the pays and the contributions of both sides as the payroll stored them.
SELECT a.Abrechnungs_Nr, a.Personal_Nr, p.Nachname, p.Vorname, a.SV_Gruppe,
       COALESCE(a.BNWJahr, a.Abrechnungs_Jahr) AS Jahr, COALESCE(a.BNWMonat, a.Abrechnungs_Monat) AS Monat,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90008 THEN q.BetragEUR END), 0), 2) AS KVBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90014 THEN q.BetragEUR END), 0), 2) AS RVBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90006 THEN q.BetragEUR END), 0), 2) AS AVBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90010 THEN q.BetragEUR END), 0), 2) AS PVBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92000 THEN q.BetragEUR END), 0), 2) AS KV_AN,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92002 THEN q.BetragEUR END), 0), 2) AS KV_AG,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92012 THEN q.BetragEUR END), 0), 2) AS RV_AN,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92014 THEN q.BetragEUR END), 0), 2) AS RV_AG,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92008 THEN q.BetragEUR END), 0), 2) AS AV_AN,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92010 THEN q.BetragEUR END), 0), 2) AS AV_AG,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92004 THEN q.BetragEUR END), 0), 2) AS PV_AN,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92006 THEN q.BetragEUR END), 0), 2) AS PV_AG,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr IN (92000, 92002, 92004, 92006, 92008, 92010, 92012, 92014)
                               THEN q.BetragEUR END), 0), 2) AS Gesamt
  FROM datei_abrechnung a
  JOIN datei_position q ON q.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Krankenkasse_KV = :ParameterKKNummer
   AND COALESCE(a.BNWJahr, a.Abrechnungs_Jahr) * 100 + COALESCE(a.BNWMonat, a.Abrechnungs_Monat)
       BETWEEN :ParameterJahr1 * 100 + :ParameterMonat1 AND :ParameterJahr2 * 100 + :ParameterMonat2
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
 GROUP BY a.Abrechnungs_Nr
 ORDER BY Jahr, Monat, p.Nachname, p.Vorname, a.Personal_Nr

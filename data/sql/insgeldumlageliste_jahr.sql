-- The insolvency-money levy of a year: per employee of the company's payrolls of the year, the levy's pay and the
-- levy itself.
SELECT a.Personal_Nr, p.Nachname, p.Vorname, 0 AS Abrechnungs_Monat, a.Abrechnungs_Jahr,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90027 THEN q.BetragEUR END), 0), 2) AS InsgeldBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92024 THEN q.BetragEUR END), 0), 2) AS InsgeldUmlage
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_position q ON q.Abrechnungs_Nr = a.Abrechnungs_Nr AND q.Lohnart_Nr IN (90027, 92024)
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
 GROUP BY a.Personal_Nr
 ORDER BY p.Nachname, p.Vorname, a.Personal_Nr

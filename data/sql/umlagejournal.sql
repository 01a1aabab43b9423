-- The levy journal of a month: per payroll of the company whose levy fund is ParameterKrankenkassenNummer
-- in the statement month ParameterJahr/ParameterMonat, the levy pay, U1, U2, the insolvency levy, and for
-- the refund list the days of continued pay (sickness and rehabilitation with continued pay, 8910 and 8921, which U1 refunds).
SELECT a.Personal_Nr, p.Nachname, p.Vorname, COALESCE(a.BNWMonat, a.Abrechnungs_Monat) AS Monat,
       COALESCE(a.BNWJahr, a.Abrechnungs_Jahr) AS Jahr,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 90029 THEN q.BetragEUR END), 0), 2) AS UmlageBrutto,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92020 THEN q.BetragEUR END), 0), 2) AS U1,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92022 THEN q.BetragEUR END), 0), 2) AS U2,
       ROUND(COALESCE(SUM(CASE WHEN q.Lohnart_Nr = 92024 THEN q.BetragEUR END), 0), 2) AS Insolvenz,
       COALESCE(SUM(CASE WHEN q.Lohnart_Nr IN (8910, 8921) THEN q.Stunden_Tage_Stueck END), 0) AS EFZGTage
  FROM datei_abrechnung a
  JOIN datei_position q ON q.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Krankenkasse_UV = :ParameterKrankenkassenNummer
   AND COALESCE(a.BNWJahr, a.Abrechnungs_Jahr) = :ParameterJahr
   AND COALESCE(a.BNWMonat, a.Abrechnungs_Monat) = :ParameterMonat
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
 GROUP BY a.Abrechnungs_Nr
HAVING UmlageBrutto <> 0 OR U1 <> 0 OR U2 <> 0 OR Insolvenz <> 0 OR EFZGTage <> 0
 ORDER BY p.Nachname, p.Vorname, a.Personal_Nr

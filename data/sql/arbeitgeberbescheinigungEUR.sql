-- The gross pay (90000) and the net pay (92600) of one employee and month, in this order, summed over the
-- payrolls of the month (replaced ones and cancellations left out). Year and month come as texts.
SELECT p.Lohnart_Nr, SUM(p.BetragEUR) AS BetragEUR
  FROM datei_position p
  JOIN datei_abrechnung a ON a.Abrechnungs_Nr = p.Abrechnungs_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = CAST(:ParameterJahr AS INTEGER)
   AND a.Abrechnungs_Monat = CAST(:ParameterMonat AS INTEGER)
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
   AND p.Lohnart_Nr IN (90000, 92600)
 GROUP BY p.Lohnart_Nr
 ORDER BY p.Lohnart_Nr

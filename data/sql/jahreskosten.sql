-- The annual gross cost per workplace: for each employee of the company the gross pay (90000), the employer
-- share of the social insurance (92500) and the flat-rate taxes borne by the employer (90500) of the payrolls
-- of the year (replaced ones and cancellations left out), with their sum, by personnel number.
SELECT a.Personal_Nr, p.Nachname, p.Vorname,
       COUNT(DISTINCT a.Abrechnungs_Nr) AS Monate,
       SUM(CASE WHEN x.Lohnart_Nr = 90000 THEN x.BetragEUR END) AS Brutto,
       SUM(CASE WHEN x.Lohnart_Nr = 92500 THEN x.BetragEUR END) AS AG_SV,
       SUM(CASE WHEN x.Lohnart_Nr = 90500 THEN x.BetragEUR END) AS AG_Steuern,
       SUM(CASE WHEN x.Lohnart_Nr IN (90000, 92500, 90500) THEN x.BetragEUR END) AS Jahreskosten
  FROM datei_abrechnung a
  JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr IN (90000, 92500, 90500)
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
 GROUP BY a.Personal_Nr
 ORDER BY a.Personal_Nr

-- The minimum-wage list of one month: for each payroll of the company of the key in the month (replaced ones
-- and cancellations left out) the gross pay (90000) and the hours worked; the list computes the hourly pay.
SELECT a.Personal_Nr, p.Nachname, p.Vorname, a.Abrechnungs_Monat, a.Abrechnungs_Jahr, a.Arbeitsstunden,
       (SELECT SUM(x.BetragEUR) FROM datei_position x WHERE x.Abrechnungs_Nr = a.Abrechnungs_Nr
           AND x.Lohnart_Nr = 90000) AS Brutto
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr1
   AND a.Abrechnungs_Monat = :ParameterMonat1
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
 ORDER BY a.Personal_Nr, a.Abrechnungs_Nr

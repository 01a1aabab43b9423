-- The booking records of one payroll month of a company and one cost centre: the positions of its
-- payrolls whose wage type carries an accounting account, summed by cost centre,
-- side, wage type and accounts. Cancelled payrolls and the replaced originals
-- of corrections are left out, so a correction is booked once.
SELECT l.FiBu_Soll_Haben, a.Abrechnungs_Monat, a.Abrechnungs_Jahr, ROUND(SUM(p.BetragEUR), 2) AS Umsatz,
       l.FiBu_Gegenkonto, l.FiBu_Konto, COALESCE(d.kstelle, '') AS kstelle, l.Lohnart_Bezeichnung, p.Lohnart_Nr
  FROM datei_abrechnung a
  JOIN datei_position p ON p.Abrechnungs_Nr = a.Abrechnungs_Nr
  JOIN datei_lohnart l ON l.Lohnart_Nr = p.Lohnart_Nr
  LEFT JOIN datei_personal_datum d ON d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                                  AND d.AbrechnungsKey = a.AbrechnungsKey
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND a.Abrechnungs_Monat = :ParameterAbrechnungsMonat
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
   AND COALESCE(d.kstelle, '') = :ParameterKostenstellen
   AND TRIM(COALESCE(l.FiBu_Konto, '')) <> ''
 GROUP BY COALESCE(d.kstelle, ''), l.FiBu_Soll_Haben, p.Lohnart_Nr, l.FiBu_Konto, l.FiBu_Gegenkonto,
          a.Abrechnungs_Monat, a.Abrechnungs_Jahr
 ORDER BY COALESCE(d.kstelle, ''), l.FiBu_Soll_Haben, p.Lohnart_Nr

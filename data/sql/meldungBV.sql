-- The contributions of one employee to the professional pension scheme in a month: the RV pay and the scheme's
-- contribution positions of the month's payrolls, with the member number and the payer of the validity in force.
SELECT a.Personal_Nr, p.Nachname, p.Vorname, a.Abrechnungs_Jahr, a.Abrechnungs_Monat,
       printf('%02d/%d', a.Abrechnungs_Monat, a.Abrechnungs_Jahr) AS Zeitraum,
       q.Lohnart_Nr, COALESCE(NULLIF(TRIM(q.Lohnart_Bezeichnung), ''), l.Lohnart_Bezeichnung) AS Lohnart_Bezeichnung, ROUND(q.BetragEUR, 2) AS BetragEUR,
       COALESCE(d.RV_Apotheker_BZ, '') AS RV_Apotheker_BZ, COALESCE(d.MitgliedsnummerBV, '') AS MitgliedsnummerBV,
       d.Krankenkassen_Nr_RV, p.Sozialversicherungs_Nr
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_position q ON q.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_lohnart l ON l.Lohnart_Nr = q.Lohnart_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
  LEFT JOIN datei_personal_datum d ON d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
        AND d.DatumZeit = (SELECT MAX(e.DatumZeit) FROM datei_personal_datum e
                            WHERE e.Mandanten_Nr = a.Mandanten_Nr AND e.Personal_Nr = a.Personal_Nr
                              AND date(e.Datum) <= date(a.Abrechnungs_Zeitraum_Bis))
 WHERE a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND a.Abrechnungs_Monat = :ParameterAbrechnungsMonat
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
   AND q.Lohnart_Nr IN (90004, 92013, 92015, 92016, 92018, 93058)
 ORDER BY a.Abrechnungs_Nr, q.Lohnart_Nr, q.rowid

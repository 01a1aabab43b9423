-- The winter allowance paid in a month range: every position of the company's payrolls of the months whose wage
-- type is the allowance (25105) or is named after it, with the employee.
SELECT a.Personal_Nr, p.Nachname, p.Vorname, a.Abrechnungs_Jahr, a.Abrechnungs_Monat,
       printf('%02d/%d', a.Abrechnungs_Monat, a.Abrechnungs_Jahr) AS Zeitraum,
       q.Lohnart_Nr, COALESCE(NULLIF(TRIM(q.Lohnart_Bezeichnung), ''), l.Lohnart_Bezeichnung) AS Lohnart_Bezeichnung, q.Stunden_Tage_Stueck, ROUND(q.BetragEUR, 2) AS BetragEUR
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_position q ON q.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_lohnart l ON l.Lohnart_Nr = q.Lohnart_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND a.Abrechnungs_Monat BETWEEN :ParameterAbrechnungsMonatVon AND :ParameterAbrechnungsMonatBis
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
   AND (q.Lohnart_Nr = 25105 OR LOWER(COALESCE(q.Lohnart_Bezeichnung, '')) LIKE '%wintergeld%'
        OR LOWER(COALESCE(l.Lohnart_Typ, '')) LIKE '%wintergeld%' OR LOWER(COALESCE(l.Lohnart_Bezeichnung, '')) LIKE '%wintergeld%')
 ORDER BY p.Nachname, p.Vorname, a.Personal_Nr, a.Abrechnungs_Monat, q.Lohnart_Nr

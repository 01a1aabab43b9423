-- The advances (wage types 96000 to 96099) in the month's payrolls of a
-- company's employees, with the employee's own account of the validity the
-- payroll was made with; in the order of employees and positions.
SELECT a.Personal_Nr, a.Abrechnungs_Nr, p.Lohnart_Nr, p.BetragEUR AS BetragEur,
       d.Nachname, d.Vorname, d.Zido_BLZ, d.Zido_Konto_Nr, d.Zido_Empfaenger
  FROM datei_abrechnung a
  JOIN datei_position p ON p.Abrechnungs_Nr = a.Abrechnungs_Nr
  JOIN datei_personal_datum d ON d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                             AND d.AbrechnungsKey = a.AbrechnungsKey
 WHERE a.Mandanten_Nr = :ParameterMandant
   AND a.Abrechnungs_Monat = :ParameterAbrechnungsMonat
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
   AND p.Lohnart_Nr BETWEEN 96000 AND 96099
 ORDER BY a.Personal_Nr, a.Abrechnungs_Nr, p.rowid

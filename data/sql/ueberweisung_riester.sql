-- The Riester transfers (99405) and the net deduction 99406 of the month.
-- One row per transfer of the payroll month, with the employee's validity in force for the payroll and
-- the company's own account; cancelled payrolls and replaced originals pay nothing.
SELECT datei_abrechnung.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.BetragEUR,
       CASE WHEN datei_position.Lohnart_Nr = 99405 THEN datei_personal.rrempfaenger ELSE datei_personal.empfaenger99406 END AS Empfaenger,
       CASE WHEN datei_position.Lohnart_Nr = 99405 THEN datei_personal.rrkto ELSE datei_personal.kto99406 END AS IBAN,
       CASE WHEN datei_position.Lohnart_Nr = 99405 THEN datei_personal.rrblz ELSE datei_personal.blz99406 END AS BIC,
       CASE WHEN datei_position.Lohnart_Nr = 99405 THEN datei_personal.rrverwendung ELSE TRIM(COALESCE(datei_personal.verwendungszweck99406, '') || ' ' || datei_abrechnung.Abrechnungs_Monat || '.' || datei_abrechnung.Abrechnungs_Jahr) END AS Verwendungszweck,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Bank, m.Firmen_Konto_Nr AS Firmen_IBAN, m.Firmen_BLZ AS Firmen_BIC
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
  JOIN mandant_datum m ON m.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_personal_datum datei_personal
    ON datei_personal.rowid = (SELECT d.rowid FROM datei_personal_datum d
                                WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr
                                  AND d.Personal_Nr = datei_abrechnung.Personal_Nr
                                  AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
                                ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1)
 WHERE datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND datei_abrechnung.Abrechnungs_Monat = :ParameterAbrechnungsMonat
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('Storno', 'alt')
   AND datei_position.BetragEUR > 0
   AND datei_position.Lohnart_Nr IN (99405, 99406)
 ORDER BY datei_abrechnung.Personal_Nr, datei_position.Lohnart_Nr

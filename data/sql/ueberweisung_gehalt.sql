-- The wage transfers of the month: payout (99500, 99499) and garnishment (92609).
-- One row per transfer of the payroll month, with the employee's validity in force for the payroll and
-- the company's own account; cancelled payrolls and replaced originals pay nothing.
SELECT datei_abrechnung.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.BetragEUR,
       CASE WHEN datei_position.Lohnart_Nr = 92609 THEN datei_personal.empfaenger92609 ELSE COALESCE(NULLIF(TRIM(datei_personal.Zido_Empfaenger), ''), TRIM(COALESCE(datei_personal.Vorname, '') || ' ' || COALESCE(datei_personal.Nachname, ''))) END AS Empfaenger,
       CASE WHEN datei_position.Lohnart_Nr = 92609 THEN datei_personal.kto92609 ELSE datei_personal.Zido_Konto_Nr END AS IBAN,
       CASE WHEN datei_position.Lohnart_Nr = 92609 THEN datei_personal.blz92609 ELSE datei_personal.Zido_BLZ END AS BIC,
       CASE WHEN datei_position.Lohnart_Nr = 92609 THEN TRIM(COALESCE(datei_personal.verwendungszweck92609, '') || ' ' || datei_abrechnung.Abrechnungs_Monat || '.' || datei_abrechnung.Abrechnungs_Jahr) ELSE 'Ravolta ' || datei_abrechnung.Abrechnungs_Monat || '.' || datei_abrechnung.Abrechnungs_Jahr END AS Verwendungszweck,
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
   AND datei_position.Lohnart_Nr IN (99499, 99500, 92609)
 ORDER BY datei_abrechnung.Personal_Nr, datei_position.Lohnart_Nr

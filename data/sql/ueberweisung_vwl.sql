-- The VWL transfers of the month: contracts 1 to 3 (99400, 99401, 99402).
-- One row per transfer of the payroll month, with the employee's validity in force for the payroll and
-- the company's own account; cancelled payrolls and replaced originals pay nothing.
SELECT datei_abrechnung.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.BetragEUR,
       CASE datei_position.Lohnart_Nr WHEN 99400 THEN datei_personal.VWLE_Empfaenger WHEN 99401 THEN datei_personal.VWLZ_Empfaenger ELSE datei_personal.VWLd_Empfaenger END AS Empfaenger,
       CASE datei_position.Lohnart_Nr WHEN 99400 THEN datei_personal.VWLE_Konto_Nr WHEN 99401 THEN datei_personal.VWLZ_Konto_Nr ELSE datei_personal.VWLd_Konto_Nr END AS IBAN,
       CASE datei_position.Lohnart_Nr WHEN 99400 THEN datei_personal.VWLE_BLZ WHEN 99401 THEN datei_personal.VWLZ_BLZ ELSE datei_personal.VWLd_BLZ END AS BIC,
       CASE datei_position.Lohnart_Nr WHEN 99400 THEN datei_personal.VWLE_Verwendungszweck WHEN 99401 THEN datei_personal.VWLZ_Verwendungszweck ELSE datei_personal.VWLd_Verwendungszweck END AS Verwendungszweck,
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
   AND datei_position.Lohnart_Nr IN (99400, 99401, 99402)
 ORDER BY datei_abrechnung.Personal_Nr, datei_position.Lohnart_Nr

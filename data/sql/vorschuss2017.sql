-- The advances set up among the wage types of the company's employees (96000 to 96099), for the
-- transfer forms: one row each, with the employee's own account of the latest validity.
SELECT l.Mandanten_Nr, l.Personal_Nr, p.Nachname, p.Vorname, l.Lohnart_Nr, l.Lohnart_Bezeichnung,
       COALESCE(l.LohnsatzEur, l.Lohnsatz) AS BetragEUR,
       COALESCE(NULLIF(TRIM(p.Zido_Empfaenger), ''), TRIM(COALESCE(p.Vorname, '') || ' ' || COALESCE(p.Nachname, ''))) AS Empfaenger,
       p.Zido_Konto_Nr AS IBAN, p.Zido_BLZ AS BIC, 'Vorschuss' AS Verwendungszweck,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Bank, m.Firmen_Konto_Nr AS Firmen_IBAN, m.Firmen_BLZ AS Firmen_BIC
  FROM Datei_Personal_Lohnart l
  JOIN mandant_datum m ON m.Mandanten_Nr = l.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_personal_datum p
    ON p.rowid = (SELECT d.rowid FROM datei_personal_datum d
                   WHERE d.Mandanten_Nr = l.Mandanten_Nr AND d.Personal_Nr = l.Personal_Nr
                   ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1)
 WHERE l.Lohnart_Nr BETWEEN 96000 AND 96099
   AND COALESCE(p.ausgetreten, 0) = 0
   AND COALESCE(l.LohnsatzEur, l.Lohnsatz) > 0
 ORDER BY l.Personal_Nr, l.Lohnart_Nr

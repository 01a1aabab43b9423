-- The pending transfers to the tax office and the insurers of a company for a payroll month, for the
-- transfer forms: one row each, with the company's own account.
SELECT b.Mandanten_Nr, b.Abrechnungs_Jahr, b.Abrechnungs_Monat, b.KassenKennung, b.Betrag,
       b.Empfaenger, b.Bankverbindung, b.Kontonummer AS IBAN, b.BLZ AS BIC, b.Verwendung1, b.Verwendung2,
       TRIM(COALESCE(b.Verwendung1, '') || ' ' || COALESCE(b.Verwendung2, '')) AS Verwendungszweck,
       b.Firmen_Name1, b.Firmen_Name2, b.Firmen_Bank, b.Firmen_Konto_Nr AS Firmen_IBAN, b.Firmen_BLZ AS Firmen_BIC
  FROM Datei_Bank b
 WHERE b.Mandanten_Nr = :ParameterMandant
   AND b.Abrechnungs_Jahr = :ParameterAbrechnungs_Jahr
   AND b.Abrechnungs_Monat = :ParameterAbrechnungs_Monat
   AND b.Betrag > 0
 ORDER BY b.KassenKennung, b.rowid

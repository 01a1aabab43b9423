-- The pending transfers to the tax office and the insurers of a company for a payroll month (table
-- Datei_Bank, filled by the wage-tax return and the contribution statements), one row each.
SELECT b.Mandanten_Nr, b.Abrechnungs_Jahr, b.Abrechnungs_Monat, b.KassenKennung, b.Betrag,
       b.Empfaenger, b.Bankverbindung, b.Kontonummer AS IBAN, b.BLZ AS BIC, b.Verwendung1, b.Verwendung2,
       b.Firmen_Name1, b.Firmen_Name2, b.Firmen_Bank, b.Firmen_Konto_Nr AS Firmen_IBAN, b.Firmen_BLZ AS Firmen_BIC
  FROM Datei_Bank b
 WHERE b.Mandanten_Nr = :MandantenKey
   AND b.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND b.Abrechnungs_Monat = :ParameterAbrechnungsMonat
 ORDER BY b.KassenKennung, b.rowid

-- The company sheet: the dated company row named by its key.
SELECT m.Mandanten_Nr, m.Datum, m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.Firmen_PLZ, m.Firmen_Ort,
       m.Bundesland, m.Ansprechpartner, m.Firmen_Telefon, m.Firmen_Fax, m.eMail, m.Firmen_Bank,
       m.Firmen_Konto_Nr, m.Firmen_BLZ, m.Steuernummer, m.Betriebsnummer, m.Finanzamt_Name, m.Finanzamt_Str,
       m.Finanzamt_PLZ, m.Finanzamt_Ort, m.Finanzamt_Nr, m.Berater_Nachname, m.Berater_Vorname
  FROM mandant_datum m
 WHERE m.Mandanten_Nr = :ParameterMandantenNummer
   AND m.MandantenKey = :ParameterKey

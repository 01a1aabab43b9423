-- The printed certificate of a mini-job employee without an own tax card: the certificate row with the employee's
-- validity and the company's validity.
SELECT b.*, d.Nachname, d.Vorname, d.Geburtsdatum, d.Strasse, d.strnummer, d.PLZ, d.Ort, d.Personal_Nr AS PersonalNummer,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.strnummer AS Firmen_strnummer, m.Firmen_PLZ, m.Firmen_Ort,
       m.Steuernummer, m.Betriebsnummer
  FROM datei_lohnsteuerbescheinigung b
  JOIN datei_personal_datum d ON d.AbrechnungsKey = :ParameterAbrechnungsKey
  JOIN mandant_datum m ON m.MandantenKey = :ParameterMandantenKey
 WHERE COALESCE(b.Personal_Nr, 0) <> 0

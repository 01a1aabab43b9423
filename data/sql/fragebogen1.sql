-- The questionnaire for marginal employment: the employee's row in force at the date with the company
-- row of the key.
SELECT p.Personal_Nr, p.Anrede, p.Nachname, p.Vorname, p.Geburtsname, p.Geburtsdatum, p.Geburtsort, p.Strasse,
       p.strnummer, p.PLZ, p.Ort, p.Sozialversicherungs_Nr, p.Eintritt, p.Austritt, p.Zido_Konto_Nr, p.Zido_BLZ,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.Firmen_PLZ, m.Firmen_Ort, m.Betriebsnummer
  FROM datei_personal_datum p
  JOIN mandant_datum m ON m.Mandanten_Nr = p.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
 WHERE p.Mandanten_Nr = :ParameterMandantenNummer
   AND p.Personal_Nr = :ParameterPersonalNummer
 ORDER BY date(p.Datum) <= date(:ParameterDatumVon) DESC, date(p.Datum) DESC, p.DatumZeit DESC
 LIMIT 1

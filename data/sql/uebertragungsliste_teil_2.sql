-- The data-transmission list, part 2: the employee's latest master data and the company.
SELECT p.Personal_Nr, p.Mandanten_Nr, p.Anrede, p.Vorname, p.Nachname, p.Strasse, p.strnummer, p.PLZ, p.Ort,
       p.Geburtsdatum, p.Sozialversicherungs_Nr, p.Eintritt, p.Austritt,
       (SELECT m.Firmen_Name1 FROM mandant_datum m WHERE m.Mandanten_Nr = p.Mandanten_Nr
         ORDER BY date(m.Datum) DESC, m.DatumZeit DESC LIMIT 1) AS Firmen_Name1
  FROM datei_personal_datum p
 WHERE p.Mandanten_Nr = :ParameterMandant
   AND p.Personal_Nr = :ParameterPersonal
 ORDER BY date(p.Datum) DESC, p.DatumZeit DESC
 LIMIT 1

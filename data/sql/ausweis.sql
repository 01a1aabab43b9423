-- The company ID card of an employee: name and photo-free card data of the employee with the company's name.
SELECT p.Personal_Nr, p.Vorname, p.Nachname, p.Eintritt, m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.Firmen_PLZ,
       m.Firmen_Ort
FROM datei_personal p
LEFT JOIN mandant m ON m.Mandanten_Nr = p.Mandanten_Nr
WHERE p.Mandanten_Nr = :ParameterMandantenNummer AND p.Personal_Nr = :ParameterPersonalNummer

-- The employee sheet of an employee without ELStAM data: the validity named by its key with the company
-- and the health fund.
SELECT p.Personal_Nr, p.Anrede, p.Vorname, p.Nachname, p.Strasse, p.strnummer, p.PLZ, p.Ort, p.Geburtsdatum,
       p.Datum, p.Eintritt, p.Austritt, p.Sozialversicherungs_Nr, p.SV_Gruppe, p.PGNr, p.ArbeiterAngestellter,
       p.Zido_Konto_Nr, p.Zido_BLZ, m.Firmen_Name1, k.Krankenkassen_Name1
  FROM datei_personal_datum p
  LEFT JOIN mandant m ON m.Mandanten_Nr = p.Mandanten_Nr
  LEFT JOIN datei_krankenkasse k ON k.Krankenkassen_Nr = p.Krankenkassen_Nr_KV
 WHERE p.Mandanten_Nr = :ParameterMandantenNummer
   AND p.AbrechnungsKey = :ParameterAbrechnungsKey

-- The refund application under the AAG (variant with the health-insurance fund of its key).
-- One row per absence of the employee that the levy refunds and that ends on or after ParameterDatumVon
-- (sickness and rehabilitation with continued pay, 8910 and 8921: U1; maternity protection with the employer's
-- supplement and pay during an employment ban, 8923, 8924 and 8937: U2), with the company, the employee in his
-- row of ParameterDatumVon and the fund ParameterKrankenkassenNummer (the employee's health-insurance fund) of key ParameterKrankenkassenKey in force then; one row without absence when there is none.
SELECT p.Personal_Nr, p.Anrede, p.Nachname, p.Vorname, p.Geburtsdatum, p.Sozialversicherungs_Nr, p.Strasse, p.strnummer,
       p.PLZ, p.Ort, p.Eintritt,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.Firmen_PLZ, m.Firmen_Ort, m.Betriebsnummer,
       k.Krankenkassen_Nr, k.Krankenkassen_Name1, k.Krankenkassen_Name2, k.Krankenkassen_Str, k.Krankenkassen_PLZ,
       k.Krankenkassen_Ort, k.Betriebsnummer AS Kassen_Betriebsnummer,
       f.FehlzeitVon, f.FehlzeitBis, f.Bezeichnung AS Fehlzeit, f.AnzahlTage,
       CASE WHEN f.Lohnart_Nr IN (8910, 8921) THEN 'U1' WHEN f.Lohnart_Nr IS NOT NULL THEN 'U2' END AS Umlage
  FROM datei_personal_datum p
  JOIN mandant_datum m ON m.Mandanten_Nr = p.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_krankenkasse_datum k ON k.rowid = (SELECT v.rowid FROM datei_krankenkasse_datum v
                                                     WHERE v.Krankenkassen_Nr = :ParameterKrankenkassenNummer
                                                       AND v.KrankenkassenKey = :ParameterKrankenkassenKey
                                                     ORDER BY date(v.DATUM) <= date(:ParameterDatumVon) DESC,
                                                              date(v.DATUM) DESC, v.DatumZeit DESC LIMIT 1)
  LEFT JOIN datei_fehlzeiten f ON f.Mandanten_Nr = p.Mandanten_Nr AND f.Personal_Nr = p.Personal_Nr
                              AND f.Lohnart_Nr IN (8910, 8921, 8923, 8924, 8937)
                              AND date(f.FehlzeitBis) >= date(:ParameterDatumVon)
 WHERE p.Mandanten_Nr = :ParameterMandantenNummer
   AND p.Personal_Nr = :ParameterPersonalNummer
   AND date(p.Datum) = date(:ParameterDatumVon)
 ORDER BY date(f.FehlzeitVon), f.Position_Nr
 LIMIT 50

-- The company of the notification form (by its key) and the fund the notice
-- goes to (the employee's pension-insurance collecting fund) in its latest
-- version, one row.
SELECT m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.strnummer AS Firmen_strnummer, m.Firmen_PLZ, m.Firmen_Ort,
       m.Betriebsnummer AS Firmen_Betriebsnummer, m.unternehmernummer,
       k.Krankenkassen_Name1, k.Krankenkassen_Name2, k.Krankenkassen_Str, k.Krankenkassen_PLZ, k.Krankenkassen_Ort,
       k.Betriebsnummer AS Kassen_Betriebsnummer
  FROM mandant_datum m
  LEFT JOIN datei_krankenkasse_datum k ON k.rowid = (
       SELECT v.rowid FROM datei_krankenkasse_datum v
        WHERE v.Krankenkassen_Nr = :ParameterKrankenkassenNummer
        ORDER BY date(v.DATUM) DESC, v.DatumZeit DESC LIMIT 1)
 WHERE m.MandantenKey = :ParameterMandantenKey
 LIMIT 1

-- The fund sheet: the latest validity of one health-insurance fund.
SELECT k.Krankenkassen_Nr, k.DATUM AS Datum, k.Betriebsnummer, k.Krankenkassen_Name1, k.Krankenkassen_Name2,
       k.Krankenkassen_Str, k.Krankenkassen_PLZ, k.Krankenkassen_Ort, k.Ansprechpartner, k.Telefon, k.Fax, k.Email,
       k.Krankenkassen_Bank, k.Krankenkassen_Konto_Nr, k.Krankenkassen_BLZ, k.KV_allgemeiner_Beitrag,
       k.KV_ermaessigter_Beitrag, k.KV_zusatz_Beitrag, k.U1_allgemeiner_Beitrag, k.U1_Erstattungssatz_1,
       k.U2_allgemeiner_Beitrag, k.U2_Erstattungssatz_1
  FROM datei_krankenkasse_datum k
 WHERE k.Krankenkassen_Nr = :ParameterKrankenkassenNummer
 ORDER BY date(k.DATUM) DESC, k.DatumZeit DESC
 LIMIT 1

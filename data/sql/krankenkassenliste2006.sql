-- Every health-insurance fund with its latest validity, by number.
SELECT k.Krankenkassen_Nr, k.Betriebsnummer, k.Krankenkassen_Name1, k.Krankenkassen_Name2, k.Krankenkassen_PLZ,
       k.Krankenkassen_Ort, k.Telefon, k.KV_zusatz_Beitrag
  FROM datei_krankenkasse_datum k
 WHERE k.rowid = (SELECT x.rowid FROM datei_krankenkasse_datum x WHERE x.Krankenkassen_Nr = k.Krankenkassen_Nr
                   ORDER BY date(x.DATUM) DESC, x.DatumZeit DESC LIMIT 1)
 ORDER BY k.Krankenkassen_Nr

-- The chart of accounts by account number.
SELECT FiBu_Konto, Kontobezeichnung, FiBu_Soll_Haben, USt_Satz
  FROM Datei_Kontenrahmen
 ORDER BY CAST(FiBu_Konto AS INTEGER), FiBu_Konto

-- The printed wage-type catalogue: every wage type by number.
SELECT Lohnart_Nr, Lohnart_Typ, Lohnart_Bezeichnung, Faktor, FiBu_Konto, FiBu_Gegenkonto
  FROM datei_lohnart
 ORDER BY Lohnart_Nr

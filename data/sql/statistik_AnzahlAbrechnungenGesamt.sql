-- The number of payrolls of the company since its first one.
SELECT COUNT(*) AS AnzahlAbrechnungenBeginn
  FROM datei_abrechnung
 WHERE Mandanten_Nr = CAST(:ParameterMandantenNummer AS INTEGER)

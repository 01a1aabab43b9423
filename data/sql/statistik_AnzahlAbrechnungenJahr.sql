-- The number of payrolls of the company in a year.
SELECT COUNT(*) AS AnzahlAbrechnungen
  FROM datei_abrechnung
 WHERE Mandanten_Nr = CAST(:ParameterMandantenNummer AS INTEGER)
   AND Abrechnungs_Jahr = :ParameterJahr

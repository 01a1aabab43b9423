-- The number of years in which the company has payrolls.
SELECT COUNT(DISTINCT Abrechnungs_Jahr) AS AnzahlJahre
  FROM datei_abrechnung
 WHERE Mandanten_Nr = CAST(:ParameterMandantenNummer AS INTEGER)

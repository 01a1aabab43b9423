-- The wage-type chart: the sum of the stored positions of the payrolls of the company per payroll year
-- (the chart adds the wage-type condition and the grouping by year).
SELECT datei_abrechnung.abrechnungs_jahr AS Jahr,
       ROUND(COALESCE(SUM(datei_position.BetragEUR), 0), 2) AS Summe
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.abrechnungs_jahr BETWEEN :ParameterJahr1 AND :ParameterJahr2

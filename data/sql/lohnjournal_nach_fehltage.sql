-- The absence days of each employee of the company in a year, one row per day wage type (8900 to 8949,
-- summed over the payrolls of the year; replaced ones and cancellations left out), with the social-insurance
-- and the wage-tax days of the year. An employee without absence days has one row without a wage type. The
-- page appends the ordering, so the statement ends in its GROUP BY clause.
SELECT datei_personal.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_position.Lohnart_Nr,
       COALESCE(MAX(datei_position.Lohnart_Bezeichnung), 'keine Fehltage') AS Lohnart_Bezeichnung,
       SUM(datei_position.Stunden_Tage_Stueck) AS Tage,
       (SELECT SUM(y.SV_Tage) FROM datei_abrechnung y
         WHERE y.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND y.Personal_Nr = datei_abrechnung.Personal_Nr
           AND y.Abrechnungs_Jahr = datei_abrechnung.Abrechnungs_Jahr
           AND COALESCE(y.AbTyp, '') NOT IN ('alt', 'Storno')) AS SV_Tage,
       (SELECT SUM(y.LSt_Tage) FROM datei_abrechnung y
         WHERE y.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND y.Personal_Nr = datei_abrechnung.Personal_Nr
           AND y.Abrechnungs_Jahr = datei_abrechnung.Abrechnungs_Jahr
           AND COALESCE(y.AbTyp, '') NOT IN ('alt', 'Storno')) AS LSt_Tage
  FROM datei_abrechnung
  JOIN datei_personal ON datei_personal.Mandanten_Nr = datei_abrechnung.Mandanten_Nr
                     AND datei_personal.Personal_Nr = datei_abrechnung.Personal_Nr
  LEFT JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
                          AND datei_position.Lohnart_Nr >= 8900 AND datei_position.Lohnart_Nr < 8950
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('alt', 'Storno')
 GROUP BY datei_personal.Personal_Nr, datei_position.Lohnart_Nr

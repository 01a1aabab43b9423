-- The pay for the accident insurance of the year: per employee and hazard-tariff position of the company's payrolls,
-- the hours and the UV pay, the latter capped at the company's maximum annual pay (JAV; 0 caps nothing). All
-- payrolls, also those without a hazard-tariff position.
SELECT x.Personal_Nr, x.Nachname, x.Vorname, x.Ruvezadezidir, x.BetriebsnummerGTS, x.Monate, x.Arbeitsstunden,
       x.UVEntgelt,
       CASE WHEN x.JAV > 0 AND x.UVEntgelt > x.JAV THEN ROUND(x.JAV, 2) ELSE x.UVEntgelt END AS UVEntgeltBegrenzt,
       ROUND(x.JAV, 2) AS JAV
  FROM (SELECT a.Personal_Nr, p.Nachname, p.Vorname, TRIM(COALESCE(a.Ruvezadezidir, '')) AS Ruvezadezidir,
               MAX(COALESCE(a.BetriebsnummerGTS, '')) AS BetriebsnummerGTS,
               COUNT(DISTINCT a.Abrechnungs_Monat) AS Monate,
               ROUND(COALESCE(SUM(a.Arbeitsstunden), 0), 2) AS Arbeitsstunden,
               ROUND(COALESCE(SUM((SELECT SUM(q.BetragEUR) FROM datei_position q
                                    WHERE q.Abrechnungs_Nr = a.Abrechnungs_Nr AND q.Lohnart_Nr = 90012)), 0), 2) AS UVEntgelt,
               COALESCE(m.JAV, 0) AS JAV
          FROM datei_abrechnung a
          JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
          LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
         WHERE a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
           AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
         GROUP BY a.Personal_Nr, TRIM(COALESCE(a.Ruvezadezidir, ''))) x
 ORDER BY x.Ruvezadezidir, x.Nachname, x.Vorname, x.Personal_Nr

-- The accident-insurance pay of an employee for the months ParameterVonMonat
-- to ParameterBisMonat of ParameterAbrechnungsJahr, one row per hazard-tariff
-- position the payrolls carried: gross (90000), pay liable for accident
-- insurance (90012) and the company's membership with its insurer.
-- ParameterVonDatum is set by the callers and not needed here.
SELECT 90012 AS Lohnart_Nr,
       pd.Nachname AS Nachname, pd.Vorname AS Vorname,
       a.Mandanten_Nr AS Mandanten_Nr, a.Personal_Nr AS Personal_Nr,
       m.MitgliesnummerBBG AS MitgliesnummerBBG, m.BetriebsnummerBBG AS BetriebsnummerBBG,
       COALESCE(a.Ruvezadezidir, '') AS Ruvezadezidir, COALESCE(a.BetriebsnummerGTS, '') AS BetriebsnummerGTS,
       SUM(CASE WHEN p.Lohnart_Nr = 90000 THEN p.BetragEUR ELSE 0 END) AS Brutto,
       SUM(CASE WHEN p.Lohnart_Nr = 90012 THEN p.BetragEUR ELSE 0 END) AS UVEntgelt
  FROM datei_abrechnung a
  JOIN datei_position p ON p.Abrechnungs_Nr = a.Abrechnungs_Nr AND p.Lohnart_Nr IN (90000, 90012)
  JOIN mandant_datum m ON m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_personal_datum pd ON pd.AbrechnungsKey = (
       SELECT x.AbrechnungsKey FROM datei_personal_datum x
        WHERE x.Mandanten_Nr = a.Mandanten_Nr AND x.Personal_Nr = a.Personal_Nr
        ORDER BY x.DatumZeit DESC LIMIT 1)
 WHERE a.Mandanten_Nr = m.Mandanten_Nr
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND a.Abrechnungs_Monat BETWEEN :ParameterVonMonat AND :ParameterBisMonat
 GROUP BY COALESCE(a.Ruvezadezidir, ''), COALESCE(a.BetriebsnummerGTS, '')
 ORDER BY COALESCE(a.Ruvezadezidir, ''), COALESCE(a.BetriebsnummerGTS, '')

-- The hours worked by an employee for the months ParameterVonMonat to
-- ParameterBisMonat of ParameterAbrechnungsJahr, one row per hazard-tariff
-- position the payrolls carried, with the company's membership with its
-- accident insurer. ParameterVonDatum is set by the callers and not needed here.
SELECT pd.Nachname AS Nachname, pd.Vorname AS Vorname,
       a.Mandanten_Nr AS Mandanten_Nr, a.Personal_Nr AS Personal_Nr,
       m.MitgliesnummerBBG AS MitgliesnummerBBG, m.BetriebsnummerBBG AS BetriebsnummerBBG,
       COALESCE(a.Ruvezadezidir, '') AS Ruvezadezidir,
       SUM(COALESCE(a.Arbeitsstunden, 0)) AS Arbeitsstunden
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_personal_datum pd ON pd.AbrechnungsKey = (
       SELECT x.AbrechnungsKey FROM datei_personal_datum x
        WHERE x.Mandanten_Nr = a.Mandanten_Nr AND x.Personal_Nr = a.Personal_Nr
        ORDER BY x.DatumZeit DESC LIMIT 1)
 WHERE a.Mandanten_Nr = m.Mandanten_Nr
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND a.Abrechnungs_Monat BETWEEN :ParameterVonMonat AND :ParameterBisMonat
 GROUP BY COALESCE(a.Ruvezadezidir, '')
 ORDER BY COALESCE(a.Ruvezadezidir, '')

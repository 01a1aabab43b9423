-- The yearly payslip, the parts of the employee (29910 and 39910 kept,
-- without the counters from 99910 on): the amounts of the payrolls of one employee
-- in a payroll year summed per wage type, with the columns of the company and
-- employee validities named by their keys. No apostrophes in these comments:
-- the statement is prepared with its comments.
SELECT p.Lohnart_Nr, MAX(p.Lohnart_Bezeichnung) AS Lohnart_Bezeichnung, SUM(p.BetragEUR) AS BetragEUR,
       COUNT(DISTINCT a.Abrechnungs_Nr) AS Abrechnungen,
       CASE WHEN p.Lohnart_Nr < 89000 THEN 1 WHEN p.Lohnart_Nr < 90100 THEN 2 WHEN p.Lohnart_Nr < 91000 THEN 3
            WHEN p.Lohnart_Nr < 92000 THEN 4 WHEN p.Lohnart_Nr < 92600 THEN 5 WHEN p.Lohnart_Nr < 93000 THEN 6
            ELSE 7 END AS Abschnitt,
       CASE WHEN p.Lohnart_Nr < 89000 THEN 'Bezüge' WHEN p.Lohnart_Nr < 90100 THEN 'Tage und Bruttowerte'
            WHEN p.Lohnart_Nr < 91000 THEN 'Steuern' WHEN p.Lohnart_Nr < 92000 THEN 'Beitragspflichtige Entgelte'
            WHEN p.Lohnart_Nr < 92600 THEN 'Sozialversicherungsbeiträge' WHEN p.Lohnart_Nr < 93000 THEN 'Nettoverdienst'
            ELSE 'Be- und Abzüge nach Netto, Auszahlung' END AS AbschnittText,
       :ParameterJahr AS Jahr,
       (SELECT m.Firmen_Name1 FROM mandant_datum m WHERE m.Mandanten_Nr = :ParameterMandantenNummer
           AND m.MandantenKey = :ParameterMandantenKey) AS Firmen_Name1,
       (SELECT m.Firmen_Str || ' ' || COALESCE(m.strnummer, '') FROM mandant_datum m
         WHERE m.Mandanten_Nr = :ParameterMandantenNummer AND m.MandantenKey = :ParameterMandantenKey) AS Firmen_Anschrift,
       (SELECT m.Firmen_PLZ || ' ' || m.Firmen_Ort FROM mandant_datum m WHERE m.Mandanten_Nr = :ParameterMandantenNummer
           AND m.MandantenKey = :ParameterMandantenKey) AS Firmen_Ort,
       (SELECT TRIM(COALESCE(pd.Anrede, '') || ' ' || COALESCE(pd.Vorname, '') || ' ' || COALESCE(pd.Nachname, ''))
          FROM datei_personal_datum pd WHERE pd.Mandanten_Nr = :ParameterMandantenNummer
           AND pd.Personal_Nr = :ParameterPersonalNummer AND pd.AbrechnungsKey = :ParameterAbrechnungsKey) AS Name,
       :ParameterPersonalNummer AS Personal_Nr
  FROM datei_position p
  JOIN datei_abrechnung a ON a.Abrechnungs_Nr = p.Abrechnungs_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr
   AND p.Lohnart_Nr < 99910
   AND (p.Lohnart_Nr IN (29910, 39910) OR p.Lohnart_Nr NOT IN
       (29910, 39902, 39910, 90023, 90024, 90027, 90029, 90030, 90031, 90032, 90034, 90036, 90037,
        90300, 90301, 90302, 90304, 90306, 90307, 90330, 90404, 90500, 91002, 91006, 91010, 91014,
        91018, 91020, 91022, 92002, 92006, 92010, 92014, 92018, 92020, 92022, 92024, 92038, 92053,
        92057, 92064, 92071, 92072, 92073, 92402, 92404, 92500, 93051, 93055, 93057))
 GROUP BY p.Lohnart_Nr
 ORDER BY p.Lohnart_Nr

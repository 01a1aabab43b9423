-- The pay certificate of one employee and month: the lines of the payrolls of the month (replaced ones and
-- their cancellations left out), each with the payroll, the company row of key ParameterKey, the employee row
-- in force at the period end, the ELStAM row in force then, the totals of the payroll and the year sums up to
-- its month. The print appends "AND (datei_position.lohnart_nr >= 0)", the month conditions on
-- datei_abrechnung.Abrechnungs_Monat and its order clause, so the statement ends in its WHERE clause. No
-- apostrophes in these comments: the statement is prepared with its comments.
SELECT datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN datei_position.Stunden_Tage_Stueck END AS Stunden_Tage_Stueck,
       datei_position.masseinheit,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN datei_position.LohnsatzEUR END AS LohnsatzEUR,
       datei_position.BetragEUR,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN 1
            WHEN datei_position.Lohnart_Nr < 90100 THEN 2
            WHEN datei_position.Lohnart_Nr < 91000 THEN 3
            WHEN datei_position.Lohnart_Nr < 92000 THEN 4
            WHEN datei_position.Lohnart_Nr < 92600 THEN 5
            WHEN datei_position.Lohnart_Nr < 93000 THEN 6
            ELSE 7 END AS Abschnitt,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN 'Bezüge'
            WHEN datei_position.Lohnart_Nr < 90100 THEN 'Tage und Bruttowerte'
            WHEN datei_position.Lohnart_Nr < 91000 THEN 'Steuern'
            WHEN datei_position.Lohnart_Nr < 92000 THEN 'Beitragspflichtige Entgelte'
            WHEN datei_position.Lohnart_Nr < 92600 THEN 'Sozialversicherungsbeiträge'
            WHEN datei_position.Lohnart_Nr < 93000 THEN 'Nettoverdienst'
            ELSE 'Be- und Abzüge nach Netto, Auszahlung' END AS AbschnittText,
       datei_abrechnung.Abrechnungs_Nr, datei_abrechnung.Abrechnungs_Monat, datei_abrechnung.Abrechnungs_Jahr,
       datei_abrechnung.Abrechnungs_Zeitraum_Von, datei_abrechnung.Abrechnungs_Zeitraum_Bis, datei_abrechnung.AbTyp,
       datei_abrechnung.Lohnsteuerklasse, datei_abrechnung.Kinderfreibetrag, datei_abrechnung.Konfession,
       datei_abrechnung.SV_Gruppe, datei_abrechnung.PGS,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.strnummer AS Firmen_Hausnummer, m.Firmen_PLZ, m.Firmen_Ort,
       m.Betriebsnummer,
       TRIM(COALESCE(pd.Anrede, '') || ' ' || COALESCE(pd.Vorname, '') || ' ' || COALESCE(pd.Nachname, '')) AS Name,
       pd.Strasse, pd.strnummer, pd.PLZ, pd.Ort, pd.Personal_Nr, pd.Geburtsdatum, pd.Eintritt, pd.Austritt,
       pd.Sozialversicherungs_Nr, k.Krankenkassen_Name1, e.SteuerIDNr,
       s.Gesamtbrutto, s.Steuerbrutto, s.Netto, s.Auszahlung,
       s.JS_Gesamtbrutto, s.JS_Steuerbrutto, s.JS_Steuern, s.JS_SozialversicherungAN, s.JS_Netto
  FROM datei_position
  JOIN datei_abrechnung ON datei_abrechnung.Abrechnungs_Nr = datei_position.Abrechnungs_Nr
  LEFT JOIN mandant_datum m ON m.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND m.MandantenKey = :ParameterKey
  LEFT JOIN datei_personal_datum pd ON pd.rowid = (
        SELECT x.rowid FROM datei_personal_datum x
         WHERE x.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND x.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(x.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(x.Datum) DESC, x.DatumZeit DESC LIMIT 1)
  LEFT JOIN datei_krankenkasse k ON k.Krankenkassen_Nr = datei_abrechnung.Krankenkasse_KV
  LEFT JOIN datei_elstam e ON e.Laufende_Nr = (
        SELECT x.Laufende_Nr FROM datei_elstam x
         WHERE x.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND x.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(x.gueltig_ab) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(x.gueltig_ab) DESC, x.Laufende_Nr DESC LIMIT 1)
  -- The totals of each payroll (y = the payroll itself) and its year sums (every valid payroll y of the
  -- employee and year up to its month), one pass over the positions.
  LEFT JOIN (
        SELECT a.Abrechnungs_Nr,
               SUM(CASE WHEN y.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr = 90000 THEN x.BetragEUR END) AS Gesamtbrutto,
               SUM(CASE WHEN y.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr = 90002 THEN x.BetragEUR END) AS Steuerbrutto,
               SUM(CASE WHEN y.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr = 92600 THEN x.BetragEUR END) AS Netto,
               SUM(CASE WHEN y.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr = 99500 THEN x.BetragEUR END) AS Auszahlung,
               SUM(CASE WHEN x.Lohnart_Nr = 90000 THEN x.BetragEUR END) AS JS_Gesamtbrutto,
               SUM(CASE WHEN x.Lohnart_Nr = 90002 THEN x.BetragEUR END) AS JS_Steuerbrutto,
               SUM(CASE WHEN x.Lohnart_Nr IN (90100, 90102, 90111, 90112, 90113) THEN x.BetragEUR END) AS JS_Steuern,
               SUM(CASE WHEN x.Lohnart_Nr IN (92000, 92004, 92008, 92012, 92016, 92061, 92400) THEN x.BetragEUR END)
                   AS JS_SozialversicherungAN,
               SUM(CASE WHEN x.Lohnart_Nr = 92600 THEN x.BetragEUR END) AS JS_Netto
          FROM datei_abrechnung a
          JOIN datei_abrechnung y ON y.Mandanten_Nr = a.Mandanten_Nr AND y.Personal_Nr = a.Personal_Nr
               AND y.Abrechnungs_Jahr = a.Abrechnungs_Jahr AND y.Abrechnungs_Monat <= a.Abrechnungs_Monat
               AND COALESCE(y.AbTyp, '') NOT IN ('alt', 'Storno')
          JOIN datei_position x ON x.Abrechnungs_Nr = y.Abrechnungs_Nr
         WHERE a.Mandanten_Nr = :ParameterMandantenNummer AND a.Personal_Nr = :ParameterPersonalNummer
           AND a.Abrechnungs_Jahr = :ParameterJahr
         GROUP BY a.Abrechnungs_Nr) s ON s.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.Personal_Nr = :ParameterPersonalNummer
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterJahr
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('alt', 'Storno')

-- The payslip lines of one payroll, all wage types.
-- Each line carries the columns of the payroll row, of the company and employee
-- validities named by their keys, of the fund, of the ELStAM row in force at the
-- period end and the totals of the month, which the template prints above and
-- below the lines. The print appends further lines of the form
-- "AND NOT (datei_position.Lohnart_Nr in (...))" and its order clause, so the
-- statement ends in its WHERE clause. No apostrophes in these comments: the
-- statement is prepared with its comments.
-- The columns of the payroll, the company, the employee, the fund and the ELStAM row
-- are the same for every line: read once.
WITH kopf AS (
SELECT a.Abrechnungs_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Jahr, a.Abrechnungs_Zeitraum_Von,
       a.Abrechnungs_Zeitraum_Bis, a.AbTyp, a.Lohnsteuerklasse, a.Kinderfreibetrag, a.Konfession, NULLIF(a.Faktor, 0) AS ELStAM_Faktor,
       a.SV_Gruppe, a.PGS, a.Resturlaubsanspruch, a.Abrechnungstext, a.Abrechnungstext2, a.Abrechnungstext3,
       m.Firmen_Name1, NULLIF(TRIM(m.Firmen_Name2), TRIM(m.Firmen_Name1)) AS Firmen_Name2, m.Firmen_Str, m.strnummer AS Firmen_Hausnummer, m.Firmen_PLZ, m.Firmen_Ort,
       m.Betriebsnummer,
       TRIM(COALESCE(pd.Anrede, '') || ' ' || COALESCE(pd.Vorname, '') || ' ' || COALESCE(pd.Nachname, '')) AS Name,
       pd.Vorname, pd.Nachname, pd.Strasse, pd.strnummer, pd.PLZ, pd.Ort, pd.Personal_Nr, pd.Geburtsdatum, pd.Eintritt,
       pd.Austritt, pd.Sozialversicherungs_Nr, pd.Zido_Bankverbindung, pd.Zido_Konto_Nr, pd.Zido_BLZ,
       -- Without a tax class (flat-rate tax) there is no ELStAM row: the ID of the master data.
       k.Krankenkassen_Name1, COALESCE(NULLIF(TRIM(e.SteuerIDNr), ''), NULLIF(TRIM(p.IdNr), '')) AS SteuerIDNr
  FROM datei_abrechnung a
  LEFT JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_personal_datum pd ON pd.Mandanten_Nr = a.Mandanten_Nr AND pd.Personal_Nr = a.Personal_Nr
        AND pd.AbrechnungsKey = :ParameterAbrechnungsKey
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
  LEFT JOIN datei_krankenkasse k ON k.Krankenkassen_Nr = a.Krankenkasse_KV
  LEFT JOIN datei_elstam e ON e.Laufende_Nr = (
        SELECT x.Laufende_Nr FROM datei_elstam x
         WHERE x.Mandanten_Nr = a.Mandanten_Nr AND x.Personal_Nr = a.Personal_Nr
           AND date(x.gueltig_ab) <= date(a.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(x.gueltig_ab) DESC, x.Laufende_Nr DESC LIMIT 1)
 WHERE a.Abrechnungs_Nr = :ParameterAbrechnungsNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr
   AND a.Abrechnungs_Monat = :ParameterMonat
   AND a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Personal_Nr = :ParameterPersonalNummer),
-- The totals of the month are read once for all lines.
s AS (
  SELECT COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90000 THEN x.BetragEUR END), 0) AS Gesamtbrutto,
         COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 90002 THEN x.BetragEUR END), 0) AS Steuerbrutto,
         COALESCE(SUM(CASE WHEN x.Lohnart_Nr IN (90100, 90102, 90111, 90112, 90113, 90150, 90200, 90202, 90207)
                           THEN x.BetragEUR END), 0) AS SteuernAN,
         COALESCE(SUM(CASE WHEN x.Lohnart_Nr IN (92000, 92004, 92008, 92012, 92016, 92061, 92400)
                           THEN x.BetragEUR END), 0) AS SozialversicherungAN,
         COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 92600 THEN x.BetragEUR END), 0) AS Netto,
         COALESCE(SUM(CASE WHEN x.Lohnart_Nr = 99500 THEN x.BetragEUR END), 0) AS Auszahlung
    FROM datei_position x WHERE x.Abrechnungs_Nr = :ParameterAbrechnungsNummer)
SELECT datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung,
       -- The results of the calculation carry quantity 1 and their amount as rate: only the amount is printed;
       -- the tax and insurance days (89000 to 89999) are counts in the quantity, without an amount.
       CASE WHEN datei_position.Lohnart_Nr < 90000 THEN datei_position.Stunden_Tage_Stueck END AS Stunden_Tage_Stueck,
       datei_position.masseinheit,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN datei_position.Faktor END AS Faktor,
       CASE WHEN datei_position.Lohnart_Nr < 89000 THEN datei_position.LohnsatzEUR END AS LohnsatzEUR,
       -- The childless surcharge contained in the care contribution is printed once, with all of it.
       CASE WHEN datei_position.Lohnart_Nr = 92055 THEN (SELECT SUM(x.BetragEUR) FROM datei_position x
                 WHERE x.Abrechnungs_Nr = datei_position.Abrechnungs_Nr AND x.Lohnart_Nr = 92055)
            WHEN datei_position.Lohnart_Nr NOT BETWEEN 89000 AND 89999 THEN datei_position.BetragEUR END AS BetragEUR,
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
       kopf.*,
       s.Gesamtbrutto, s.Steuerbrutto, s.SteuernAN, s.SozialversicherungAN, s.Netto, s.Auszahlung
  FROM datei_position
  CROSS JOIN kopf
  CROSS JOIN s
 WHERE datei_position.Abrechnungs_Nr = :ParameterAbrechnungsNummer
   -- The private health and care premium is not deducted (the subsidy is paid): not a line.
   AND datei_position.Lohnart_Nr <> 93060
   AND NOT (datei_position.Lohnart_Nr = 92055 AND datei_position.rowid <> (SELECT MIN(y.rowid) FROM datei_position y
            WHERE y.Abrechnungs_Nr = datei_position.Abrechnungs_Nr AND y.Lohnart_Nr = 92055))
   -- A contribution base or contribution of zero (health cover privately insured, a mini-job without
   -- the branch) and a wage line without amount and quantity are no lines.
   AND NOT (datei_position.Lohnart_Nr BETWEEN 91000 AND 92599 AND COALESCE(datei_position.BetragEUR, 0) = 0)
   AND NOT (datei_position.Lohnart_Nr < 89000 AND COALESCE(datei_position.BetragEUR, 0) = 0
            AND COALESCE(datei_position.Stunden_Tage_Stueck, 0) = 0)

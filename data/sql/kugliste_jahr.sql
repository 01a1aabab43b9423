-- The short-time-work billing list of a payroll month: one row per employee with short-time-work
-- allowance (Kug, 9110) in a payroll of the company's key, with the figures the employment agency asks
-- for: target and actual pay (9100, 9102), lost hours (9101), the benefit rate (9104), the calculated
-- benefit amounts of target and actual pay (9106, 9108) and the allowance. Cancelled payrolls and
-- replaced originals are left out.
SELECT datei_abrechnung.Personal_Nr, datei_abrechnung.Mandanten_Nr, datei_personal.Krankenkassen_Nr_RV,
       datei_personal.Nachname, datei_personal.Vorname, datei_personal.Sozialversicherungs_Nr,
       datei_abrechnung.Lohnsteuerklasse, datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       m.Firmen_Name1, m.Firmen_Name2, m.Betriebsnummer,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9100 THEN datei_position.BetragEUR ELSE 0 END) AS Sollentgelt,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9102 THEN datei_position.BetragEUR ELSE 0 END) AS Istentgelt,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9101 THEN datei_position.Stunden_Tage_Stueck ELSE 0 END) AS Ausfallstunden,
       MAX(CASE WHEN datei_position.Lohnart_Nr = 9104 THEN datei_position.Lohnart_Bezeichnung END) AS Leistungssatz,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9106 THEN datei_position.BetragEUR ELSE 0 END) AS LeistungSoll,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9108 THEN datei_position.BetragEUR ELSE 0 END) AS LeistungIst,
       SUM(CASE WHEN datei_position.Lohnart_Nr = 9110 THEN datei_position.BetragEUR ELSE 0 END) AS Kug
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
  JOIN mandant_datum m ON m.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  JOIN datei_personal_datum datei_personal
    -- the validity the payroll was made with, else the one in force at its end, else the first
    ON datei_personal.rowid = COALESCE(
         (SELECT d.rowid FROM datei_personal_datum d
           WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
             AND d.AbrechnungsKey = datei_abrechnung.AbrechnungsKey
           ORDER BY d.DatumZeit DESC LIMIT 1),
         (SELECT d.rowid FROM datei_personal_datum d
           WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
             AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
           ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1),
         (SELECT d.rowid FROM datei_personal_datum d
           WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           ORDER BY date(d.Datum), d.DatumZeit LIMIT 1))
 WHERE datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND datei_abrechnung.Abrechnungs_Monat = :ParameterAbrechnungsMonat
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('Storno', 'alt')
   AND datei_position.Lohnart_Nr IN (9100, 9101, 9102, 9104, 9106, 9108, 9110)
 GROUP BY datei_abrechnung.Mandanten_Nr, datei_abrechnung.Personal_Nr
HAVING SUM(CASE WHEN datei_position.Lohnart_Nr = 9110 THEN 1 ELSE 0 END) > 0
 ORDER BY datei_abrechnung.Mandanten_Nr, datei_abrechnung.Personal_Nr

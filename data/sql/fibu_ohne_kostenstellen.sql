-- The accounting evaluation: one row per stored position of the company's payrolls of a year whose wage
-- type carries an accounting account, with no cost centre (all in one), the health insurer of the payroll and the
-- accounts of the wage type; the page appends the months, employees, worker kind and the order, and
-- the program sums the rows. Cancelled payrolls and replaced originals of corrections are left out.
SELECT datei_abrechnung.Abrechnungs_Nr, datei_abrechnung.Abrechnungs_Monat, datei_personal.Personal_Nr,
       '' AS kstelle,
       datei_abrechnung.Krankenkasse_KV,
       (SELECT k.Krankenkassen_Name1 FROM datei_krankenkasse k
         WHERE k.Krankenkassen_Nr = datei_abrechnung.Krankenkasse_KV LIMIT 1) AS Krankenkasse,
       datei_lohnart.FiBu_Soll_Haben, datei_lohnart.FiBu_Konto, datei_lohnart.FiBu_Gegenkonto,
       Datei_Position.Lohnart_Nr, datei_lohnart.Lohnart_Bezeichnung, Datei_Position.BetragEUR
  FROM datei_abrechnung
  JOIN Datei_Position ON Datei_Position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
  JOIN datei_lohnart ON datei_lohnart.Lohnart_Nr = Datei_Position.Lohnart_Nr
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
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('Storno', 'alt')
   AND TRIM(COALESCE(datei_lohnart.FiBu_Konto, '')) <> ''

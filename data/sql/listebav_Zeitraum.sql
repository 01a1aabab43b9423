-- The company-pension list: per employee and payroll month of a month range of one year the company
-- pension contributions of the payroll (wage types 25000, 25100, 25101, 25102), one row per position.
-- Cancelled payrolls and replaced originals of corrections are left out.
SELECT datei_abrechnung.Personal_Nr, datei_abrechnung.Mandanten_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_personal.zvknr, datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.BetragEUR,
       (SELECT m.Firmen_Name1 FROM mandant_datum m WHERE m.Mandanten_Nr = datei_abrechnung.Mandanten_Nr
         ORDER BY date(m.Datum) DESC, m.DatumZeit DESC LIMIT 1) AS Firmen_Name1
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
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
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNr
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr
   AND datei_abrechnung.Abrechnungs_Monat BETWEEN :ParameterAbrechnungsMonatVon AND :ParameterAbrechnungsMonatBis
   AND COALESCE(datei_abrechnung.AbTyp, '') NOT IN ('Storno', 'alt')
   AND datei_position.Lohnart_Nr IN (25000, 25100, 25101, 25102)
 ORDER BY datei_personal.Nachname, datei_abrechnung.Personal_Nr, datei_abrechnung.Abrechnungs_Monat,
          datei_position.Lohnart_Nr

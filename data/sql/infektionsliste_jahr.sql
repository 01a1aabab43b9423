-- The amounts paid in a payroll month under the infection-protection act (wage types 29910 and 39910),
-- one row per position, with the employee's pension fund for the logbook. Cancelled payrolls and
-- replaced originals are left out.
SELECT datei_abrechnung.Personal_Nr, datei_abrechnung.Mandanten_Nr, datei_personal.Krankenkassen_Nr_RV,
       datei_personal.Nachname, datei_personal.Vorname, datei_personal.Sozialversicherungs_Nr,
       datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat,
       m.Firmen_Name1, m.Firmen_Name2, m.Betriebsnummer,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.Stunden_Tage_Stueck,
       datei_position.BetragEUR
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
   AND datei_position.Lohnart_Nr IN (29910, 39910)
 ORDER BY datei_abrechnung.Mandanten_Nr, datei_abrechnung.Personal_Nr, datei_position.Lohnart_Nr

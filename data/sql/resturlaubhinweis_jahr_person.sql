-- The remaining leave of one employee at the last payroll of the year (replaced ones and cancellations
-- left out): the entitlement of the year with the carry-over, the days taken in the payrolls of the year and
-- what is left, with the employee row in force then and the company row of the company number, which this
-- file receives as ParameterMandantenKey.
SELECT a.Mandanten_Nr, a.Personal_Nr, a.Abrechnungs_Jahr, a.Abrechnungs_Monat,
       a.Urlaubsanspruch_Jahr,
       (SELECT SUM(y.Urlaub_AbMonat) FROM datei_abrechnung y
         WHERE y.Mandanten_Nr = a.Mandanten_Nr AND y.Personal_Nr = a.Personal_Nr
           AND y.Abrechnungs_Jahr = a.Abrechnungs_Jahr
           AND COALESCE(y.AbTyp, '') NOT IN ('alt', 'Storno')) AS UrlaubGenommen,
       a.Resturlaubsanspruch,
       TRIM(COALESCE(p.Anrede, '') || ' ' || COALESCE(p.Vorname, '') || ' ' || COALESCE(p.Nachname, '')) AS Name,
       p.Anrede, p.Vorname, p.Nachname, p.Strasse, p.strnummer, p.PLZ, p.Ort,
       m.Firmen_Name1, m.Firmen_Name2, m.Firmen_Str, m.strnummer AS Firmen_Hausnummer, m.Firmen_PLZ, m.Firmen_Ort
  FROM datei_abrechnung a
  -- The rows in force at the end of the payroll, else the earliest.
  LEFT JOIN datei_personal_datum p ON p.rowid = COALESCE(
        (SELECT x.rowid FROM datei_personal_datum x
          WHERE x.Mandanten_Nr = a.Mandanten_Nr AND x.Personal_Nr = a.Personal_Nr
            AND date(x.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
          ORDER BY date(x.Datum) DESC, x.DatumZeit DESC LIMIT 1),
        (SELECT x.rowid FROM datei_personal_datum x
          WHERE x.Mandanten_Nr = a.Mandanten_Nr AND x.Personal_Nr = a.Personal_Nr
          ORDER BY date(x.Datum), x.DatumZeit LIMIT 1))
  LEFT JOIN mandant_datum m ON m.rowid = COALESCE(
        (SELECT x.rowid FROM mandant_datum x
          WHERE x.Mandanten_Nr = a.Mandanten_Nr AND date(x.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
          ORDER BY date(x.Datum) DESC, x.rowid DESC LIMIT 1),
        (SELECT x.rowid FROM mandant_datum x WHERE x.Mandanten_Nr = a.Mandanten_Nr
          ORDER BY date(x.Datum), x.rowid LIMIT 1))
 WHERE a.Mandanten_Nr = :ParameterMandantenKey
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
 ORDER BY a.Abrechnungs_Monat DESC, a.Abrechnungs_Nr DESC
 LIMIT 1

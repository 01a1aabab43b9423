-- The time account of one employee for a year, as zeitkonto.sql for every payroll month of the year.
SELECT t.position_nr, t.datum, t.tag, t.von1, t.bis1, t.von2, t.bis2, t.summetagnr AS Stunden, t.Bezeichnung,
       a.Abrechnungs_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Jahr, a.Sollstunden, a.Arbeitsstunden,
       COALESCE(a.Arbeitsstunden, 0) - COALESCE(a.Sollstunden, 0) AS Differenz, a.Zeitkonto_AbMonat,
       p.Personal_Nr, p.Nachname, p.Vorname, m.Firmen_Name1
  FROM datei_arbeitszeit_position t
  JOIN datei_abrechnung a ON a.Abrechnungs_Nr = t.abrechnungs_nr
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_personal_datum p ON p.rowid = (
        SELECT x.rowid FROM datei_personal_datum x WHERE x.AbrechnungsKey = :ParameterPersonalAbrechnungsKey
         ORDER BY x.DatumZeit DESC LIMIT 1)
 WHERE a.Personal_Nr = :ParameterPersonal
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
   AND a.Abrechnungs_Jahr = :ParameterJahr
 ORDER BY a.Abrechnungs_Jahr, a.Abrechnungs_Monat, date(t.datum), t.position_nr

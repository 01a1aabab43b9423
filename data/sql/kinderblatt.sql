-- The children list of one employee with the employee's latest name.
SELECT k.Mandanten_Nr, k.Personal_Nr, k.Datum, k.Bezeichnung,
       (SELECT d.Nachname FROM datei_personal_datum d WHERE d.Mandanten_Nr = :ParameterMandantenNummer
           AND d.Personal_Nr = CAST(:ParameterPersonalNummer AS INTEGER)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Nachname,
       (SELECT d.Vorname FROM datei_personal_datum d WHERE d.Mandanten_Nr = :ParameterMandantenNummer
           AND d.Personal_Nr = CAST(:ParameterPersonalNummer AS INTEGER)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Vorname
  FROM kinder k
 WHERE CAST(k.Mandanten_Nr AS INTEGER) = :ParameterMandantenNummer
   AND CAST(k.Personal_Nr AS INTEGER) = CAST(:ParameterPersonalNummer AS INTEGER)
 ORDER BY date(k.Datum), k.rowid

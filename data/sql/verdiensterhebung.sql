-- The earnings survey of the company of the key: for each employee the payrolls of the months from
-- ParameterMonat1/ParameterJahr1 to ParameterMonat2/ParameterJahr2 (replaced ones and cancellations left
-- out) summed: the hours worked, the gross pay (90000), the taxable pay (90002) and the pension-insurance
-- pay (90004), with the data of the employee row in force at the end of the range, by personnel number.
SELECT a.Personal_Nr, p.Nachname, p.Vorname, p.Geburtsdatum, p.Geschlecht, p.Eintritt, p.Austritt,
       p.T2010 AS Taetigkeitsschluessel, MAX(a.SV_Gruppe) AS SV_Gruppe, MAX(a.PGS) AS PGS,
       COUNT(DISTINCT a.Abrechnungs_Nr) AS Abrechnungen,
       (SELECT SUM(b.Arbeitsstunden) FROM datei_abrechnung b
         WHERE b.Mandanten_Nr = a.Mandanten_Nr AND b.Personal_Nr = a.Personal_Nr
           AND b.Abrechnungs_Jahr * 100 + b.Abrechnungs_Monat BETWEEN :ParameterJahr1 * 100 + :ParameterMonat1
                                                                  AND :ParameterJahr2 * 100 + :ParameterMonat2
           AND COALESCE(b.AbTyp, '') NOT IN ('alt', 'Storno')) AS Arbeitsstunden,
       SUM(CASE WHEN x.Lohnart_Nr = 90000 THEN x.BetragEUR END) AS Brutto,
       SUM(CASE WHEN x.Lohnart_Nr = 90002 THEN x.BetragEUR END) AS Steuerbrutto,
       SUM(CASE WHEN x.Lohnart_Nr = 90004 THEN x.BetragEUR END) AS RV_Brutto
  FROM datei_abrechnung a
  JOIN mandant_datum m ON m.Mandanten_Nr = a.Mandanten_Nr AND m.MandantenKey = :ParameterMandantenKey
  LEFT JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr AND x.Lohnart_Nr IN (90000, 90002, 90004)
  LEFT JOIN datei_personal_datum p ON p.rowid = (
        SELECT y.rowid FROM datei_personal_datum y WHERE y.Mandanten_Nr = a.Mandanten_Nr AND y.Personal_Nr = a.Personal_Nr
         ORDER BY date(y.Datum) <= date(printf('%04d-%02d-01', :ParameterJahr2, :ParameterMonat2), '+1 month', '-1 day') DESC,
                  date(y.Datum) DESC, y.DatumZeit DESC LIMIT 1)
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr * 100 + a.Abrechnungs_Monat BETWEEN :ParameterJahr1 * 100 + :ParameterMonat1
                                                          AND :ParameterJahr2 * 100 + :ParameterMonat2
   AND COALESCE(a.AbTyp, '') NOT IN ('alt', 'Storno')
 GROUP BY a.Personal_Nr
 ORDER BY a.Personal_Nr

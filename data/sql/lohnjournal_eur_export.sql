-- The journal export: one row per stored position of the payrolls of the company in the months of the
-- period, the positions of one payroll together; a payroll without positions gives one empty row.
SELECT a.Abrechnungs_Nr, a.Personal_Nr,
       COALESCE((SELECT d.Nachname FROM datei_personal_datum d
                  WHERE d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                    AND date(d.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
                  ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1), p.Nachname, '') AS Nachname,
       COALESCE((SELECT d.Vorname FROM datei_personal_datum d
                  WHERE d.Mandanten_Nr = a.Mandanten_Nr AND d.Personal_Nr = a.Personal_Nr
                    AND date(d.Datum) <= date(a.Abrechnungs_Zeitraum_Bis)
                  ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1), p.Vorname, '') AS Vorname,
       a.Abrechnungs_Monat, a.Abrechnungs_Jahr, x.Lohnart_Nr, x.BetragEUR
  FROM datei_abrechnung a
  LEFT JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr
  LEFT JOIN datei_personal p ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Abrechnungs_Jahr BETWEEN :ParameterJahr1 AND :ParameterJahr2
   AND a.Abrechnungs_Monat BETWEEN :ParameterMonat1 AND :ParameterMonat2
 ORDER BY a.Personal_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Nr, x.rowid

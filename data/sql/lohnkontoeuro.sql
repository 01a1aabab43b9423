-- The payroll account: one row per stored position of the payrolls of the employee in the year, with the
-- data of the employee in force for each payroll, the company row of the key, the tax and insurance
-- features stored with the payroll and, per position, its share of the sums of the year.
SELECT datei_abrechnung.Abrechnungs_Nr, datei_abrechnung.Personal_Nr, datei_abrechnung.Mandanten_Nr,
       datei_abrechnung.Abrechnungs_Jahr, datei_abrechnung.Abrechnungs_Monat, datei_abrechnung.AbTyp,
       datei_abrechnung.Abrechnungs_Zeitraum_Von, datei_abrechnung.Abrechnungs_Zeitraum_Bis,
       datei_abrechnung.Datum AS Abrechnungsdatum,
       datei_abrechnung.Lohnsteuerklasse, datei_abrechnung.Kinderfreibetrag, datei_abrechnung.Konfession,
       datei_abrechnung.Faktor, datei_abrechnung.Freibetrag_MonatEur, datei_abrechnung.hinzurE,
       datei_abrechnung.SV_Gruppe, datei_abrechnung.PGS, datei_abrechnung.SV_Tage, datei_abrechnung.LSt_Tage,
       datei_abrechnung.Beitragsfreie_Tage,
       -- The letter U of § 41 Abs. 1 EStG for a payroll marked as an interruption without pay.
       CASE WHEN TRIM(COALESCE(datei_abrechnung.AbUnter, '')) = 'Unterbrechung' THEN 'U' ELSE '' END AS Unterbrechung,
       (SELECT k.Krankenkassen_Name1 FROM datei_krankenkasse k
         WHERE k.Krankenkassen_Nr = datei_abrechnung.Krankenkasse_KV LIMIT 1) AS Krankenkasse,
       (SELECT e.SteuerIDNr FROM datei_elstam e
         WHERE e.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND e.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(e.gueltig_ab) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(e.gueltig_ab) DESC, e.Laufende_Nr DESC LIMIT 1) AS SteuerIDNr,
       (SELECT d.Nachname FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Nachname,
       (SELECT d.Vorname FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Vorname,
       (SELECT d.Geburtsdatum FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Geburtsdatum,
       (SELECT d.Strasse FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Strasse,
       (SELECT d.strnummer FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS strnummer,
       (SELECT d.PLZ FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS PLZ,
       (SELECT d.Ort FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Ort,
       (SELECT d.Sozialversicherungs_Nr FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Sozialversicherungs_Nr,
       (SELECT d.Eintritt FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Eintritt,
       -- An exit before the entry (a new employee's 01.01.1900) is no exit: printed empty.
       (SELECT CASE WHEN date(d.Austritt) < date(d.Eintritt) THEN NULL ELSE d.Austritt END FROM datei_personal_datum d
         WHERE d.Mandanten_Nr = datei_abrechnung.Mandanten_Nr AND d.Personal_Nr = datei_abrechnung.Personal_Nr
           AND date(d.Datum) <= date(datei_abrechnung.Abrechnungs_Zeitraum_Bis)
         ORDER BY date(d.Datum) DESC, d.DatumZeit DESC LIMIT 1) AS Austritt,
       (SELECT m.Firmen_Name1 FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Firmen_Name1,
       (SELECT m.Firmen_Str FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Firmen_Str,
       (SELECT m.Firmen_PLZ FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Firmen_PLZ,
       (SELECT m.Firmen_Ort FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Firmen_Ort,
       (SELECT m.Steuernummer FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Steuernummer,
       (SELECT m.Betriebsnummer FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Betriebsnummer,
       (SELECT m.Finanzamt_Name FROM mandant_datum m WHERE m.MandantenKey = :ParameterKey LIMIT 1) AS Finanzamt_Name,
       (SELECT o.lohnzahlungtag FROM mandant o WHERE o.Mandanten_Nr = datei_abrechnung.Mandanten_Nr LIMIT 1) AS lohnzahlungtag,
       (SELECT o.lohnzahlungmonat FROM mandant o WHERE o.Mandanten_Nr = datei_abrechnung.Mandanten_Nr LIMIT 1) AS lohnzahlungmonat,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.Stunden_Tage_Stueck,
       datei_position.LohnsatzEUR, datei_position.BetragEUR,
       CASE WHEN datei_position.Lohnart_Nr = 90000 THEN datei_position.BetragEUR ELSE 0 END AS Brutto,
       CASE WHEN datei_position.Lohnart_Nr = 90002 THEN datei_position.BetragEUR ELSE 0 END AS SteuerBrutto,
       CASE WHEN datei_position.Lohnart_Nr = 90004 THEN datei_position.BetragEUR ELSE 0 END AS RVBrutto,
       CASE WHEN datei_position.Lohnart_Nr = 90100 THEN datei_position.BetragEUR ELSE 0 END AS LSt,
       CASE WHEN datei_position.Lohnart_Nr BETWEEN 90111 AND 90129 OR datei_position.Lohnart_Nr BETWEEN 90131 AND 90149 THEN datei_position.BetragEUR ELSE 0 END AS KiSt,
       CASE WHEN datei_position.Lohnart_Nr = 90102 THEN datei_position.BetragEUR ELSE 0 END AS SolZ,
       CASE WHEN datei_position.Lohnart_Nr IN (90300, 90301) THEN datei_position.BetragEUR ELSE 0 END AS PauschLSt,
       CASE WHEN datei_position.Lohnart_Nr = 92000 THEN datei_position.BetragEUR ELSE 0 END AS KV_AN,
       CASE WHEN datei_position.Lohnart_Nr = 92061 THEN datei_position.BetragEUR ELSE 0 END AS ZBP_AN,
       CASE WHEN datei_position.Lohnart_Nr = 92004 THEN datei_position.BetragEUR ELSE 0 END AS PV_AN,
       CASE WHEN datei_position.Lohnart_Nr = 92008 THEN datei_position.BetragEUR ELSE 0 END AS AV_AN,
       CASE WHEN datei_position.Lohnart_Nr IN (92012, 92016) THEN datei_position.BetragEUR ELSE 0 END AS RV_AN,
       CASE WHEN datei_position.Lohnart_Nr = 92500 THEN datei_position.BetragEUR ELSE 0 END AS SV_AG,
       CASE WHEN datei_position.Lohnart_Nr = 92600 THEN datei_position.BetragEUR ELSE 0 END AS Netto,
       CASE WHEN datei_position.Lohnart_Nr = 99500 THEN datei_position.BetragEUR ELSE 0 END AS Auszahlung
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.Personal_Nr = :ParameterPersonalNummer
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterJahr

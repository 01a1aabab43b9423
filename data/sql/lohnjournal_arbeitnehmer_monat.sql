-- The journal per employee and month: the stored positions of the payrolls of the company in a year,
-- one row each, with the employee and the month; the page adds conditions and the ordering.
SELECT datei_personal.Personal_Nr, datei_personal.Nachname, datei_personal.Vorname,
       datei_abrechnung.Abrechnungs_Nr, datei_abrechnung.Abrechnungs_Monat, datei_abrechnung.Abrechnungs_Jahr,
       datei_position.Lohnart_Nr, datei_position.Lohnart_Bezeichnung, datei_position.Stunden_Tage_Stueck,
       datei_position.BetragEUR
  FROM datei_abrechnung
  JOIN datei_position ON datei_position.Abrechnungs_Nr = datei_abrechnung.Abrechnungs_Nr
  LEFT JOIN datei_personal ON datei_personal.Mandanten_Nr = datei_abrechnung.Mandanten_Nr
                          AND datei_personal.Personal_Nr = datei_abrechnung.Personal_Nr
 WHERE datei_abrechnung.Mandanten_Nr = :ParameterMandantenNummer
   AND datei_abrechnung.Abrechnungs_Jahr = :ParameterAbrechnungsJahr

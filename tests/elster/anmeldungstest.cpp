#include "anmeldungstest.h"

#include "elstertest.h"

namespace anmeldungstest {

void AnmeldungTest::SetUp() {
    elstertest::ensureApp();
    SessionTest::SetUp();
    firma(1, QDate(2020, 1, 1), QStringLiteral("Muster & Söhne"), QStringLiteral("2020-01-01 08:00:00"));
    exec(QStringLiteral("UPDATE mandant_datum SET Bundesland = 'Hessen', Steuernummer = '012 345 67890', "
                        "Finanzamtsnummer = '2613', Bezirksnummer = '012', Unterscheidungsnummer = '3456', "
                        "Pruefziffer = '7', Pauschale_KiSt_immer = 1, Firmen_Bezeichnung = 'Bäckerei', "
                        "Firmen_Name2 = 'Inhaberin Anna Muster', Firmen_Str = 'Hauptstraße', strnummer = '12a', "
                        "Firmen_PLZ = '60311', Firmen_Ort = 'Frankfurt am Main', Firmen_Telefon = '069 123456', "
                        "eMail = 'lohn@example.org', Finanzamt_Name = 'Finanzamt Frankfurt', "
                        "Finanzamt_Konto = 'DE12500000000000000001', Finanzamt_BLZ = 'MARKDEF1500', "
                        "Finanzamt_Bank = 'Bundesbank', Firmen_Konto_Nr = 'DE02120300000000202051', "
                        "Firmen_BLZ = 'BYLADEM1001', Firmen_Bank = 'DKB' WHERE Mandanten_Nr = 1"));
    firma(2, QDate(2020, 1, 1), QStringLiteral("Filiale"), QStringLiteral("2020-01-01 09:00:00"));
    exec(QStringLiteral("UPDATE mandant_datum SET Bundesland = 'Hessen', Steuernummer = '012 345 67890' "
                        "WHERE Mandanten_Nr = 2"));
}

void AnmeldungTest::abrechnung(qint64 mandant, qint64 personal, int jahr, int monat,
                               std::initializer_list<Position> positionen) {
    const qint64 nr = ++m_abrechnungsNr;
    exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, "
                        "Abrechnungs_Monat, AbTyp) VALUES (?, ?, ?, ?, ?, 'Abrechnung')"),
         {nr, mandant, personal, jahr, monat});
    for (const Position& p : positionen)
        exec(QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (?, ?, ?)"),
             {nr, p.lohnart, QString::fromLatin1(p.betrag)});
}

void AnmeldungTest::maerz2026() {
    // Employee 1, Protestant: wage tax in two positions that do not add up in
    // binary floating point, solidarity surcharge, church tax.
    abrechnung(1, 1, 2026, 3, {{1000, "4200.00"}, {90100, "412.23"}, {90100, "0.10"}, {90102, "10.51"},
                               {90111, "37.10"}});
    // Employee 2, Catholic, with child benefit paid out by the employer.
    abrechnung(1, 2, 2026, 3, {{90100, "250.00"}, {90112, "22.50"}, {94000, "50.00"}});
    // Employee 3, mini-job: flat wage tax, flat church tax (simplified
    // procedure, the company's flag) and flat tax of benefits in kind at 30 %.
    abrechnung(1, 3, 2026, 3, {{90200, "11.06"}, {90204, "0.55"}, {90330, "30.00"}});
    // Employee 4, Old Catholic (code 6, its own line in Hessen), with a refund
    // of wage tax from the annual adjustment.
    abrechnung(1, 4, 2026, 3, {{90100, "100.00"}, {90101, "20.00"}, {90116, "9.00"}});
    // Not in this return: another month, the branch company.
    abrechnung(1, 1, 2026, 2, {{90100, "100.00"}});
    abrechnung(2, 9, 2026, 3, {{90100, "1000.00"}, {90111, "90.00"}});
}

elster::AnmeldungsEingaben AnmeldungTest::eingaben(elster::ZeitraumArt art, int monat, int quartal, int jahr) const {
    elster::AnmeldungsEingaben e;
    e.mandantenNr = 1;
    e.zeitraum = {art, monat, quartal, jahr};
    return e;
}

}  // namespace anmeldungstest

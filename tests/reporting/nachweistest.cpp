#include "nachweistest.h"

namespace reportingtest {

core::Decimal D(const char* t) { return core::Decimal::of(t); }

void NachweisTest::SetUp() {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, schaetzung) VALUES (1, 'Muster GmbH', 0)"));
    exec(QStringLiteral("INSERT INTO mandant_datum (Mandanten_Nr, DatumZeit, Datum, MandantenKey, Firmen_Name1, Firmen_Name2, "
                        "Firmen_Str, Firmen_PLZ, Firmen_Ort, Firmen_Bank, Firmen_Konto_Nr, Firmen_BLZ, Betriebsnummer, "
                        "Steuernummer, OstWest, Bundesland, Regelung16) "
                        "VALUES (1, '2020-01-01 00:00:00.000', '2000-01-01', 'MK 1', 'Muster GmbH', 'Werk Süd', "
                        "'Hauptstr. 1', '80331', 'München', 'Stadtsparkasse', 'DE02700500000000012345', 'SSKMDEMMXXX', "
                        "'12345678', '143/123/45678', 'West', 'Bayern', 0)"));
    const char* kassen[][5] = {
        {"100", "AOK Testland", "Die Gesundheitskasse", "München", "2,5"},
        {"200", "Minijob-Zentrale", "Knappschaft-Bahn-See", "Essen", "0"},
        {"300", "Test BKK", "Betriebskrankenkasse", "Nürnberg", "2,9"},
    };
    for (const auto& k : kassen) {
        const QString zusatz = QString::fromUtf8(k[4]).replace(QLatin1Char(','), QLatin1Char('.'));
        exec(QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, KrankenkassenKey, "
                            "Krankenkassen_Name1, Krankenkassen_Name2, Krankenkassen_Ort, Betriebsnummer, "
                            "Krankenkassen_Bank, Krankenkassen_Konto_Nr, Krankenkassen_BLZ, KV_allgemeiner_Beitrag, "
                            "KV_ermaessigter_Beitrag, KV_erhoehter_Beitrag, Zusatzbeitrag, U2_allgemeiner_Beitrag, "
                            "EinzugsstelleMini) VALUES (?, '2020-01-01 00:00:00.000', '2000-01-01', ?, ?, ?, ?, ?, "
                            "'Testbank', ?, 'TESTDEFFXXX', 14.6, 14.0, 14.6, ?, 0.44, ?)"),
             {QString::fromLatin1(k[0]).toLongLong(), QStringLiteral("KK %1").arg(QLatin1String(k[0])),
              QString::fromUtf8(k[1]), QString::fromUtf8(k[2]), QString::fromUtf8(k[3]),
              QLatin1String(k[0]) == QLatin1String("200") ? QStringLiteral("98000006") : QStringLiteral("98") + QLatin1String(k[0]) + QStringLiteral("000"),
              QStringLiteral("DE0%1").arg(QLatin1String(k[0])), zusatz, QLatin1String(k[0]) == QLatin1String("200")});
    }
    // Computation values of 2026 (figures-2024-2027: care 3.6, pension 18.6,
    // unemployment 2.6; the insolvency levy 0.15 % as in 2025).
    exec(QStringLiteral("INSERT INTO datei_rechen (Gueltig_Ab, PV_Beitrag, RV_Beitrag, AV_Beitrag, RV620, InsolvenzUmlage) "
                        "VALUES ('2026-01-01', 3.6, 18.6, 2.6, 15, 0.15)"));
    s->setzeMandant(1);
    umgebung.zeigeTextdatei = [this](const QString& datei) { geoeffnet << datei; };
}

void NachweisTest::abrechnung(qint64 personal, int jahr, int monat, const QString& gruppe, qint64 kasse,
                              const Positionen& p) {
    const qint64 nr = naechsteNr++;
    exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, "
                        "Abrechnungs_Monat, SV_Gruppe, Krankenkasse_KV, Krankenkasse_PV, Krankenkasse_AV, "
                        "Krankenkasse_RV, Krankenkasse_UV, Krankenkasse_IU, BNWJahr, BNWMonat, AbTyp) "
                        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Abrechnung')"),
         {nr, personal, jahr, monat, gruppe, kasse, kasse, kasse, kasse, kasse, kasse, jahr, monat});
    for (const auto& [lohnart, betrag] : p)
        exec(QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                            "Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor) VALUES (?, ?, 'Ergebnis', 1, ?, ?, 100)"),
             {nr, lohnart, QString::fromLatin1(betrag), QString::fromLatin1(betrag)});
}

void NachweisTest::regelung16(bool an) {
    exec(QStringLiteral("UPDATE mandant_datum SET Regelung16 = ? WHERE Mandanten_Nr = 1"), {an ? 1 : 0});
}

reporting::Nachweisauftrag NachweisTest::auftrag(qint64 kasse, int jahr, int monat, bool schonErstellt) const {
    reporting::Nachweisauftrag a;
    a.mandant = 1;
    a.kasse = kasse;
    a.von = QDate(jahr, monat, 1);
    a.bis = a.von.addMonths(1).addDays(-1);
    a.schonErstellt = schonErstellt;
    return a;
}

core::Decimal NachweisTest::verlauf(qint64 kasse, int jahr, int monat, const QString& typ, const QString& spalte) {
    const QVariant v = wert(QStringLiteral("SELECT CAST([%1] AS TEXT) FROM Datei_BNW WHERE Mandanten_Nr = 1 AND "
                                           "Krankenkassen_Nr = ? AND Jahr = ? AND Monat = ? AND Typ = ? ORDER BY rowid")
                                .arg(spalte),
                            {kasse, jahr, monat, typ});
    if (!v.isValid() || v.isNull()) return core::Decimal::of("-999999");
    return core::Decimal::of(v.toString().toStdString());
}

int NachweisTest::anzahl(const QString& sql, const QVariantList& werte) { return wert(sql, werte).toInt(); }

}  // namespace reportingtest

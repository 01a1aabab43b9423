#include "reporting/druck.h"

#include <QSqlQuery>

#include "platform/report/datasource.h"
#include "session/session.h"

namespace reporting {

using core::Decimal;

namespace {

struct Zeile {
    Feld feld;
    const char* schluessel;
    const char* text;
};

// The contribution groups of the statement record as the Gemeinsame Grundsätze
// zum Aufbau der Datensätze für die Übermittlung von Beitragsnachweisen
// (GKV-Spitzenverband, DRV Bund, BA) number them; checked against Haufe SGB
// Office "Beitragsgruppen in Ziffern" and the same Grundsätze of 22.09.2015,
// section 6. 2000, 0200, 0400 and 0600 are the groups of years before 2009 and
// only print when an old statement still holds them; the nursing-care half
// rate (0002) goes into 0001.
constexpr Zeile kZeilen[] = {
    {Feld::KV_100, "1000", "Beiträge zur Krankenversicherung - allgemeiner Beitrag"},
    {Feld::KV_200, "2000", "Beiträge zur Krankenversicherung - erhöhter Beitrag"},
    {Feld::KV_300, "3000", "Beiträge zur Krankenversicherung - ermäßigter Beitrag"},
    {Feld::KV_400, "4000", "Beiträge zur landwirtschaftlichen Krankenversicherung"},
    {Feld::KV_500, "5000", "Arbeitgeberbeitrag zur landwirtschaftlichen Krankenversicherung"},
    {Feld::KV_600, "6000", "Pauschalbeiträge zur Krankenversicherung für geringfügig Beschäftigte"},
    {Feld::ZBP, "", "Zusatzbeitrag zur Krankenversicherung"},
    {Feld::RV_010, "0100", "Beiträge zur Rentenversicherung - voller Beitrag"},
    {Feld::RV_020, "0200", "Beiträge zur Rentenversicherung - 0200"},
    {Feld::RV_030, "0300", "Beiträge zur Rentenversicherung - halber Beitrag"},
    {Feld::RV_040, "0400", "Beiträge zur Rentenversicherung - 0400"},
    {Feld::RV_050, "0500", "Pauschalbeiträge zur Rentenversicherung für geringfügig Beschäftigte"},
    {Feld::RV_060, "0600", "Pauschalbeiträge zur Rentenversicherung - 0600"},
    {Feld::AV_001, "0010", "Beiträge zur Arbeitsförderung - voller Beitrag"},
    {Feld::AV_002, "0020", "Beiträge zur Arbeitsförderung - halber Beitrag"},
    {Feld::PV_006, "0001", "Beiträge zur sozialen Pflegeversicherung"},
    {Feld::U1_000, "U1", "Umlage für Krankheitsaufwendungen"},
    {Feld::U2_009, "U2", "Umlage für Mutterschaftsaufwendungen"},
    {Feld::UI_0050, "0050", "Umlage für das Insolvenzgeld"},
    {Feld::plst, "", "Einheitliche Pauschsteuer"},
};

QString betragText(const Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfEven).toString('.')); }

}  // namespace

Ergebnis<QString> Nachweisvorlage(int jahr, bool minijob) {
    using E = Ergebnis<QString>;
    if (minijob) {
        if (jahr < 2009)
            return E::fehler(QStringLiteral("Für das Jahr vor 2008 können keine Beitragsnachweise mehr erstellt werden."));
        return E::wert(QStringLiteral("bnw_minijob"));
    }
    if (jahr < 2016) return E::fehler(QStringLiteral("Beitragsnachweis vor 2016 kann nicht mehr gedruckt werden."));
    return E::wert(jahr >= 2025 ? QStringLiteral("bnw2025") : QStringLiteral("bnw2015"));
}

platform::Result BereiteNachweisberichtVor(platform::report::Report& bericht, session::Session& session,
                                           const Nachweiszeile& zeile, const QString& vorlage, int jahr, int monat) {
    if (auto r = bericht.loadTemplate(session.installation().templateFolder(), vorlage); !r.ok()) return r;
    const Kopf& k = zeile.kopf;
    const auto q = session.abfragen().fuehreAus(QStringLiteral("beitragsnachweis.sql"),
                                                {{QStringLiteral("ParameterMandantenNummer"), k.Mandanten_Nr},
                                                 {QStringLiteral("ParameterKrankenkassenNummer"), k.Krankenkassen_Nr},
                                                 {QStringLiteral("ParameterKrankenkassenKey"), k.KrankenkassenKey}});
    if (q) {
        QSqlQuery z = *q;
        bericht.setDataset(QStringLiteral("TempTable"), platform::report::tableFromQuery(z));
    } else {
        session.dialogs().information(QStringLiteral("Abfrage beitragsnachweis.sql fehlerhaft"));
        bericht.setDataset(QStringLiteral("TempTable"), std::make_shared<platform::report::TableData>(QStringList{}));
    }
    // The statement row, one column per amount.
    QStringList spalten{QStringLiteral("Krankenkassen_Nr"), QStringLiteral("Mandanten_Nr"), QStringLiteral("Datum"),
                        QStringLiteral("vonDatum"), QStringLiteral("bisDatum"), QStringLiteral("Betriebsnummer")};
    QVariantList werte{k.Krankenkassen_Nr, k.Mandanten_Nr, k.Datum, k.vonDatum, k.bisDatum, k.Betriebsnummer};
    for (std::size_t i = 0; i < kAnzahlFelder; ++i) {
        spalten << Spalte(static_cast<Feld>(i));
        werte << betragText(zeile.b.feld[i]);
    }
    spalten << QStringLiteral("Gesamtsumme") << QStringLiteral("Lohnfortzahlung") << QStringLiteral("Betrag");
    werte << betragText(zeile.b.Gesamtsumme) << betragText(zeile.b.Lohnfortzahlung) << betragText(zeile.b.Betrag);
    auto row = std::make_shared<platform::report::TableData>(spalten);
    row->addRow(werte);
    bericht.setDataset(QStringLiteral("frxDBDatasetTableBeitragsnachweis"), row);
    // The lines of the statement: every group with an amount, then the voluntary members' amounts.
    auto zeilen = std::make_shared<platform::report::TableData>(
        QStringList{QStringLiteral("Schluessel"), QStringLiteral("Text"), QStringLiteral("Betrag")});
    for (const Zeile& z : kZeilen)
        if (!zeile.b[z.feld].isZero())
            zeilen->addRow({QString::fromLatin1(z.schluessel), QString::fromUtf8(z.text), betragText(zeile.b[z.feld])});
    bericht.setDataset(QStringLiteral("Zeilen"), zeilen);
    bericht.setVariable(QStringLiteral("Monat"), QString::number(monat) + QLatin1Char('/') + QString::number(jahr));
    bericht.setVariable(QStringLiteral("Zeitraum"), k.vonDatum.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                                                        k.bisDatum.toString(QStringLiteral("dd.MM.yyyy")));
    bericht.setVariable(QStringLiteral("FwKV"), betragText(zeile.b[Feld::Fw_KV]));
    bericht.setVariable(QStringLiteral("ZBF"), betragText(zeile.b[Feld::ZBF]));
    bericht.setVariable(QStringLiteral("FwPV"), betragText(zeile.b[Feld::Fw_PV]));
    return bericht.prepare();
}

}  // namespace reporting

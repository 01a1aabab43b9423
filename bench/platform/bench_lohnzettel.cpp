// The payslip as the payslip run writes it: the shipped template
// "verdienstabrechnung_leeresblatt" (data/reports) with a payroll of 24
// positions and its year sums, prepared and exported as PDF the way
// ExportiereBerichtAlsPDF does, once per payslip.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/decimal.h"
#include "platform/pdfexport.h"
#include "platform/report/report.h"
#include "zido_benchpfade.h"

using platform::report::Report;
using platform::report::TableData;

namespace {

std::shared_ptr<TableData> positionen() {
    const QStringList spalten{
        "AbTyp", "Abrechnungs_Jahr", "Abrechnungs_Monat", "Abrechnungs_Nr", "Abrechnungs_Zeitraum_Bis",
        "Abrechnungs_Zeitraum_Von", "Abrechnungstext", "Abrechnungstext2", "Abrechnungstext3", "Abschnitt",
        "AbschnittText", "Auszahlung", "BetragEUR", "Betriebsnummer", "ELStAM_Faktor", "Eintritt", "Faktor",
        "Firmen_Hausnummer", "Firmen_Name1", "Firmen_Name2", "Firmen_Ort", "Firmen_PLZ", "Firmen_Str", "Geburtsdatum",
        "Gesamtbrutto", "Kinderfreibetrag", "Konfession", "Krankenkassen_Name1", "Lohnart_Bezeichnung", "Lohnart_Nr",
        "LohnsatzEUR", "Lohnsteuerklasse", "Name", "Netto", "Ort", "PGS", "PLZ", "Personal_Nr", "SV_Gruppe",
        "SozialversicherungAN", "Sozialversicherungs_Nr", "SteuerIDNr", "Steuerbrutto", "SteuernAN", "Strasse",
        "Stunden_Tage_Stueck", "Zido_BLZ", "Zido_Bankverbindung", "Zido_Konto_Nr", "masseinheit", "strnummer"};
    auto t = std::make_shared<TableData>(spalten);
    const auto geld = [](qint64 cent) { return QVariant::fromValue(core::Decimal::ofUnscaled(cent, 2)); };
    for (int i = 0; i < 24; ++i) {
        QVariantList z;
        for (const QString& s : spalten) {
            if (s == QLatin1String("Lohnart_Nr")) z << (i < 4 ? 10000 + i * 100 : 90000 + i * 100);
            else if (s == QLatin1String("Lohnart_Bezeichnung")) z << QStringLiteral("Position %1 Krankenversicherung").arg(i);
            else if (s == QLatin1String("BetragEUR") || s == QLatin1String("LohnsatzEUR")) z << geld(12345 + i * 1111);
            else if (s == QLatin1String("Abschnitt")) z << (i < 4 ? 1 : i < 20 ? 2 : 3);
            else if (s == QLatin1String("Stunden_Tage_Stueck") || s == QLatin1String("Faktor")) z << 1;
            else if (s.endsWith(QLatin1String("_Von")) || s == QLatin1String("Eintritt")) z << QDate(2026, 12, 1);
            else if (s.endsWith(QLatin1String("_Bis"))) z << QDate(2026, 12, 31);
            else if (s == QLatin1String("Geburtsdatum")) z << QDate(1985, 4, 3);
            else if (s == QLatin1String("Abrechnungs_Jahr")) z << 2026;
            else if (s == QLatin1String("Abrechnungs_Monat")) z << 12;
            else if (s == QLatin1String("Gesamtbrutto") || s == QLatin1String("Steuerbrutto")) z << geld(700000);
            else if (s == QLatin1String("Netto") || s == QLatin1String("Auszahlung")) z << geld(412345);
            else if (s == QLatin1String("SozialversicherungAN")) z << geld(145678);
            else if (s == QLatin1String("SteuernAN")) z << geld(154600);
            else z << QStringLiteral("Müller-Lüdenscheidt %1").arg(s.left(6));
        }
        t->addRow(z);
    }
    return t;
}

std::shared_ptr<TableData> jahressummen() {
    const QStringList spalten{"JS_AV", "JS_Auszahlung", "JS_Gesamtbrutto", "JS_KV", "JS_Kirchensteuer", "JS_Lohnsteuer",
                              "JS_Netto", "JS_PV", "JS_RV", "JS_SVBrutto", "JS_Soli", "JS_Steuerbrutto"};
    auto t = std::make_shared<TableData>(spalten);
    QVariantList z;
    for (int i = 0; i < spalten.size(); ++i) z << QVariant::fromValue(core::Decimal::ofUnscaled(8400000 + i * 12345, 2));
    t->addRow(z);
    return t;
}

void BM_LohnzettelPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString vorlagen = benchpfade::quelle("/data/reports");
    const auto zeilen = positionen();
    const auto summen = jahressummen();
    int nummer = 0;
    for (auto _ : state) {
        // As the payslip run: a new report per payslip, loaded, filled, written.
        Report bericht;
        if (!bericht.loadTemplate(vorlagen, QStringLiteral("verdienstabrechnung_leeresblatt")).ok()) {
            state.SkipWithError("Vorlage");
            break;
        }
        bericht.setDataset(QStringLiteral("BDETable1"), zeilen);
        bericht.setDataset(QStringLiteral("frxDBDatasetJahressummenAbrechnung"), summen);
        const QString datei = QStringLiteral("Lohnabrechnung_%1.pdf").arg(++nummer);
        if (!platform::ExportiereBerichtAlsPDF(bericht, dir.path(), datei, {}, dir.path()).ok()) {
            state.SkipWithError("PDF");
            break;
        }
    }
    state.counters["Bytes"] = static_cast<double>(QFile(dir.filePath(QStringLiteral("Lohnabrechnung_1.pdf"))).size());
}
BENCHMARK(BM_LohnzettelPdf)->Unit(benchmark::kMillisecond);

}  // namespace

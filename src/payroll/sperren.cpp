/*
 * Single-field changes to a payroll row, plus the December check for the annual tax adjustment.
 * Lock and statement month go through named query files and report a failure twice, as an
 * information dialog and as the returned status; the interruption mark and the payslip texts use
 * SQL prepared here and drop their errors. The writing commands return before touching the
 * database in read-only mode or for payroll number 0, and those with a status then answer "done",
 * so a caller cannot tell that case from a real write.
 */
#include "payroll/sperren.h"

#include <QSqlQuery>

#include "db/queryfile.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "tax/jahresausgleich.h"

namespace payroll {

namespace {

const QString kUnterbrechung = QStringLiteral("Unterbrechung");

// The mark commands ignore errors, as the payroll row's edit did.
void schreibeAbUnter(session::Session& s, qint64 nr, const QString& wert) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("UPDATE datei_abrechnung SET AbUnter = ? WHERE Abrechnungs_Nr = ?"));
    q.addBindValue(wert);
    q.addBindValue(nr);
    (void)q.exec();
}

}  // namespace

bool IstSperrvermerk(const QString& abGesperrt) { return abGesperrt == QLatin1String(kGesperrt); }

social::Status SperreAbrechnung(session::Session& s, qint64 nr, bool sperren) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return social::erledigt();
    if (!s.abfragen().fuehreAus(QStringLiteral("SQL_Update_Abrechnung_Sperren.TXT"),
                                {{QStringLiteral("ParamAbrechnungsNr"), nr},
                                 {QStringLiteral("ParameterSperren"),
                                  sperren ? QString::fromLatin1(kGesperrt) : QStringLiteral("")}})) {
        const QString text = QStringLiteral(" SQL_Update_Abrechnung_Sperren.TXT fehlerhaft");
        s.dialogs().information(text);
        return social::Status::fehler(text);
    }
    return social::erledigt();
}

QStringList BNWMonatsliste() {
    QStringList l;
    for (int m = 1; m <= 12; ++m) l << QString::number(m);
    return l;
}

QStringList BNWJahresliste() {
    QStringList l;
    // The list starts with 2021 to 2026 and goes on with 2010 to 2020, so a position cannot be
    // turned into a year by adding an offset: index 6 is 2010.
    for (int j : {2021, 2022, 2023, 2024, 2025, 2026, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020})
        l << QString::number(j);
    return l;
}

social::Status AendereBNWMonat(session::Session& s, qint64 nr, int monat, int jahr) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return social::erledigt();
    if (!s.abfragen().fuehreAus(QStringLiteral("SQL_Update_BNWMonat_Abrechnung.TXT"),
                                {{QStringLiteral("ParamAbrechnungsNr"), nr},
                                 {QStringLiteral("ParameterMonat"), monat},
                                 {QStringLiteral("ParameterJahr"), jahr}})) {
        const QString text = QStringLiteral("SQL_Update_BNWMonat_Abrechnung.TXT fehlerhaft");
        s.dialogs().information(text);
        return social::Status::fehler(text);
    }
    return social::erledigt();
}

void SetzeUnterbrechung(session::Session& s, qint64 nr) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return;
    schreibeAbUnter(s, nr, kUnterbrechung);
}

void WechsleUnterbrechung(session::Session& s, qint64 nr) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return;
    const auto a = social::LadeAbrechnung(s, nr);
    if (!a) return;
    // A missing row leaves the mark alone; a null or blank mark counts as not set, so the first
    // switch writes "Unterbrechung".
    const bool gesetzt = a->AbUnter.value_or(QString()).trimmed() == kUnterbrechung;
    schreibeAbUnter(s, nr, gesetzt ? QStringLiteral("Abrechnung") : kUnterbrechung);
}

void UebernimmMemoInAbrechnung(session::Session& s, qint64 nr, const QString& memo) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return;
    QString text = memo;
    // The pair goes first: replacing single carriage returns before it would turn "A\r\nB" into
    // three lines with an empty one in the middle.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList zeilen = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("UPDATE datei_abrechnung SET Abrechnungstext = ?, Abrechnungstext2 = ?, "
                             "Abrechnungstext3 = ? WHERE Abrechnungs_Nr = ?"));
    // Placeholders are filled by position, so exactly three texts must be bound before the payroll
    // number takes the fourth.
    for (int i = 0; i < 3; ++i) q.addBindValue(i < zeilen.size() ? zeilen[i] : QString(QLatin1String("")));
    q.addBindValue(nr);
    (void)q.exec();
}

bool PruefeJahresausgleichDerAbrechnung(session::Session& s, qint64 nr) {
    const auto a = social::LadeAbrechnung(s, nr);
    // A payroll that cannot be loaded and one without a month end here as well.
    if (!a || a->Abrechnungs_Monat.value_or(0) != 12) return false;
    QString gruende;
    // The result has three states: empty when the check could not run, false when it refused with
    // its reasons in gruende, true when it allowed the adjustment.
    const auto r = tax::PruefeJahresausgleich(s, *a, gruende);
    if (!r) return false;  // the check has shown its failure
    if (!*r) s.dialogs().information(QStringLiteral("Kein Jahresausgleich möglich, weil : ") + gruende);
    return *r;
}

}  // namespace payroll

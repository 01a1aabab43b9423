#include "documents/journalanzeige.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace documents {

const QString kLohnjournalAnzeige = QStringLiteral("SQL_Datei_Lohnjournal.TXT");

std::pair<int, int> JournalanzeigeMonat(const session::Session& s) {
    bool jahrOk = false, monatOk = false;
    const int jahr = s.zeitraumdialog.AbJahr.trimmed().toInt(&jahrOk);
    const int monat = s.zeitraumdialog.AbMonat.trimmed().toInt(&monatOk);
    if (jahrOk && monatOk && jahr > 0 && monat >= 1 && monat <= 12) return {jahr, monat};
    const QDate d = s.arbeitsdatum().date();
    if (d.isValid()) return {d.year(), d.month()};
    return {s.ArbeitsJahr, s.ArbeitsMonat};
}

std::optional<Journalzeilen> LiesJournalanzeige(const session::Session& s, int jahr, int monat, qint64 mandantenNr) {
    Journalzeilen j;
    bool gelesen = true;
    const bool ok = s.abfragen().liesZeilen(
        kLohnjournalAnzeige,
        {{QStringLiteral("ParameterJahr"), jahr},
         {QStringLiteral("ParameterMonat"), monat},
         {QStringLiteral("ParameterMandantenNummer"), mandantenNr}},
        [&](QSqlQuery& q) {
            const QSqlRecord r = q.record();
            for (int c = 0; c < r.count(); ++c) j.spalten << r.fieldName(c);
            j.rechts.assign(std::size_t(r.count()), false);
            while (q.next()) {
                QStringList zeile;
                for (int c = 0; c < r.count(); ++c) {
                    const QVariant v = q.value(c);
                    // Amounts come as REAL: shown to the cent, as stored.
                    if (v.typeId() == QMetaType::Double) {
                        const auto d = db::row::readDecimal(v, 2);
                        zeile << (d ? platform::report::formatDecimal(d->setScale(2, core::RoundingMode::HalfUp), 2, true)
                                    : QString());
                        j.rechts[std::size_t(c)] = true;
                    } else {
                        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) j.rechts[std::size_t(c)] = true;
                        zeile << v.toString();
                    }
                }
                j.zeilen.push_back(std::move(zeile));
            }
            gelesen = !q.lastError().isValid();
        });
    if (!ok || !gelesen) {
        s.dialogs().information(kLohnjournalAnzeige + QStringLiteral(" fehlerhaft"));
        return std::nullopt;
    }
    return j;
}

}  // namespace documents

#include "documents/statistik.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "documents/berichtsrahmen.h"
#include "documents/csvdatei.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace documents {
namespace {

// The fixed yearly amount the costs are held against, in euros.
const core::Decimal kJahresbetrag = core::Decimal::of("170");

}  // namespace

void Label343Click(const session::Session& s, int jahr, Statistikanzeige& a) {
    const qint64 mandant = s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr();
    core::Decimal preis;
    QSqlQuery m(s.lohn());
    m.prepare(QStringLiteral("SELECT TimeSumme, TimeStart, kostenproabrechnung FROM mandant WHERE Mandanten_Nr = ?"));
    m.addBindValue(mandant);
    if (m.exec() && m.next()) {
        bool ok = false;
        const int minuten = m.value(0).toString().toInt(&ok);
        if (ok) {
            a.LabelTimeStampStunden = QString::number(minuten / 60);
            a.LabelTimeStampMinuten = QString::number(minuten - minuten / 60 * 60);
        }
        const QString start = m.value(1).toString();
        const QDate tag = QDate::fromString(start.left(10), Qt::ISODate);
        a.TimeStart = tag.isValid() ? tag.toString(QStringLiteral("dd.MM.yyyy")) : start;
        preis = platform::report::toDecimal(m.value(2), &ok).value_or(core::Decimal());
    }
    // One number of a query file; nullopt after the run's message.
    auto zahl = [&](const QString& datei, const QString& spalte, bool mitJahr) -> std::optional<qint64> {
        const QString pfad = s.abfragen().pfad(datei);
        if (!QFileInfo::exists(pfad)) {
            s.dialogs().warning(pfad + QStringLiteral(" wurde nicht gefunden !"));
            return std::nullopt;
        }
        Berichtsabfrage abfrage{datei, {}, {{QStringLiteral("ParameterMandantenNummer"), QString::number(mandant)}}};
        if (mitJahr) abfrage.parameter.push_back({QStringLiteral("ParameterJahr"), jahr});
        auto q = OeffneBerichtsabfrage(s, abfrage, nullptr);
        if (!q || !q->next() || q->record().indexOf(spalte) < 0) {
            s.dialogs().warning(QStringLiteral("Temp Datei konnte nicht erstellt werden"));
            return std::nullopt;
        }
        return q->value(spalte).toLongLong();
    };
    const auto imJahr = zahl(QStringLiteral("statistik_AnzahlAbrechnungenJahr.sql"), QStringLiteral("AnzahlAbrechnungen"), true);
    if (!imJahr) return;
    a.StatistikAnzahlJahr = QString::number(*imJahr);
    const core::Decimal kostenJahr = preis * core::Decimal(static_cast<std::int64_t>(*imJahr));
    a.StatistikSteuerberaterKostenJahr = BetragKurz(kostenJahr);
    a.StatistikGespartWurden = BetragKurz(kostenJahr - kJahresbetrag);
    const auto jahre = zahl(QStringLiteral("statistik_AnzahlAbrechnungenJahre.sql"), QStringLiteral("AnzahlJahre"), false);
    if (!jahre) return;
    a.StatistikAnzahlJahre = QString::number(*jahre);
    const auto gesamt =
        zahl(QStringLiteral("statistik_AnzahlAbrechnungenGesamt.sql"), QStringLiteral("AnzahlAbrechnungenBeginn"), false);
    if (!gesamt) return;
    a.StatistikAnzahlJahrBeginn = QString::number(*gesamt);
    const core::Decimal kostenBeginn = preis * core::Decimal(static_cast<std::int64_t>(*gesamt));
    a.StatistikSteuerberaterKostenJahrBeginn = BetragKurz(kostenBeginn);
    a.StatistikGespartWurdenBeginn =
        BetragKurz(kostenBeginn - kJahresbetrag * core::Decimal(static_cast<std::int64_t>(*jahre)));
}

}  // namespace documents

#include "payroll/rechner/lohnfortzahlung.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/text.h"
#include "db/queryfile.h"
#include "payroll/positionen.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace payroll::rechner {

using core::Decimal;
using core::RoundingMode;

namespace {

const QString kUrlaubDatei = QStringLiteral("SQL_Datei_Urlaubsentgelt.TXT");
const QString kMutterDatei = QStringLiteral("SQL_Datei_Mutterschaftsgeld.TXT");

db::AbfrageParameterListe parameter(qint64 mandant, qint64 personal, const Monatsbereich& b) {
    return {{QStringLiteral("ParameterJahr"), b.jahr},
            {QStringLiteral("ParameterVonMonat"), b.vonMonat},
            {QStringLiteral("ParameterBisMonat"), b.bisMonat},
            {QStringLiteral("ParameterMandantenNummer"), mandant},
            {QStringLiteral("ParameterPersonalNummer"), personal}};
}

Decimal betrag(const QVariant& v) {
    if (v.isNull()) return Decimal(0);
    return Decimal::parse(v.toString().toStdString()).value_or(Decimal::fromDouble(v.toDouble(), 4, RoundingMode::HalfEven));
}

}  // namespace

std::vector<Monatsbereich> Referenzmonate(int jahr, int monat) {
    switch (monat) {
        case 1: return {{jahr - 1, 10, 12}};
        case 2: return {{jahr - 1, 11, 12}, {jahr, 1, 1}};
        case 3: return {{jahr - 1, 12, 12}, {jahr, 1, 2}};
        default: return {{jahr, monat - 3, monat - 1}};
    }
}

std::optional<Decimal> BerechneUrlaubsentgelt(const Decimal& summe, const Decimal& urlaubstage, const Decimal& arbeitstage,
                                              const Decimal& wochen) {
    if (arbeitstage.signum() <= 0 || wochen.signum() <= 0) return std::nullopt;
    return urlaubstage.multiply(summe).divide(arbeitstage.multiply(wochen), 2, RoundingMode::HalfEven);
}

Decimal BerechneMutterschaftszuschuss(const Decimal& netto, const Decimal& tage, const Decimal& tagesgeld) {
    if (tage.signum() <= 0) return Decimal::ofUnscaled(0, 2);
    // Divided exactly enough that only the final rounding to the cent decides.
    const Decimal zuschuss = netto.divide(tage, 12, RoundingMode::HalfEven).subtract(tagesgeld);
    return zuschuss.max(Decimal(0)).setScale(2, RoundingMode::HalfEven);
}

Tagesgeld LeseTagesgeld(const QString& text) {
    const QString punkt = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    if (const auto d = Decimal::parse(punkt.toStdString())) return {*d, text};
    return {Decimal(0), QStringLiteral("0")};
}

social::Ergebnis<Decimal> SummeUrlaubsentgelt(const session::Session& s, qint64 mandant, qint64 personal, int jahr,
                                              int monat) {
    Decimal summe(0);
    for (const Monatsbereich& b : Referenzmonate(jahr, monat)) {
        auto q = s.abfragen().fuehreAus(kUrlaubDatei, parameter(mandant, personal, b));
        if (!q) return social::Ergebnis<Decimal>::fehler(kUrlaubDatei);
        if (q->next()) summe += betrag(q->value(QStringLiteral("SummeBetrag")));
    }
    return social::Ergebnis<Decimal>::wert(summe);
}

social::Ergebnis<Mutterschaftssummen> SummenMutterschaftsgeld(const session::Session& s, qint64 mandant, qint64 personal,
                                                             int jahr, int monat) {
    Mutterschaftssummen m{Decimal(0), Decimal(0)};
    for (const Monatsbereich& b : Referenzmonate(jahr, monat)) {
        auto q = s.abfragen().fuehreAus(kMutterDatei, parameter(mandant, personal, b));
        if (!q) return social::Ergebnis<Mutterschaftssummen>::fehler(kMutterDatei);
        while (q->next()) {
            const int nr = q->value(QStringLiteral("Lohnart_Nr")).toInt();
            if (nr == 89013) m.tage += betrag(q->value(QStringLiteral("SummeTag")));
            if (nr == 92600) m.netto += betrag(q->value(QStringLiteral("SummeBetrag")));
        }
    }
    return social::Ergebnis<Mutterschaftssummen>::wert(m);
}

QString PruefeMutterschutz(const std::optional<QDate>& frist, int jahr, int monat) {
    if (!frist || !frist->isValid()) return kKeinMutterschutzText;
    if (jahr * 12 + monat < frist->year() * 12 + frist->month()) return kVorMutterschutzText;
    return {};
}

namespace {

Decimal feldwert(QString& feld) {
    const QString text = QString(feld).replace(QLatin1Char('.'), QLatin1Char(',')).trimmed();
    if (const auto d = Decimal::parse(text.toStdString())) return *d;
    feld = QStringLiteral("0");
    return Decimal(0);
}

QString feldtext(const Decimal& d) { return QString::fromStdString(d.setScale(2, RoundingMode::HalfEven).toString(',')); }

}  // namespace

social::Ergebnis<std::optional<Decimal>> BerechneUrlaubsseite(const session::Session& s, const DurchschnittParameter& p,
                                                             DurchschnittFelder& f) {
    using R = social::Ergebnis<std::optional<Decimal>>;
    const auto summe = SummeUrlaubsentgelt(s, p.mandant, p.personal, p.jahr, p.monat);
    if (!summe) return summe.weiter<std::optional<Decimal>>();
    Decimal basis = *summe;
    if (f.eigenerDurchschnitt)
        basis = feldwert(f.BruttoDurchschnitt);
    else
        f.BruttoDurchschnitt = feldtext(basis);
    const auto betrag = BerechneUrlaubsentgelt(basis, feldwert(f.Urlaubstage), feldwert(f.Arbeitstage), feldwert(f.Wochen));
    if (betrag) f.Betrag = feldtext(*betrag);
    return R::wert(betrag);
}

social::Ergebnis<Decimal> BerechneMutterschaftsseite(const session::Session& s, const DurchschnittParameter& p,
                                                    DurchschnittFelder& f) {
    const auto summen = SummenMutterschaftsgeld(s, p.mandant, p.personal, p.jahr, p.monat);
    if (!summen) return summen.weiter<Decimal>();
    Decimal netto = summen->netto, tage = summen->tage;
    if (f.eigeneNettobetraege) {
        netto = feldwert(f.BruttoDurchschnitt);
        tage = feldwert(f.Arbeitstage);
    } else {
        f.BruttoDurchschnitt = feldtext(netto);
        f.Arbeitstage = QString::fromStdString(tage.stripTrailingZeros().toString(','));
    }
    const Tagesgeld geld = LeseTagesgeld(f.Tagesgeld);
    f.Tagesgeld = geld.feld;
    const Decimal zuschuss = BerechneMutterschaftszuschuss(netto, tage, geld.wert);
    f.Betrag = feldtext(zuschuss);
    return social::Ergebnis<Decimal>::wert(zuschuss);
}

social::Status SchreibeLohnfortzahlung(session::Session& s, qint64 abrechnungsNr, qint64 rowid, const Decimal& betrag,
                                       const std::optional<QString>& bezeichnung) {
    const auto a = social::LadeAbrechnung(s, abrechnungsNr);
    if (!a) return a.weiter<std::monostate>();
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT * FROM datei_position WHERE rowid = ? AND Abrechnungs_Nr = ?"));
    q.addBindValue(rowid);
    q.addBindValue(abrechnungsNr);
    if (!q.exec() || !q.next()) return social::Status::fehler(QStringLiteral("Die Position wurde nicht gefunden."));
    auto p = db::row::datei_position::fromRecord(q.record());
    p.Stunden_Tage_Stueck = Decimal(1);
    p.Faktor = Decimal(100);
    p.LohnsatzEUR = betrag;
    p.BetragEUR = betrag;
    if (bezeichnung) p.Lohnart_Bezeichnung = *bezeichnung;
    return AenderePosition(s, *a, rowid, p);
}

social::Ergebnis<qint64> FuegeMutterschaftspositionEin(session::Session& s, qint64 abrechnungsNr) {
    const auto a = social::LadeAbrechnung(s, abrechnungsNr);
    if (!a) return a.weiter<qint64>();
    return FuegePositionEin(s, *a, Position(93000, QStringLiteral("Mutterschaftsgeld"), Decimal(1), Decimal(100), Decimal(0),
                                            QStringLiteral("Tage")));
}

}  // namespace payroll::rechner

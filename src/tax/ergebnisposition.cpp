#include "tax/ergebnisposition.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include "core/keys.h"
#include "core/ortszeit.h"
#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace tax {

using core::Decimal;
using core::RoundingMode;

namespace {

// A savepoint nests inside a transaction of the caller, which BEGIN would not.
class Sicherungspunkt {
public:
    explicit Sicherungspunkt(const QSqlDatabase& db) : m_db(db) {
        QSqlQuery q(m_db);
        m_offen = q.exec(QStringLiteral("SAVEPOINT lohnsteuer_ergebnis"));
        if (!m_offen) m_fehler = q.lastError().text();
    }
    ~Sicherungspunkt() {
        if (!m_offen) return;
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK TO lohnsteuer_ergebnis"));
        q.exec(QStringLiteral("RELEASE lohnsteuer_ergebnis"));
    }
    bool offen() const { return m_offen; }
    const QString& fehler() const { return m_fehler; }
    bool gib() {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("RELEASE lohnsteuer_ergebnis"))) {
            m_fehler = q.lastError().text();
            return false;
        }
        m_offen = false;
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_offen = false;
    QString m_fehler;
};

// The positions table's creation stamp: date-time text and a random number.
QString zeitstempel() {
    const core::Ortszeit jetzt = core::Ortszeit::jetzt();
    return jetzt.datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           jetzt.zeit.toString(QStringLiteral("hh:mm:ss")) +
           QString::number(core::Schluesselgenerator::programm().ZufallsZahlZwischen(0, 12554));
}

}  // namespace

Decimal GespeicherterBetrag(const Decimal& betrag) { return social::PositionsBetrag(Decimal(100), Decimal(1), betrag); }

Status SchreibeLohnsteuerergebnis(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposition>& positionen,
                                  const std::optional<QString>& grossbuchstaben) {
    Sicherungspunkt punkt(session.lohn());
    if (!punkt.offen()) return Status::fehler(punkt.fehler());
    QString fehler;
    for (const Ergebnisposition& p : positionen) {
        const Decimal betrag = GespeicherterBetrag(p.betrag);
        if (!db::FuehreAus(session.anweisungen(),
                           QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                                          "Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor, Zeit) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {abrechnungsNr, p.lohnart, p.text, db::row::toVariant(std::optional<Decimal>(Decimal(1))),
                            db::row::toVariant(std::optional<Decimal>(betrag)),
                            db::row::toVariant(std::optional<Decimal>(betrag)),
                            db::row::toVariant(std::optional<Decimal>(Decimal::ofUnscaled(10000, 2))), zeitstempel()},
                           &fehler))
            return Status::fehler(fehler);
    }
    // After the positions, so that a refused one leaves no letters in the run's kept row.
    // An empty text stays an empty text, not NULL.
    if (grossbuchstaben)
        if (const Status s = social::SchreibeGemerkteAbrechnungsspalten(
                session, abrechnungsNr,
                {{"Grossbuchstaben", grossbuchstaben->isNull() ? QString::fromLatin1("") : *grossbuchstaben}});
            !s)
            return s;
    if (!punkt.gib()) return Status::fehler(punkt.fehler());
    return erledigt();
}

Status SchreibeErgebnispositionen(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposition>& positionen) {
    return SchreibeLohnsteuerergebnis(session, abrechnungsNr, positionen, std::nullopt);
}

}  // namespace tax

#include "payroll/nettobruttoposition.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "payroll/positionen.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "tax/nettobrutto.h"

namespace payroll {

namespace {

using core::Decimal;
using E = social::Ergebnis<NettoBruttoLauf>;

std::optional<db::row::datei_position> ladePosition(const session::Session& s, qint64 abrechnungsNr, qint64 rowid) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT * FROM datei_position WHERE rowid = ? AND Abrechnungs_Nr = ?"));
    q.addBindValue(rowid);
    q.addBindValue(abrechnungsNr);
    if (!q.exec() || !q.next()) return std::nullopt;
    return db::row::datei_position::fromRecord(q.record());
}

// The rows the search reads, in force at the payroll's period: employee and
// tax data at its end, computation values and funds at its start.
bool positioniere(session::Session& s, const db::row::datei_abrechnung& a) {
    if (s.mandantenNr() != a.Mandanten_Nr.value_or(0)) s.setzeMandant(a.Mandanten_Nr.value_or(0));
    if (s.personalNr() != a.Personal_Nr.value_or(0)) s.setzePersonal(a.Personal_Nr.value_or(0));
    const QDateTime von(a.Abrechnungs_Zeitraum_Von.value_or(QDate()), QTime(0, 0));
    const QDateTime bis(a.Abrechnungs_Zeitraum_Bis.value_or(QDate()), QTime(0, 0));
    s.GeheZuMandantPersonal(bis);
    s.GeheZuPersonalELStAM(bis);
    s.GeheZuRechen(von);
    bool offen = true;
    for (auto rolle : {session::KassenRolle::KV, session::KassenRolle::RV, session::KassenRolle::AV,
                       session::KassenRolle::PV})
        offen = s.GeheZuKrankenkasse(von, rolle) && offen;
    return offen;
}

}  // namespace

QString KassentabellenNichtOffenText() { return QStringLiteral("Kassentabellen nicht offen"); }

E NettoBruttoPosition(session::Session& s, qint64 abrechnungsNr, qint64 rowid, const Berechnungsoptionen& optionen) {
    NettoBruttoLauf lauf;
    if (s.laufzeit.NurLesezugriff) return E::fehler(QString());
    const auto start = ladePosition(s, abrechnungsNr, rowid);
    if (!start || start->BetragEUR.value_or(Decimal(0)) < Decimal(1)) return E::fehler(QString());
    const Decimal ziel = *start->BetragEUR;
    for (int durchgang = 0; durchgang < 2; ++durchgang) {
        if (IstGesperrt(s, abrechnungsNr)) {
            s.log().add(GesperrtText());
            return E::fehler(GesperrtText());
        }
        auto a = social::LadeAbrechnung(s, abrechnungsNr);
        if (!a) {
            s.dialogs().information(a.fehler());
            return a.weiter<NettoBruttoLauf>();
        }
        if (!positioniere(s, *a)) {
            s.dialogs().information(KassentabellenNichtOffenText());
            return E::fehler(KassentabellenNichtOffenText());
        }
        const auto gefunden = tax::NettoBruttoRechnung(s, *a, ziel);
        if (!gefunden) {
            s.dialogs().warning(QString::fromLatin1(tax::kNettoBruttoFehlerText));
        } else if (auto p = ladePosition(s, abrechnungsNr, rowid)) {
            p->LohnsatzEUR = gefunden->brutto;
            if (AenderePosition(s, *a, rowid, *p)) lauf.brutto = gefunden->brutto;
        }
        auto st = BerechneAbrechnung(s, abrechnungsNr, optionen);
        ++lauf.berechnungen;
        if (!st) return st.weiter<NettoBruttoLauf>();
    }
    return E::wert(lauf);
}

}  // namespace payroll

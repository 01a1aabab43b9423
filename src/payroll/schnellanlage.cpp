#include "payroll/schnellanlage.h"

#include <QSqlQuery>
#include <optional>

#include "core/dialogs.h"
#include "db/queryfile.h"
#include "db/sammellauf.h"
#include "payroll/berechnung.h"
#include "payroll/neueabrechnung.h"
#include "payroll/ohnerueckfrage.h"
#include "session/session.h"
#include "session/stammpuffer.h"
#include "social/abrechnungsdaten.h"
#include "tax/jahresausgleich.h"

namespace payroll {

namespace {

using core::Button;

struct Mitarbeiter {
    qint64 nr;
    QString vorname, nachname;
};

std::vector<Mitarbeiter> mitarbeiter(const session::Session& s) {
    std::vector<Mitarbeiter> liste;
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT Personal_Nr, Vorname, Nachname FROM datei_personal WHERE Mandanten_Nr = ? "
                             "ORDER BY Personal_Nr"));
    q.addBindValue(s.mandantenNr());
    if (q.exec())
        while (q.next()) liste.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return liste;
}

QString name(const Mitarbeiter& m) {
    return (m.vorname.trimmed() + QLatin1Char(' ') + m.nachname.trimmed()).trimmed();
}

}  // namespace

QString SchnellErstellenFrage(const QString& vorname, const QString& nachname) {
    return QStringLiteral("Abrechnung von ") + vorname + QLatin1Char(' ') + nachname + QStringLiteral(" erstellen ?");
}

QString SchnellErstellenBerichtText(const SchnellErstellenBericht& bericht) {
    auto liste = [](const std::vector<SchnellErstellenAbgelehnt>& mitarbeiter, const QString& kopf) {
        QString t = kopf;
        for (const auto& a : mitarbeiter) {
            // One line an employee; the reasons of several lines joined.
            QStringList gruende;
            const QString text = QString(a.grund).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            for (const QString& g : text.split(QLatin1Char('\n')))
                if (!g.simplified().isEmpty()) gruende << g.simplified();
            t += QStringLiteral("\r\n%1 (Personal Nr. %2): %3")
                     .arg(a.name)
                     .arg(a.Personal_Nr)
                     .arg(gruende.join(QStringLiteral("; ")));
        }
        return t;
    };
    QStringList teile;
    if (!bericht.abgelehnt.empty())
        teile << liste(bericht.abgelehnt,
                       QStringLiteral("Für folgende Mitarbeiter wurde keine Abrechnung erstellt oder berechnet:\r\n"));
    if (!bericht.ohneJahresausgleich.empty())
        teile << liste(bericht.ohneJahresausgleich,
                       QStringLiteral("Für folgende Mitarbeiter wurde der Dezember ohne Lohnsteuerjahresausgleich "
                                      "abgerechnet:\r\n"));
    return teile.join(QStringLiteral("\r\n\r\n"));
}

namespace {

// Why a calculated December payroll of a tax class has no annual adjustment;
// empty when it has one, or when the payroll has no tax class (flat tax).
std::optional<QString> ohneJahresausgleichGrund(session::Session& s, qint64 nr) {
    const auto a = social::LadeAbrechnung(s, nr);
    if (!a || a->Abrechnungs_Monat.value_or(0) != 12) return std::nullopt;
    const QString klasse = a->Lohnsteuerklasse.value_or(QString()).trimmed();
    if (klasse == QLatin1String("5") || klasse == QLatin1String("6"))
        return QStringLiteral("Steuerklasse V oder VI (§ 42b Abs. 1 Satz 3 Nr. 2 EStG)");
    if (klasse != QLatin1String("1") && klasse != QLatin1String("2") && klasse != QLatin1String("3") &&
        klasse != QLatin1String("4"))
        return std::nullopt;
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT 1 FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 90100 AND "
                             "Lohnart_Bezeichnung = ? LIMIT 1"));
    q.addBindValue(nr);
    q.addBindValue(QStringLiteral("LSt nach Jahresaugleich"));
    if (q.exec() && q.next()) return std::nullopt;
    QString gruende;
    bool verboten = false;
    const auto r = tax::PruefeJahresausgleich(s, *a, gruende, &verboten);
    if (!r) return r.fehler();
    if (verboten) return gruende;
    return QStringLiteral("Die Frage nach dem Jahresausgleich wurde mit Nein beantwortet");
}

}  // namespace

SchnellErstellenBericht SchnellErstellen(session::Session& s, const SchnellErstellenAuftrag& auftrag) {
    SchnellErstellenBericht bericht;
    if (s.laufzeit.NurLesezugriff) return bericht;
    for (const auto& [datum, art] : {std::pair{auftrag.von, "Von"}, std::pair{auftrag.bis, "Bis"}})
        if (!datum.isValid()) {
            s.dialogs().information(QStringLiteral("Das Datum für den Abrechnungszeitraum \"%1\" wurde nicht in der "
                                                   "richtigen Form Eingegeben. Bitte wiederholen Sie das")
                                        .arg(QLatin1String(art)));
            return bericht;
        }
    const qint64 bisherigerMitarbeiter = s.personalNr();
    const auto liste = mitarbeiter(s);
    const int gesamt = static_cast<int>(liste.size());
    bool alle = auftrag.JahresdruckLaeuft;
    // One employee; false when the user aborts the run at his question.
    auto einer = [&](const Mitarbeiter& m) {
        // The query files of one employee's period, new payroll and
        // calculation are looked up in one round.
        std::optional<db::Abfragerunde> runde(std::in_place);
        s.setzePersonal(m.nr);
        // As a clerk enters it: from the entry or to the exit within the period.
        const auto zeitraum = Beschaeftigungszeitraum(s, auftrag.von, auftrag.bis);
        if (!zeitraum) return true;
        if (!alle) {
            const Button b = s.dialogs().ask(core::MessageKind::Confirmation, SchnellErstellenFrage(m.vorname, m.nachname),
                                             {Button::Yes, Button::No, Button::Abort, Button::All}, Button::Yes);
            if (b == Button::Abort) return false;
            if (b == Button::No) return true;
            if (b == Button::All) alle = true;
            // A new round: the user may have changed a file while the question waited.
            runde.emplace();
        }
        // Only what askAlways asks reaches the user (the annual adjustment).
        OhneRueckfrage still(s.log(), name(m), &s.dialogs());
        DialogUmleitung umleitung(s, still);
        NeueAbrechnungAuftrag neu;
        neu.von = zeitraum->first;
        neu.bis = zeitraum->second;
        auto nr = NeueAbrechnung(s, neu);
        if (!nr) {
            bericht.abgelehnt.push_back({m.nr, name(m), nr.fehler().isEmpty() ? still.letzter() : nr.fehler()});
            return true;
        }
        ++bericht.erstellt;
        Berechnungsoptionen o;
        o.SchnellErstellenLaeuft = true;
        o.Mindestlohnwarnung = s.laufzeit.Optionen.Mindestlohn;
        auto st = BerechneAbrechnung(s, *nr, o);
        if (st) {
            ++bericht.berechnet;
            if (const auto grund = ohneJahresausgleichGrund(s, *nr))
                bericht.ohneJahresausgleich.push_back({m.nr, name(m), *grund});
        } else if (!st.fehler().isEmpty())
            bericht.abgelehnt.push_back({m.nr, name(m), QStringLiteral("Abrechnung %1 erstellt, aber nicht berechnet: %2")
                                                            .arg(*nr)
                                                            .arg(st.fehler())});
        return true;
    };
    auto fortschritt = [&](int erledigt) {
        if (auftrag.fortschritt) auftrag.fortschritt(erledigt, gesamt);
    };
    // While a question may come, one employee after the other, each
    // committed on his own; from "Alle" on the rest in groups of one commit.
    int i = 0;
    for (; i < gesamt && !alle; ++i) {
        fortschritt(i);
        if (!einer(liste[static_cast<std::size_t>(i)])) {
            bericht.abgebrochen = true;
            break;
        }
    }
    if (!bericht.abgebrochen && i < gesamt && auftrag.ohneFragen) auftrag.ohneFragen();
    if (!bericht.abgebrochen) {
        // Company, funds and computation values are the same for every employee of the run.
        session::Stammpuffer puffer(s);
        db::Sammellauf(
            s.lohn(), i, gesamt, bericht,
            [&](int k) {
                puffer.neuerSchritt();
                einer(liste[static_cast<std::size_t>(k)]);
            },
            fortschritt, auftrag.gruppen);
    }
    fortschritt(gesamt);
    if (bisherigerMitarbeiter != s.personalNr()) s.setzePersonal(bisherigerMitarbeiter);
    s.log().add(QStringLiteral("Schnell erstellen: %1 Abrechnungen erstellt, %2 berechnet.")
                    .arg(bericht.erstellt)
                    .arg(bericht.berechnet));
    if (const QString t = SchnellErstellenBerichtText(bericht); !t.isEmpty()) s.dialogs().information(t);
    return bericht;
}

}  // namespace payroll

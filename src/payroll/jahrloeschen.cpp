#include "payroll/jahrloeschen.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "db/rowvalue.h"
#include "session/session.h"

namespace payroll {

namespace {

// The wage account is kept until the end of the sixth year after the last entry.
constexpr int kAufbewahrungJahre = 6;

using R = social::Ergebnis<Stapelergebnis>;

}  // namespace

int FruehestesLoeschjahr(const session::Session& s, int jahr) {
    int letzte = jahr;
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT MAX(Datum) FROM datei_abrechnung WHERE Abrechnungs_Jahr = ?"));
    q.addBindValue(jahr);
    if (q.exec() && q.next())
        if (const auto datum = db::row::readDate(q.value(0))) letzte = std::max(letzte, datum->year());
    return letzte + kAufbewahrungJahre + 1;
}

QString LoeschenAufbewahrungText(int jahr, int abJahr) {
    return QStringLiteral("Die Abrechnungen vom Jahr %1 können noch nicht gelöscht werden, sie liegen in der "
                          "gesetzlichen Aufbewahrungsfrist.\r\nDas Lohnkonto ist bis zum Ablauf des sechsten "
                          "Kalenderjahres nach der letzten Eintragung aufzubewahren (§ 41 Abs. 1 EStG), die "
                          "Entgeltunterlagen bis zum Ablauf des Kalenderjahres nach der letzten Betriebsprüfung "
                          "(§ 28f Abs. 1 SGB IV).\r\nLöschen ist frühestens ab dem 01.01.%2 möglich.")
        .arg(jahr)
        .arg(abJahr);
}

QString LoeschenSicherungText(const std::optional<QDateTime>& letzte) {
    const QString zuletzt = letzte ? QStringLiteral("Die letzte Datensicherung ist vom %1.")
                                         .arg(letzte->toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                                   : QStringLiteral("Es ist noch keine Datensicherung bekannt.");
    return QStringLiteral("Vor dem Löschen muss heute eine Datensicherung gemacht werden. ") + zuletzt +
           QStringLiteral("\r\nBitte zuerst unter Tools die interne Datensicherung ausführen.");
}

QString LoeschenFrage(const QString& jahrText) {
    return QStringLiteral("Achtung, dieser Vorgang kann nicht mehr Rückgängig gemacht werden. Sollen jetzt alle "
                          "Abrechnungen vom Jahr ") +
           jahrText + QStringLiteral(" gelöscht werden ?");
}

R LoescheJahr(session::Session& s, const JahrLoeschenAuftrag& auftrag, const Stapelsteuerung& st) {
    Stapelergebnis e;
    if (s.laufzeit.NurLesezugriff) return R::wert(e);
    const int ab = FruehestesLoeschjahr(s, auftrag.jahr);
    if (s.heute().year() < ab) {
        const QString t = LoeschenAufbewahrungText(auftrag.jahr, ab);
        s.dialogs().information(t);
        return R::fehler(t);
    }
    if (!auftrag.letzteSicherung || auftrag.letzteSicherung->date() != s.heute()) {
        const QString t = LoeschenSicherungText(auftrag.letzteSicherung);
        s.dialogs().information(t);
        return R::fehler(t);
    }
    if (s.dialogs().ask(core::MessageKind::Confirmation, LoeschenFrage(QString::number(auftrag.jahr)),
                        {core::Button::Yes, core::Button::No}, core::Button::No) != core::Button::Yes)
        return R::wert(e);
    e.gelaufen = true;

    std::vector<qint64> nummern;
    {
        auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_AbrechnungsNummern.TXT"),
                                        {{QStringLiteral("ParameterJahr"), auftrag.jahr}});
        if (!q) {
            const QString t = QStringLiteral("Konnte Abfrage SQL_AbrechnungsNummern.TXT nicht ausführen");
            s.dialogs().information(t);
            return R::fehler(t);
        }
        while (q->next()) nummern.push_back(q->value(QStringLiteral("Abrechnungs_Nr")).toLongLong());
    }
    e.gesamt = static_cast<int>(nummern.size());
    struct Schritt {
        const char* datei;
        const char* parameter;  // empty: by position
    };
    constexpr Schritt schritte[] = {{"SQL_DELETE_Alle_Positionen.TXT", "ParamAbrechnungsNr"},
                                    {"SQL_DELETE_Ergebnis_Zeiten.TXT", ""},
                                    {"SQL_DELETE_Abrechnung.TXT", "ParamAbrechnungsNr"}};
    QSqlDatabase db = s.lohn();
    for (int i = 0; i < e.gesamt; ++i) {
        const qint64 nr = nummern[static_cast<std::size_t>(i)];
        if (st.fortschritt && !st.fortschritt(i, e.gesamt, QStringLiteral("Abrechnung %1").arg(nr))) {
            e.abgebrochen = true;
            break;
        }
        QString fehler;
        if (!db.transaction()) fehler = QStringLiteral("Die Abrechnung %1 konnte nicht gelöscht werden.").arg(nr);
        for (const Schritt& schritt : schritte) {
            if (!fehler.isEmpty()) break;
            if (!s.abfragen().fuehreAus(QLatin1String(schritt.datei), {{QLatin1String(schritt.parameter), nr}}))
                fehler = QStringLiteral("Konnte Abfrage %1 nicht ausführen").arg(QLatin1String(schritt.datei));
        }
        if (fehler.isEmpty() && !db.commit())
            fehler = QStringLiteral("Die Abrechnung %1 konnte nicht gelöscht werden.").arg(nr);
        if (!fehler.isEmpty()) {
            db.rollback();
            s.dialogs().information(fehler);
            e.abgelehnt << QStringLiteral("Abrechnung %1: ").arg(nr) + fehler;
            return R::fehler(fehler);
        }
        e.erledigt << QStringLiteral("Abrechnung %1").arg(nr);
        if (s.abrechnungsNr() == nr) s.setzeAbrechnung(0);
    }
    if (st.fortschritt) st.fortschritt(e.gesamt, e.gesamt, QString());
    s.dialogs().information(e.abgebrochen ? StapelZusammenfassung(e, QStringLiteral("gelöscht"))
                                          : QStringLiteral("Fertig"));
    return R::wert(e);
}

}  // namespace payroll

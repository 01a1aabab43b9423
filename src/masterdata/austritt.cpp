#include "masterdata/austritt.h"

#include <QSqlQuery>

#include "masterdata/gueltigkeit.h"
#include "masterdata/meldegruende.h"
#include "masterdata/personal_regeln.h"
#include "session/logbuch.h"
#include "session/session.h"

namespace masterdata {

namespace {
using S = QString;
}

QString AustrittFrage() {
    return S("Es wird ein Austritt erstellt. Soll jetzt automatisch die Meldung zur SV (Abmeldung) generiert werden ?");
}

AustrittErgebnis TrageAustrittEin(session::Session& session, const GueltigkeitsSchluessel& schluessel,
                                  const std::optional<QDate>& austritt) {
    AustrittErgebnis r;
    QSqlDatabase db = session.lohn();
    std::optional<PersonalZeile> z = LadeGueltigkeit(db, schluessel, &r.fehler);
    if (!z) {
        if (r.fehler.isEmpty()) r.fehler = S("Der Datensatz wurde nicht gefunden.");
        return r;
    }
    if (!db.transaction()) {
        r.fehler = S("Konnte den Personal Datensatz nicht speichern.");
        return r;
    }
    auto zurueck = [&](const QString& text) {
        db.rollback();
        r.fehler = text;
        r.ereignisseGeschrieben = r.jahresmeldungUmgewandelt = false;
        return r;
    };
    z->setze(S("ausgetreten"), true);
    const QString mandant = QString::number(schluessel.Mandanten_Nr);
    const QString personal = QString::number(schluessel.Personal_Nr);
    const QString abmeldung = QString::number(meldegrund::Abmeldung);
    if (austritt) {
        z->setze(S("Austritt"), *austritt);
        const int m = austritt->month(), y = austritt->year();
        const QString ende = S("%1.%2.%3").arg(austritt->daysInMonth()).arg(m).arg(y);
        QSqlQuery q(db);
        q.prepare(S("SELECT rowid, Was_B FROM Datei_Ereigniss WHERE Personal_Nr = ? AND Mandanten_Nr = ? AND "
                    "Was_A = ? AND Status = ? ORDER BY rowid"));
        q.addBindValue(personal);
        q.addBindValue(mandant);
        q.addBindValue(QString::fromLatin1(session::kMeldungSV));
        q.addBindValue(QString::fromLatin1(session::kStatusOffen));
        if (!q.exec()) return zurueck(session::EreignisFehlerText());
        std::optional<qint64> jahresmeldung;
        bool abmeldungOffen = false;
        while (q.next()) {
            const QString grund = q.value(1).toString();
            if (grund == abmeldung) abmeldungOffen = true;
            if (!jahresmeldung && (grund == QString::number(meldegrund::Jahresmeldung) || grund == abmeldung))
                jahresmeldung = q.value(0).toLongLong();
        }
        if (m == 12 && jahresmeldung) {
            QSqlQuery u(db);
            u.prepare(S("UPDATE Datei_Ereigniss SET Was_B = ?, Monat = ?, Jahr = ?, ZumDatum = ? WHERE rowid = ?"));
            for (const QVariant& v : QVariantList{abmeldung, QString::number(m), QString::number(y), ende, *jahresmeldung})
                u.addBindValue(v);
            if (!u.exec()) return zurueck(session::EreignisFehlerText());
            r.jahresmeldungUmgewandelt = true;
        } else if (!abmeldungOffen) {
            const QString heute = session.heute().toString(QStringLiteral("dd.MM.yyyy"));
            const QVariantList zeilen[] = {
                {personal, mandant, austritt->toString(QStringLiteral("dd.MM.yyyy")), S("Personalstamm geändert"),
                 S("Austritt"), QString::fromLatin1(session::kStatusErledigt), QVariant(), QVariant(), QVariant()},
                {personal, mandant, heute, QString::fromLatin1(session::kMeldungSV), abmeldung,
                 QString::fromLatin1(session::kStatusOffen), QString::number(m), QString::number(y), ende}};
            for (const QVariantList& werte : zeilen) {
                QSqlQuery i(db);
                i.prepare(S("INSERT INTO Datei_Ereigniss (Personal_Nr, Mandanten_Nr, Datum, Was_A, Was_B, Status, "
                            "Monat, Jahr, ZumDatum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                for (const QVariant& v : werte) i.addBindValue(v);
                if (!i.exec()) return zurueck(session::EreignisFehlerText());
            }
            r.ereignisseGeschrieben = true;
        }
    }
    const SpeicherErgebnis pruefung = PruefeVorSpeichern(
        *z, SpeicherKontextFuer(db, schluessel.Mandanten_Nr, schluessel.Personal_Nr, session.heute()));
    if (!pruefung.speichern) return zurueck(pruefung.fehler);
    QString fehler;
    if (!SpeichereGueltigkeit(db, *z, schluessel, &fehler)) return zurueck(S("Fehler Datei Personal Datum Post: ") + fehler);
    if (!db.commit()) return zurueck(S("Konnte den Personal Datensatz nicht speichern."));
    r.gespeichert = true;
    return r;
}

QDate AbmeldedatumVorgabe(const std::optional<QDate>& eintritt, const std::optional<QDate>& austritt,
                          const QDate& heute) {
    if (austritt && austritt->isValid() && (!eintritt || !eintritt->isValid() || *austritt >= *eintritt)) return *austritt;
    return heute;
}

}  // namespace masterdata

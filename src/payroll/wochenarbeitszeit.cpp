#include "payroll/wochenarbeitszeit.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"

namespace payroll {

namespace {
using S = QString;
using core::Button;
using core::Decimal;
using core::MessageKind;
}  // namespace

QString PersonalNichtGespeichertText() {
    return S("Der Personaleintrag wurde auf der Seite Personaldaten noch nicht gespeichert. Bitte machen Sie das "
             "zuerst.");
}

QString KeinePersonalnummerText() {
    return S("Speichern nicht möglich, da im Personalstamm noch keine Personalnummer vergeben wurde");
}

std::vector<Planzeile> LadeWochenplan(const session::Session& s) {
    std::vector<Planzeile> zeilen;
    QSqlQuery q(s.lohn());
    q.prepare(S("SELECT rowid, * FROM datei_arbeitszeit WHERE mandanten_nr = ? AND personal_nr = ? ORDER BY rowid"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    if (!q.exec()) return zeilen;
    while (q.next()) {
        Planzeile z;
        z.rowid = q.value(0).toLongLong();
        z.tag_Nr = q.value(S("tag_Nr")).toString();
        for (int i = 0; i < 4; ++i) {
            z.paare.von[i] = q.value(S("von%1").arg(i + 1)).toString();
            z.paare.bis[i] = q.value(S("bis%1").arg(i + 1)).toString();
        }
        if (const auto d = db::row::readDecimal(q.value(S("summetagnr")), 4))
            z.summe = QString::fromStdString(d->stripTrailingZeros().toString(','));
        zeilen.push_back(z);
    }
    return zeilen;
}

social::Ergebnis<qint64> SpeicherePlanzeile(session::Session& s, const Planzeile& z, bool personalUngespeichert) {
    using E = social::Ergebnis<qint64>;
    if (personalUngespeichert) return E::fehler(PersonalNichtGespeichertText());
    if (s.mandantenNr() == 0 || s.personalNr() == 0) return E::fehler(KeinePersonalnummerText());
    QVariantList werte{s.personalNr(), s.mandantenNr(), z.tag_Nr};
    for (int i = 0; i < 4; ++i) werte << z.paare.von[i] << z.paare.bis[i];
    QSqlQuery q(s.lohn());
    if (z.rowid == 0) {
        q.prepare(S("INSERT INTO datei_arbeitszeit (personal_nr, mandanten_nr, tag_Nr, von1, bis1, von2, bis2, von3, "
                    "bis3, von4, bis4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    } else {
        q.prepare(S("UPDATE datei_arbeitszeit SET personal_nr = ?, mandanten_nr = ?, tag_Nr = ?, von1 = ?, bis1 = ?, "
                    "von2 = ?, bis2 = ?, von3 = ?, bis3 = ?, von4 = ?, bis4 = ? WHERE rowid = ?"));
        werte << z.rowid;
    }
    for (const QVariant& v : werte) q.addBindValue(v);
    if (!q.exec()) return E::fehler(q.lastError().text());
    return E::wert(z.rowid == 0 ? q.lastInsertId().toLongLong() : z.rowid);
}

social::Ergebnis<Wochenergebnis> BerechneWochenplan(session::Session& s) {
    using E = social::Ergebnis<Wochenergebnis>;
    if (!s.personal()) return E::fehler(S("Fehler: ") + KeinePersonalnummerText());
    db::Transaction tx(s.lohn());
    QString fehler;
    if (!tx.begin(&fehler)) return E::fehler(S("Fehler: ") + fehler);
    Wochenergebnis w;
    QSqlQuery u(s.lohn());
    u.prepare(S("UPDATE datei_arbeitszeit SET summetagnr = ?, anzahltage = CASE WHEN COALESCE(anzahltage, 0) = 0 "
                "THEN 1 ELSE anzahltage END WHERE rowid = ?"));
    for (const Planzeile& z : LadeWochenplan(s)) {
        const int minuten = Tagesminuten(z.paare);
        u.addBindValue(minuten);
        u.addBindValue(z.rowid);
        if (!u.exec()) return E::fehler(S("Fehler: ") + u.lastError().text());
        w.minuten += minuten;
        ++w.tage;
    }
    w.stunden = w.minuten == 0 ? Decimal(0)
                               : Decimal(w.minuten).divide(Decimal(std::max(w.tage, 1) * 60), 4,
                                                           core::RoundingMode::HalfEven);
    auto p = *s.personal();
    QSqlQuery q(s.lohn());
    q.prepare(S("UPDATE datei_personal_datum SET AverageArbeitszeit = ?, ArbeitstageProWoche = ? WHERE rowid = "
                "(SELECT rowid FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND "
                "AbrechnungsKey = ? ORDER BY rowid LIMIT 1)"));
    for (const QVariant& v : QVariantList{db::row::toVariant(std::optional<Decimal>(w.stunden)), w.tage,
                                          p.Mandanten_Nr.value_or(0), p.Personal_Nr.value_or(0),
                                          p.AbrechnungsKey.value_or(QString())})
        q.addBindValue(v);
    if (!q.exec()) return E::fehler(S("Fehler: ") + q.lastError().text());
    if (q.numRowsAffected() != 1) return E::fehler(S("Fehler: Der Personalstamm wurde nicht gefunden."));
    if (!tx.commit(&fehler)) return E::fehler(S("Fehler: ") + fehler);
    p.AverageArbeitszeit = w.stunden;
    p.ArbeitstageProWoche = w.tage;
    s.ersetzePersonal(p);
    return E::wert(w);
}

social::Ergebnis<Wochenergebnis> FuegeWochentageHinzu(session::Session& s, const std::vector<int>& wochentage,
                                                     const QString& von, const QString& bis) {
    const auto vorhanden = LadeWochenplan(s);
    for (int t = 1; t <= 7; ++t) {
        if (std::find(wochentage.begin(), wochentage.end(), t) == wochentage.end()) continue;
        const QString text = WochentagText(QDate(2024, 1, t));  // 1.1.2024 is a Monday
        if (std::any_of(vorhanden.begin(), vorhanden.end(), [&](const Planzeile& z) { return z.tag_Nr == text; }))
            continue;
        Planzeile z;
        z.tag_Nr = text;
        z.paare.von[0] = von;
        z.paare.bis[0] = bis;
        (void)SpeicherePlanzeile(s, z, false);  // a failing row leaves the others
    }
    return BerechneWochenplan(s);
}

bool LoescheWochentag(session::Session& s, qint64 rowid) {
    QSqlQuery q(s.lohn());
    q.prepare(S("SELECT tag_Nr FROM datei_arbeitszeit WHERE rowid = ? AND mandanten_nr = ? AND personal_nr = ?"));
    q.addBindValue(rowid);
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    if (!q.exec() || !q.next()) return false;
    if (s.dialogs().ask(MessageKind::Warning,
                        S("Soll der Eintrag ") + q.value(0).toString() + S(" wirklich gelöscht werden ?"),
                        {Button::Yes, Button::No}, Button::No) != Button::Yes)
        return false;
    QSqlQuery d(s.lohn());
    d.prepare(S("DELETE FROM datei_arbeitszeit WHERE rowid = ?"));
    d.addBindValue(rowid);
    return d.exec();
}

bool LoescheWochenplan(session::Session& s) {
    if (s.dialogs().ask(MessageKind::Confirmation, S("Sollen alle Zeiten dieses Arbeitnehmers gelöscht werden?"),
                        {Button::Yes, Button::No}, Button::Yes) == Button::No)
        return false;
    const qint64 personal = s.personal() ? s.personal()->Personal_Nr.value_or(0) : s.personalNr();
    const qint64 mandant = s.personal() ? s.personal()->Mandanten_Nr.value_or(0) : s.mandantenNr();
    if (!s.abfragen().fuehreAus(S("deletezeitenan.sql"),
                                {{S("ParamPersonalNr"), personal}, {S("ParamMandantenNr"), mandant}})) {
        s.dialogs().information(S("deletezeitenan.sql fehlerhaft"));
        return false;
    }
    return true;
}

}  // namespace payroll

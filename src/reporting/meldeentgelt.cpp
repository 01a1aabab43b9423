#include "reporting/meldeentgelt.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/rowvalue.h"
#include "reporting/meldesummen.h"
#include "session/session.h"

namespace reporting {

using core::Decimal;
using core::RoundingMode;
using social::Ergebnis;
using social::Status;

namespace {

struct Seiten {
    Decimal AN, AG, G;
};

Ergebnis<Seiten> seiten(session::Session& s, int jahr, int von, int bis, const QDate& S) {
    if (von > bis) return Ergebnis<Seiten>::wert({});
    const auto r = SummenJeLohnart(s, QLatin1String(kAbfrageSVNachweis), jahr, von, bis, S);
    if (!r) return r.weiter<Seiten>();
    auto summe = [&](std::initializer_list<int> lohnarten) {
        Decimal x;
        for (int l : lohnarten)
            if (const auto i = r->find(l); i != r->end()) x = x + i->second;
        return x;
    };
    return Ergebnis<Seiten>::wert({summe({39902, 91012, 92112, 99940}), summe({91014, 92114, 99942}), summe({90004})});
}

// The number of payroll months of S..E with the transition-zone status.
Ergebnis<int> monate(session::Session& s, int jahr, int von, int bis, const QString& status) {
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_Datei_SVNachweis_Kennzeichen.TXT"),
                                    {{QStringLiteral("ParameterMandantenNummer"), s.mandant()->Mandanten_Nr.value_or(0)},
                                     {QStringLiteral("ParameterPersonalNummer"), s.personal()->Personal_Nr.value_or(0)},
                                     {QStringLiteral("ParameterAbrechnungsJahr"), jahr},
                                     {QStringLiteral("ParameterVonMonat"), von},
                                     {QStringLiteral("ParameterBisMonat"), bis},
                                     {QStringLiteral("ParameterVonDatum"), QDateTime(QDate(2019, 7, 1), QTime(0, 0))},
                                     {QStringLiteral("ParameterStatus"), status}},
                                    &fehler);
    if (!q) return Ergebnis<int>::fehler(QStringLiteral("Fehler : ") + fehler.text());
    int n = 0;
    while (q->next()) ++n;
    return Ergebnis<int>::wert(n);
}

Decimal euro(const Decimal& x) { return x.setScale(0, RoundingMode::HalfEven); }

// Runs a query file of the accident-insurance lists and copies its rows into `tabelle`.
Ergebnis<int> fuelle(session::Session& s, const QString& datei, const QString& tabelle, const QStringList& spalten,
                     const QDate& S, const QDate& E) {
    using R = Ergebnis<int>;
    if (!s.mandant()) return R::fehler(session::KeinStandText(session::Bestand::Firma, S));
    if (!s.personal()) return R::fehler(session::KeinStandText(session::Bestand::Personal, S));
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(datei,
                                    {{QStringLiteral("ParameterAbrechnungsJahr"), E.year()},
                                     {QStringLiteral("ParameterPersonalNummer"), s.personal()->Personal_Nr.value_or(0)},
                                     {QStringLiteral("ParameterMandantenKey"), s.mandant()->MandantenKey.value_or(QString())},
                                     {QStringLiteral("ParameterVonMonat"), S.month()},
                                     {QStringLiteral("ParameterBisMonat"), E.month()},
                                     {QStringLiteral("ParameterVonDatum"), QDateTime(S, QTime(0, 0))}},
                                    &fehler);
    if (!q) return R::fehler(QStringLiteral("Abfrage ") + fehler.text());
    QSqlDatabase db = s.lohn();
    if (!db.transaction()) return R::fehler(db.lastError().text());
    QSqlQuery leeren(db);
    QStringList platz;
    for (int i = 0; i < spalten.size(); ++i) platz << QStringLiteral("?");
    QSqlQuery einfuegen(db);
    // Table and column names are fixed here, never from input.
    bool ok = leeren.exec(QStringLiteral("DELETE FROM ") + tabelle) &&
              einfuegen.prepare(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + spalten.join(QLatin1Char(',')) +
                                QStringLiteral(") VALUES (") + platz.join(QLatin1Char(',')) + QLatin1Char(')'));
    int n = 0;
    while (ok && q->next()) {
        for (const QString& sp : spalten) einfuegen.addBindValue(q->value(sp));
        ok = einfuegen.exec();
        ++n;
    }
    if (!ok) {
        const QString text = einfuegen.lastError().isValid() ? einfuegen.lastError().text() : leeren.lastError().text();
        db.rollback();
        return R::fehler(QStringLiteral("Fehler : ") + text);
    }
    if (!db.commit()) return R::fehler(db.lastError().text());
    return R::wert(n);
}

}  // namespace

Ergebnis<Meldeentgelt> ErmittleMeldeentgelt(session::Session& s, const QDate& S, const QDate& E, bool midijob) {
    using R = Ergebnis<Meldeentgelt>;
    if (!s.mandant()) return R::fehler(session::KeinStandText(session::Bestand::Firma, S));
    if (!s.personal()) return R::fehler(session::KeinStandText(session::Bestand::Personal, S));
    const int Y = S.year(), M1 = S.month(), M2 = E.month();
    const auto alle = seiten(s, Y, M1, M2, S);
    if (!alle) return alle.weiter<Meldeentgelt>();
    Decimal B = alle->AN, R_ = Y < 2019 ? alle->AN : alle->AG, G, A;
    if (Y >= 2020) G = alle->G;
    Meldeentgelt e;
    e.midijob = midijob;
    const auto innen = monate(s, Y, M1, M2, QStringLiteral("10"));
    if (!innen) return innen.weiter<Meldeentgelt>();
    if (Y == 2022) {
        const auto bisSeptember = seiten(s, Y, M1, std::min(M2, 9), S);
        if (!bisSeptember) return bisSeptember.weiter<Meldeentgelt>();
        const auto abOktober = seiten(s, Y, std::max(M1, 10), M2, S);
        if (!abOktober) return abOktober.weiter<Meldeentgelt>();
        A = bisSeptember->AN + abOktober->AG;
    } else if (Y >= 2023) {
        A = alle->AG;
        if (*innen > 0) e.midijob = true;
    }
    const auto aussen = monate(s, Y, M1, M2, QStringLiteral("11"));
    if (!aussen) return aussen.weiter<Meldeentgelt>();
    const auto ohne = monate(s, Y, M1, M2, QString());
    if (!ohne) return ohne.weiter<Meldeentgelt>();
    const bool drin = *innen > 0;
    const bool draussen = *innen == 0 || *aussen > 0 || *ohne > 0;
    if (!drin) {
        e.Kennzeichen = QStringLiteral("0");
        e.KennzeichenText = QStringLiteral("Kein Arbeitsentgelt innerhalb des Übergangsbereichs");
    } else if (!draussen) {
        e.Kennzeichen = QStringLiteral("1");
        e.KennzeichenText = QStringLiteral("Arbeitsentgelt durchgehend innerhalb des Übergangsbereichs");
    } else {
        e.Kennzeichen = QStringLiteral("2");
        e.KennzeichenText = QStringLiteral("Arbeitsentgelt innerhalb als auch außerhalb des Übergangsbereichs");
    }
    G = euro(G);
    A = euro(A);
    B = euro(B);
    R_ = euro(R_);
    if (e.midijob) {
        R_ = G;
        B = A;
    }
    if (B.isZero()) B = G;
    e.BruttoBetrag = B;
    e.BruttoRV = R_;
    e.BruttoBetragAG = A;
    return R::wert(e);
}

Status SchreibeMeldeentgelt(QSqlDatabase db, const Meldeentgelt& e) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM datei_meldungsv")) || !q.next())
        return Status::fehler(QStringLiteral("Fehler : ") + q.lastError().text());
    const bool leer = q.value(0).toInt() == 0;
    q.finish();
    q.prepare(leer ? QStringLiteral("INSERT INTO datei_meldungsv (BruttoBetrag, BruttoRV, BruttoBetragAG, Kennzeichen) "
                                    "VALUES (?, ?, ?, ?)")
                   : QStringLiteral("UPDATE datei_meldungsv SET BruttoBetrag = ?, BruttoRV = ?, BruttoBetragAG = ?, "
                                    "Kennzeichen = ?"));
    for (const Decimal& d : {e.BruttoBetrag, e.BruttoRV, e.BruttoBetragAG})
        q.addBindValue(db::row::toVariant(std::optional<Decimal>(d)));
    q.addBindValue(e.Kennzeichen);
    if (!q.exec()) return Status::fehler(QStringLiteral("Fehler : ") + q.lastError().text());
    return social::erledigt();
}

Ergebnis<int> FuelleUVEntgelte(session::Session& s, const QDate& S, const QDate& E) {
    const auto n = fuelle(s, QStringLiteral("entgeltliste_an_jahr.sql"), QStringLiteral("tempsv"),
                          {QStringLiteral("Lohnart_Nr"), QStringLiteral("Nachname"), QStringLiteral("Mandanten_Nr"),
                           QStringLiteral("MitgliesnummerBBG"), QStringLiteral("BetriebsnummerBBG"),
                           QStringLiteral("Personal_Nr"), QStringLiteral("Brutto"), QStringLiteral("UVEntgelt"),
                           QStringLiteral("Vorname"), QStringLiteral("BetriebsnummerGTS"), QStringLiteral("Ruvezadezidir")},
                          S, E);
    if (!n) return n;
    // The accident insurer's maximum annual earnings cap the pay; a company
    // without one entered caps nothing.
    if (s.mandant()->JAV) {
        QSqlQuery q(s.lohn());
        q.prepare(QStringLiteral("UPDATE tempsv SET UVEntgelt = ? WHERE Brutto > ?"));
        q.addBindValue(db::row::toVariant(s.mandant()->JAV));
        q.addBindValue(db::row::toVariant(s.mandant()->JAV));
        if (!q.exec()) return Ergebnis<int>::fehler(QStringLiteral("Fehler : ") + q.lastError().text());
    }
    return n;
}

Ergebnis<int> FuelleArbeitsstunden(session::Session& s, const QDate& S, const QDate& E) {
    return fuelle(s, QStringLiteral("arbeitsstundenliste_an_jahr.sql"), QStringLiteral("TempArbeitsstunden"),
                  {QStringLiteral("Nachname"), QStringLiteral("Mandanten_Nr"), QStringLiteral("MitgliesnummerBBG"),
                   QStringLiteral("BetriebsnummerBBG"), QStringLiteral("Personal_Nr"), QStringLiteral("Arbeitsstunden"),
                   QStringLiteral("Vorname"), QStringLiteral("Ruvezadezidir")},
                  S, E);
}

}  // namespace reporting

#include "reporting/lauf.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include "core/text.h"
#include "db/fehlertexte.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "social/sv_lauf.h"

namespace reporting {

using core::Decimal;
using core::RoundingMode;

namespace {

using E = Ergebnis<Nachweisergebnis>;

const QString kLoeschen = QStringLiteral("delete_bnw.sql");

Decimal d(const char* t) { return Decimal::of(t); }
Decimal cent(const Decimal& x) { return x.setScale(2, RoundingMode::HalfEven); }

struct Gruppe {
    Feld feld;
    const char* datei;   // query group
    const char* muster;  // ParameterSVGruppe, or nullptr
    const char* label;   // protocol label
};

// The 22 sums of a regular fund, in the order they are queried.
constexpr Gruppe kKassengruppen[] = {
    {Feld::KV_100, "KV", "1___", "KV 1000 "}, {Feld::KV_200, "KV", "2___", "KV 2000 "},
    {Feld::KV_300, "KV", "3___", "KV 3000 "}, {Feld::KV_400, "KV", "4___", "KV 4000 "},
    {Feld::KV_500, "KV", "5___", "KV 5000 "}, {Feld::KV_600, "KV", "6___", "KV 6000 "},
    {Feld::RV_010, "RV", "_1__", "RV 0100 "}, {Feld::RV_020, "RV", "_2__", "RV 0200 "},
    {Feld::RV_030, "RV", "_3__", "RV 0300 "}, {Feld::RV_040, "RV", "_4__", "RV 0400 "},
    {Feld::RV_050, "RV", "_5__", "RV 0500 "}, {Feld::RV_060, "RV", "_6__", "RV 0600 "},
    {Feld::AV_001, "AV", "__1_", "AV 0010 "}, {Feld::AV_002, "AV", "__2_", "AV 0020 "},
    {Feld::PV_006, "PV", nullptr, "PV 0001 "}, {Feld::ZBP, "ZBP", nullptr, "ZBP "},
    {Feld::U1_000, "U1", nullptr, "U1      "}, {Feld::U2_009, "U2", nullptr, "U2      "},
    {Feld::UI_0050, "UI", nullptr, "Insg.Uml"}, {Feld::Fw_KV, "FW_KV", nullptr, "FW KV   "},
    {Feld::ZBF, "ZBF", nullptr, "ZBF "},       {Feld::Fw_PV, "FW_PV", nullptr, "FW PV   "},
};

// The nine sums of the mini-job office.
constexpr Gruppe kMinijobgruppen[] = {
    {Feld::KV_600, "KV", "6___", "KV 6000 "}, {Feld::RV_010, "RV", "_1__", "RV 0100 "},
    {Feld::RV_020, "RV", "_2__", "RV 0200 "}, {Feld::RV_050, "RV", "_5__", "RV 0500 "},
    {Feld::RV_060, "RV", "_6__", "RV 0600 "}, {Feld::U1_000, "U1", nullptr, "U1      "},
    {Feld::U2_009, "U2", nullptr, "U2      "}, {Feld::UI_0050, "UI", nullptr, "Insg.Um "},
    {Feld::plst, "LST", nullptr, "pLSt    "},
};

struct Verrechnungstext {
    Feld feld;
    const char* geschaetzt;
    const char* alt;
    const char* ergebnis;
};

// The settlement lines of a regular fund; Gesamtsumme stands between UI and Fw_KV.
constexpr Verrechnungstext kKassenVerrechnung[] = {
    {Feld::KV_100, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 1000 "},
    {Feld::KV_200, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 2000 "},
    {Feld::KV_300, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 3000 "},
    {Feld::KV_400, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 4000 "},
    {Feld::KV_500, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 5000 "},
    {Feld::KV_600, "Ihr geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 6000 "},
    {Feld::ZBP, "Ihr geschätzter ZBP Wert  ", "Alter ZBP Wert             +", "= ZBP "},
    {Feld::PV_006, "Ihr geschätzter PV Wert  ", "Alter PV Wert             +", "= PV 0001 "},
    {Feld::RV_010, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0100 "},
    {Feld::RV_020, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0200 "},
    {Feld::RV_030, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0300 "},
    {Feld::RV_040, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0400 "},
    {Feld::RV_050, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0500 "},
    {Feld::RV_060, "Ihr geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0600 "},
    {Feld::AV_001, "Ihr geschätzter AV Wert  ", "Alter AV Wert             +", "= AV 0010 "},
    {Feld::AV_002, "Ihr geschätzter AV Wert  ", "Alter AV Wert             +", "= AV 0020 "},
    {Feld::U1_000, "Ihr geschätzter UV Wert  ", "Alter UV Wert             +", "= U1      "},
    {Feld::U2_009, "Ihr geschätzter UV Wert  ", "Alter UV Wert             +", "= U2      "},
    {Feld::UI_0050, "Ihr geschätzter Ins.Geld ", "Alte  Insg.Umlage         +", "= Insg.Um "},
};
constexpr Verrechnungstext kKassenVerrechnungFw[] = {
    {Feld::Fw_KV, "Ihr geschätzter    Wert  ", "Alter Wert                +", "= FW KV   "},
    {Feld::ZBF, "Ihr geschätzter    Wert  ", "Alter Wert                +", "= ZBF   "},
    {Feld::Fw_PV, "Ihr geschätzter    Wert  ", "Alter Wert                +", "= FW PV   "},
};

constexpr Verrechnungstext kMinijobVerrechnung[] = {
    {Feld::KV_600, "Neuer geschätzter KV Wert  ", "Alter KV Wert             +", "= KV 6000 "},
    {Feld::RV_010, "Neuer geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0100 "},
    {Feld::RV_020, "Neuer geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0200 "},
    {Feld::RV_050, "Neuer geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0500 "},
    {Feld::RV_060, "Neuer geschätzter RV Wert  ", "Alter RV Wert             +", "= RV 0600 "},
    {Feld::U1_000, "Neuer geschätzter U1 Wert  ", "Alter U1 Wert             +", "= U1      "},
    {Feld::U2_009, "Neuer geschätzter U2 Wert  ", "Alter U2 Wert             +", "= U2      "},
    {Feld::UI_0050, "Neuer geschätzter UI Wert  ", "Alter Insgeld-Wert        +", "= Insg.Um "},
    {Feld::plst, "Neuer geschätzter pLSt Wert", "Alter pLSt Wert           +", "= pLSt    "},
};

QString L(const char* t) { return QString::fromUtf8(t); }
QString striche(int n) { return QString(n, QLatin1Char('-')); }

bool istJanuar2009(int jahr, int monat) { return jahr == 2009 && monat == 1; }

// What every run shares.
struct Lauf {
    session::Session& s;
    const Nachweisauftrag& a;
    const Nachweisumgebung& u;
    Nachweisergebnis e;
    int M = 0, Y = 0, SM = 0, SY = 0;
    Decimal erstattung;
    QSqlRecord kasse;  // the fund's version in force at the period start
    QString jahrSuffix;

    QStringList& p() { return e.protokoll; }
    QSqlDatabase db() const { return s.lohn(); }
    QString text(const char* spalte) const { return kasse.value(QLatin1String(spalte)).toString(); }
    std::optional<Decimal> satz(const char* spalte) const {
        return db::row::readDecimal(kasse.value(QLatin1String(spalte)), -1);
    }

    Lauf(session::Session& s, const Nachweisauftrag& a, const Nachweisumgebung& u) : s(s), a(a), u(u) {}

    // Steps 1 to 4 of both runs: protocol head, months, the refund.
    Status beginne() {
        const auto r = LiesErstattung(a.erstattung);
        if (!r) return Status::fehler(r.fehler());
        erstattung = *r;
        p() << striche(20) << QStringLiteral("Berechnungsprotokoll") << striche(20) << QString();
        jahrSuffix = a.jahresNachweis ? QStringLiteral("_jahr") : QString();
        M = a.von.month();
        Y = a.von.year();
        SM = M;
        SY = Y;
        if (Y >= 2006) Vormonat(SM, SY);
        if (a.schonErstellt || a.sonderfallKorrektur) {
            SM = M;
            SY = Y;
        }
        e.jahr = Y;
        e.monat = M;
        e.summenJahr = SY;
        e.summenMonat = SM;
        return erledigt();
    }

    Status sucheKasse() {
        const auto zeile = KasseAm(s, a.kasse, a.von);
        if (!zeile) return Status::fehler(zeile.fehler());
        if (!*zeile) return Status::fehler(session::KeinStandText(session::Bestand::Krankenkasse, a.von));
        kasse = **zeile;
        return erledigt();
    }

    void protokollKopf(const char* letzteAktion) {
        s.log().add(L(letzteAktion));
        p() << QStringLiteral("Krankenkasse: ") + QString::number(a.kasse) << text("Krankenkassen_Name1")
            << text("Krankenkassen_Name2") << text("Krankenkassen_Ort");
        p() << QString() << QStringLiteral("Mandant: ") + QString::number(a.mandant) << QString();
        p() << (a.schonErstellt ? QStringLiteral("Zeitraum: ") : QStringLiteral("Zeitraum für Schätzung der Beträge: ")) +
                   QString::number(SM) + QLatin1Char('/') + QString::number(SY);
        p() << QString() << striche(18) << QStringLiteral("Ermittelte Beträge") << striche(18);
    }

    // One group sum; an empty result is 0.
    Ergebnis<Decimal> summe(const Gruppe& g) {
        const QString datei = Gruppendatei(QString::fromLatin1(g.datei), a.jahresNachweis);
        db::AbfrageParameterListe par{{QStringLiteral("ParameterMandantenNr"), a.mandant},
                                      {QStringLiteral("ParameterKrankenkassenNr"), a.kasse},
                                      {QStringLiteral("ParameterAbrechnungsJahr"), SY}};
        if (g.muster) par.push_back({QStringLiteral("ParameterSVGruppe"), QString::fromLatin1(g.muster)});
        if (!a.jahresNachweis) par.push_back({QStringLiteral("ParameterAbrechnungsMonat"), SM});
        const auto q = s.abfragen().fuehreAus(datei, par);
        if (!q) return Ergebnis<Decimal>::fehler(QStringLiteral("Abfrage ") + datei + QStringLiteral(" fehlerhaft"));
        QSqlQuery z = *q;
        if (!z.next()) return Ergebnis<Decimal>::wert(Decimal::ofUnscaled(0, 2));
        const QVariant v = z.record().value(QStringLiteral("Betrag"));
        if (v.isNull() || v.toString().isEmpty()) return Ergebnis<Decimal>::wert(Decimal::ofUnscaled(0, 2));
        const auto betrag = db::row::readDecimal(v, 2);
        if (!betrag) return Ergebnis<Decimal>::fehler(QStringLiteral("Fehler in der Auswertung von QueryBNW"));
        return Ergebnis<Decimal>::wert(*betrag);
    }

    Kopf kopf() const {
        Kopf k;
        k.Mandanten_Nr = a.mandant;
        k.Krankenkassen_Nr = a.kasse;
        k.KrankenkassenKey = text("KrankenkassenKey");
        k.Datum = DatumText(SM, SY);
        if (a.jahresNachweis) {
            k.vonDatum = QDate(SY, 1, 1);
            k.bisDatum = QDate(SY, 12, 31);
        } else {
            k.vonDatum = a.von;
            k.bisDatum = a.bis;
        }
        k.Betriebsnummer = text("Betriebsnummer");
        if (const auto& m = s.mandant()) {
            k.OstWest = m->OstWest.value_or(QString());
            k.Steuernummer = m->Steuernummer.value_or(QString());
        }
        k.BS_erh = satz("KV_erhoehter_Beitrag");
        if (Y >= 2015) {
            k.BS_all = d("14.6");
            k.BS_erm = d("14.0");
        } else {
            k.BS_all = satz("KV_allgemeiner_Beitrag");
        }
        return k;
    }

    // One transaction around a step's writes.
    Status schreibe(const std::function<Status()>& schritt) {
        db::Transaction t(db());
        QString fehler;
        if (!t.begin(&fehler)) return Status::fehler(QStringLiteral("Fehler beim Speichern der Daten des Beitragsnachweis: ") + fehler);
        if (Status st = schritt(); !st) return Status::fehler(QStringLiteral("Fehler beim Speichern der Daten des Beitragsnachweis: ") + st.fehler());
        if (!t.commit(&fehler)) return Status::fehler(QStringLiteral("Fehler beim Speichern der Daten des Beitragsnachweis: ") + fehler);
        return erledigt();
    }

    Status loescheAltes() {
        const auto q = s.abfragen().fuehreAus(kLoeschen, {{QStringLiteral("ParameterMandant"), a.mandant},
                                                          {QStringLiteral("ParameterKrankenkasse"), a.kasse},
                                                          {QStringLiteral("ParameterMonat"), M},
                                                          {QStringLiteral("ParameterJahr"), Y}});
        if (!q) return Status::fehler(QStringLiteral("Abfrage delete_bnw.sql fehlerhaft"));
        return erledigt();
    }

    Status verlauf(const QString& typ, const Nachweiszeile& z, bool mitBetrag = true, bool mitLfz = true) {
        return SchreibeVerlauf(db(), {typ, Y, M, z, mitBetrag, mitLfz});
    }

    // The pending transfer (6.104 and 6.112): only for a positive payment. A
    // failure is reported and the run goes on.
    void ueberweise(const Nachweiszeile& z, bool minijob) {
        if (!a.ueberweisung || z.b.Betrag.signum() <= 0) return;
        s.GeheZuMandantPersonal(QDateTime(QDate(Y, M, 1), QTime(0, 0)));
        const auto& m = s.mandant();
        Ueberweisung t;
        t.mandant = a.mandant;
        t.kasse = a.kasse;
        t.jahr = Y;
        t.monat = M;
        t.betrag = z.b.Betrag;
        t.Bankverbindung = text("Krankenkassen_Bank");
        t.Empfaenger = text("Krankenkassen_Name1");
        t.Kontonummer = text("Krankenkassen_Konto_Nr");
        t.BLZ = text("Krankenkassen_BLZ");
        t.Verwendung1 = QStringLiteral("BNW ") + DatumText(M, Y) + QStringLiteral(" BN KK ") + text("Betriebsnummer");
        const QString firmaBN = m ? m->Betriebsnummer.value_or(QString()) : QString();
        t.Verwendung2 = minijob && !text("Ansprechpartner").isEmpty() ? text("Ansprechpartner")
                                                                     : QStringLiteral("BN Firma ") + firmaBN;
        if (m) UebernimmFirma(t, *m);
        if (const Status st = SchreibeUeberweisung(db(), t); !st)
            s.dialogs().information(QStringLiteral("Die Überweisung an die Krankenkasse konnte nicht gespeichert werden: ") +
                                    st.fehler());
        else
            e.ueberwiesen = true;
    }

    // The protocol file in the working folder "bnwd"; opened when asked.
    void protokollDatei(bool immerSchreiben) {
        if (!immerSchreiben && !a.protokollOeffnen) return;
        const QString datei = s.installation().workingFolder(QStringLiteral("bnwd")) + QStringLiteral("/bnwprotokoll.txt");
        QDir().mkpath(QFileInfo(datei).absolutePath());
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            db::ZeigeFehlergrund(s.abfragen(), s.dialogs(), QStringLiteral("61"));
            return;
        }
        QTextStream out(&f);
        for (const QString& z : e.protokoll) out << z << '\n';
        f.close();
        e.protokollDatei = datei;
        if (a.protokollOeffnen && u.zeigeTextdatei) u.zeigeTextdatei(datei);
    }
};

QString datumsText(int monat, int jahr) { return QStringLiteral("01.") + DatumText(monat, jahr); }

}  // namespace

QString Gruppendatei(const QString& gruppe, bool jahr) {
    return QStringLiteral("SQL_Datei_Beitragsnachweis_") + gruppe + QStringLiteral("_EURO") +
           (jahr ? QStringLiteral("_jahr") : QString()) + QStringLiteral(".TXT");
}

Decimal Sechstel(const Decimal& januar) { return januar.divide(Decimal(6), 2, RoundingMode::Down); }

// --- Regular fund -------------------------------------------------------------

Ergebnis<Nachweisergebnis> BeitragsnachweisKasse(session::Session& session, const Nachweisauftrag& auftrag,
                                                const Nachweisumgebung& umgebung) {
    Lauf l(session, auftrag, umgebung);
    if (Status st = l.beginne(); !st) return E::fehler(st.fehler());
    session.GeheZuMandantPersonal(QDateTime(auftrag.von, QTime(0, 0)));
    if (Status st = l.sucheKasse(); !st) return E::fehler(st.fehler());
    l.protokollKopf("Gehe alle Abrechnungen durch und addiere die Beiträge...");

    Betraege summen;
    for (const Gruppe& g : kKassengruppen) {
        const auto r = l.summe(g);
        if (!r) return E::fehler(r.fehler());
        summen[g.feld] = *r;
        l.p() << QString::fromLatin1(g.label) + Zahl(*r);
    }
    summen.Lohnfortzahlung = l.erstattung;
    l.p() << QStringLiteral("AAG     ") + Zahl(l.erstattung);
    const int Y = l.Y, M = l.M;
    // Before 2015 the additional contribution was part of the general rate.
    if (Y < 2015) {
        summen[Feld::KV_100] += summen[Feld::ZBP];
        summen[Feld::Fw_KV] += summen[Feld::ZBF];
    }
    auto gesamt = [Y](const Betraege& b) {
        Decimal t;
        for (Feld f : {Feld::KV_100, Feld::KV_200, Feld::KV_300, Feld::KV_400, Feld::KV_500, Feld::KV_600, Feld::PV_006,
                       Feld::RV_010, Feld::RV_020, Feld::RV_030, Feld::RV_040, Feld::RV_050, Feld::RV_060, Feld::AV_001,
                       Feld::AV_002, Feld::U1_000, Feld::U2_009, Feld::UI_0050})
            t += b[f];
        if (Y >= 2015) t += b[Feld::ZBP];
        return cent(t);
    };
    auto zahlbetrag = [Y](const Betraege& b) {
        Decimal t = b.Gesamtsumme + b[Feld::Fw_KV] + b[Feld::Fw_PV] + b[Feld::Fw_AV] + b[Feld::Fw_RV] - b.Lohnfortzahlung;
        if (Y >= 2015) t += b[Feld::ZBF];
        return cent(t);
    };
    // January 2009: the insolvency levy from the pension amount (0.1 % of pay at 19.9 %).
    if (istJanuar2009(Y, M) && !auftrag.schonErstellt)
        summen[Feld::UI_0050] = core::AbschneidenCent((summen[Feld::RV_010] * d("0.1")).divide(d("19.9"), 10, RoundingMode::Down));
    summen.Gesamtsumme = gesamt(summen);
    summen.Betrag = zahlbetrag(summen);
    l.p() << QStringLiteral("Gesamts.") + Zahl(summen.Gesamtsumme) << QStringLiteral("Zahlbet. ") + Zahl(summen.Betrag)
          << striche(37);

    Nachweiszeile zeile{l.kopf(), summen};
    zeile.kopf.ZBSatz = l.satz("Zusatzbeitrag");
    if (Status st = l.schreibe([&] {
            if (auftrag.schonErstellt)
                if (Status s = l.loescheAltes(); !s) return s;
            if (Status s = SchreibeNachweis(l.db(), zeile); !s) return s;
            return SchreibeLaufend(l.db(), zeile, l.SY, l.SM, false);
        });
        !st)
        return E::fehler(st.fehler());

    if (auftrag.schonErstellt) {
        l.p() << QStringLiteral("Beitragsnachweis wurde ohne Schätzung berechnet.");
        if (LiesVerlauf(l.db(), auftrag.mandant, auftrag.kasse, Y, M, kTypBNW))
            l.p() << QStringLiteral("Alten schon erstellten Beitragsnachweis gefunden. Ändere den Beitragsnachweis.");
        if (Status st = l.schreibe([&] { return l.verlauf(kTypBNW, zeile); }); !st) return E::fehler(st.fehler());
    } else {
        Schaetzvorgabe v{false, false, datumsText(M, Y), datumsText(l.SM, l.SY)};
        Nachweiszeile schaetzung = zeile;
        if (!umgebung.schaetzen || !umgebung.schaetzen(schaetzung, v))
            return E::fehler(QStringLiteral("Der Vorgang wurde abgebrochen."));
        const Betraege geschaetzt = schaetzung.b;
        l.p() << QStringLiteral("Der Beitragsnachweis wird durch Schätzung berechnet.") << QString() << striche(18)
              << QStringLiteral("Geschätzte Beträge") << striche(18);
        for (const Gruppe& g : kKassengruppen) l.p() << QString::fromLatin1(g.label) + Zahl(geschaetzt[g.feld]);
        l.p() << QStringLiteral("Gesamts.") + Zahl(geschaetzt.Gesamtsumme) << QStringLiteral("Zahlbet.") + Zahl(geschaetzt.Betrag);
        int VM = l.SM, VY = l.SY;
        if (auftrag.sonderfallKorrektur && Y >= 2006) Vormonat(VM, VY);
        const auto P = LiesVerlauf(l.db(), auftrag.mandant, auftrag.kasse, VY, VM, kTypGeschaetzt, true);
        std::optional<Betraege> differenz;
        if (P) {
            l.p() << QString() << striche(24) << QStringLiteral("Neue Beträge für den BNW") << striche(24);
            Betraege diff;
            if (!istJanuar2009(Y, M)) {
                auto verrechne = [&](const Verrechnungstext& t, Decimal& feld, const Decimal& summe, const Decimal& alt,
                                     Decimal& unterschied) {
                    unterschied = summe - alt;
                    l.p() << L(t.geschaetzt) + Zahl(feld) << L(t.alt) + Zahl(summe)
                          << QStringLiteral("zu verrechnen mit Vormonat-") + Zahl(alt);
                    feld = cent(feld + unterschied);
                    l.p() << L(t.ergebnis) + Zahl(feld) << striche(61);
                };
                for (const auto& t : kKassenVerrechnung)
                    verrechne(t, schaetzung.b[t.feld], summen[t.feld], (*P)[t.feld], diff[t.feld]);
                const Verrechnungstext ges{Feld::plst, "Ihr geschätzter    Wert  ", "Alter Wert                +", "= Gesamts."};
                verrechne(ges, schaetzung.b.Gesamtsumme, summen.Gesamtsumme, P->Gesamtsumme, diff.Gesamtsumme);
                for (const auto& t : kKassenVerrechnungFw)
                    verrechne(t, schaetzung.b[t.feld], summen[t.feld], (*P)[t.feld], diff[t.feld]);
                for (Feld f : {Feld::Fw_RV, Feld::Fw_AV}) {
                    diff[f] = summen[f] - (*P)[f];
                    schaetzung.b[f] = cent(schaetzung.b[f] + diff[f]);
                }
            }
            schaetzung.b.Betrag = zahlbetrag(schaetzung.b);
            l.p() << QStringLiteral("Zahlbetrag") + Zahl(schaetzung.b.Betrag) << striche(61);
            differenz = diff;
        }
        if (Status st = l.schreibe([&] {
                if (Status s = l.loescheAltes(); !s) return s;
                if (Status s = SchreibeNachweis(l.db(), schaetzung); !s) return s;
                if (differenz) {
                    Nachweiszeile dz{schaetzung.kopf, *differenz};
                    if (Status s = l.verlauf(kTypDifferenz, dz, false, false); !s) return s;
                }
                if (Status s = l.verlauf(kTypBNW, schaetzung); !s) return s;
                // What the user confirmed, so that next month settles against it once.
                Nachweiszeile gz{schaetzung.kopf, geschaetzt};
                return l.verlauf(kTypGeschaetzt, gz, true, false);
            });
            !st)
            return E::fehler(st.fehler());
        zeile = schaetzung;
    }
    l.e.zeile = zeile;
    l.ueberweise(zeile, false);
    l.protokollDatei(false);
    return E::wert(l.e);
}

// --- Mini-job office ----------------------------------------------------------

QStringList Sonderfall2009Seite(qint64 kasse, const QString& name1, const QString& name2, const QString& ort,
                                qint64 mandant, const std::array<Decimal, 9>& betraege, const QString& portal) {
    auto h = [](const QString& t) { return t.toHtmlEscaped(); };
    QStringList z{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
                  QStringLiteral("<TITLE>Korrektur-Beitragsnachweis für geringfügig Beschäftigte</TITLE>"),
                  QStringLiteral("<style type=\"text/css\">"), QStringLiteral("<!--"), QStringLiteral("@import url(\"style.css\");"),
                  QStringLiteral("-->"), QStringLiteral("</style>"), QStringLiteral("<meta http-equiv=\"expires\" content=\"0\">"),
                  QStringLiteral("</HEAD>")};
    z << QStringLiteral("<BODY>") << QStringLiteral("<font size=4>")
      << QStringLiteral("<b>+++ Sonderfall Korrektur-Beitragsnachweis +++</b><br>") << QStringLiteral("</font><font size=2>")
      << QStringLiteral("Mit der Einführung des Gesundheitsfonds und der damit verbundenen Rechnungsabgrenzung dürfen Beiträge "
                        "für Zeiten vor dem 1.1.2009 nicht in den laufenden Beitragsnachweis aufgenommen werden.<br>")
      << QStringLiteral("Zwingend notwendig ist deshalb ein Korrektur-Beitragsnachweis mit folgenden Beträgen. Diese "
                        "bescheinigen Sie wieder über sv.net.<br><br>")
      << QStringLiteral("<b>+++ Sonderfall Januar 2009 +++</b><br>") << QStringLiteral("<br>")
      << QStringLiteral("<b>Noch nicht bescheinigte Restbeträge (aus der Schätzung) aus dem Vorjahr 12/2008, die mit einem "
                        "Korrektur-Beitragsnachweis 12/2008 bescheinigt werden müssen:</b><br>")
      << QStringLiteral("<br>") << QStringLiteral("<br>");
    z << QStringLiteral("<b>Krankenkasse: ") + QString::number(kasse) << QStringLiteral("<br>") << h(name1)
      << QStringLiteral("<br>") << h(name2) << QStringLiteral("<br>") << h(ort) << QStringLiteral("<br>")
      << QStringLiteral("<br>") << QStringLiteral("Mandant: ") + QString::number(mandant) << QStringLiteral("</b><br>")
      << QStringLiteral("<br>");
    z << QStringLiteral("<TABLE>") << QStringLiteral("<TR>") << QStringLiteral("<TD><b>Beitragsnachweis</b>")
      << QStringLiteral("</TD>") << QStringLiteral("<TD><b>Beitragsgruppe</b>") << QStringLiteral("</TD>")
      << QStringLiteral("<TD align=right><b>Euro</b>") << QStringLiteral("</TD>") << QStringLiteral("</TR>");
    static const char* const zellen[] = {
        "<TD>Pauschalbeitrag für geringf. Beschäftigte - </TD><TD>KV 6000 </TD>           <TD align=right> ",
        "<TD>Beiträge zur Rentenversicherung - </TD><TD>RV 0100</TD>            <TD align=right> ",
        "<TD>Beiträge zur Rentenversicherung - </TD><TD>RV 0200</TD>          <TD align=right>   ",
        "<TD>Pauschalbeitrag zur ArV für geringfügig Beschäftigte - </TD><TD>RV 0500</TD>     <TD align=right>        ",
        "<TD>Pauschalbeitrag zur AnV für geringfügig Beschäftigte -</TD> <TD>RV 0600</TD>         <TD align=right>   ",
        "<TD>Umlage 1 </TD>     <TD>   </TD>   <TD align=right>",
        "<TD>Umlage 2     </TD> <TD>  </TD>    <TD align=right>",
        "<TD>Insgeld Umlage  </TD> <TD></TD>  <TD align=right>",
        "<TD>Einheitliche Pauschsteuer </TD> <TD></TD>  <TD align=right>",
    };
    Decimal summe;
    for (std::size_t i = 0; i < betraege.size(); ++i) {
        z << L(zellen[i]) + social::BetragText(betraege[i]) << QStringLiteral("</TD>")
          << QStringLiteral("</TR>");
        summe += betraege[i];
    }
    z << QStringLiteral("<TD>Summe      </TD>    <TD> </TD>    <TD align=right>") + social::BetragText(summe)
      << QStringLiteral("</TD>") << QStringLiteral("</TR>");
    z << QStringLiteral("</TABLE>") << QStringLiteral("<br><br>")
      << QStringLiteral("Direkt zu sv.net - hier klicken : <a href=\"") + h(portal) +
             QStringLiteral("\" target=\"_blank\">Zu sv.net Online</a>")
      << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return z;
}

Ergebnis<Nachweisergebnis> BeitragsnachweisMinijob(session::Session& session, const Nachweisauftrag& auftrag,
                                                  const Nachweisumgebung& umgebung) {
    Lauf l(session, auftrag, umgebung);
    if (Status st = l.beginne(); !st) return E::fehler(st.fehler());
    session.GeheZuMandantPersonal(QDateTime(auftrag.von, QTime(0, 0)));
    if (Status st = l.sucheKasse(); !st) return E::fehler(st.fehler());
    l.protokollKopf("Gehe alle Abrechnungen durch und sammle die Beiträge...");
    const int Y = l.Y, M = l.M;

    Betraege summen;
    for (const Gruppe& g : kMinijobgruppen) {
        const auto r = l.summe(g);
        if (!r) return E::fehler(r.fehler());
        summen[g.feld] = *r;
        l.p() << QString::fromLatin1(g.label) + Zahl(*r);
    }
    summen.Lohnfortzahlung = l.erstattung;
    auto gesamt = [](const Betraege& b) {
        Decimal t;
        for (const Gruppe& g : kMinijobgruppen) t += b[g.feld];
        return cent(t);
    };
    summen.Gesamtsumme = gesamt(summen);
    summen.Betrag = cent(summen.Gesamtsumme - summen.Lohnfortzahlung);
    l.p() << QStringLiteral("Gesamts.") + Zahl(summen.Gesamtsumme) << QStringLiteral("Zahlbet.") + Zahl(summen.Betrag)
          << striche(37);
    const Betraege ermittelt = summen;

    Nachweiszeile zeile{l.kopf(), summen};
    if (Y < 2015) zeile.kopf.BS_erm = l.satz("KV_ermaessigter_Beitrag");
    // January 2009: both levies from the flat-rate health amount (13 %), in
    // place of the queried ones.
    if (istJanuar2009(Y, M) && !auftrag.schonErstellt) {
        Betraege& b = zeile.b;
        b[Feld::UI_0050] = b[Feld::KV_600].multiply(d("0.1")).divide(d("13"), 2, RoundingMode::Down);
        b[Feld::U2_009] = b[Feld::KV_600].multiply(d("0.07")).divide(d("13"), 2, RoundingMode::Down);
        b.Gesamtsumme = gesamt(b);
        b.Betrag = cent(b.Gesamtsumme - b.Lohnfortzahlung);
    }
    if (Status st = l.schreibe([&] {
            if (auftrag.schonErstellt)
                if (Status s = l.loescheAltes(); !s) return s;
            if (Status s = SchreibeNachweis(l.db(), zeile); !s) return s;
            return SchreibeLaufend(l.db(), zeile, l.SY, l.SM, true);
        });
        !st)
        return E::fehler(st.fehler());

    if (Y >= 2006) {
        std::vector<std::function<Status()>> schritte;
        if (auftrag.schonErstellt) {
            l.p() << QStringLiteral("Beitragsnachweis wurde ohne Schätzung berechnet.");
            if (LiesVerlauf(l.db(), auftrag.mandant, auftrag.kasse, Y, M, kTypBNW))
                l.p() << QStringLiteral("Alten schon erstellten Beitragsnachweis gefunden. Ändere den Beitragsnachweis.");
        } else {
            bool regelung16 = false;
            if (const auto& m = session.mandant()) regelung16 = m->Regelung16.value_or(false);
            Schaetzvorgabe v{regelung16 && Y == 2006 && M == 1, true, datumsText(M, Y), datumsText(l.SM, l.SY)};
            Nachweiszeile schaetzung = zeile;
            if (!umgebung.schaetzen || !umgebung.schaetzen(schaetzung, v))
                return E::fehler(QStringLiteral("Der Vorgang wird ganz abgebrochen."));
            const Betraege geschaetzt = schaetzung.b;
            schritte.push_back([&l] { return l.loescheAltes(); });
            l.p() << QStringLiteral("Der Beitragsnachweis wird durch Schätzung berechnet.") << QString() << striche(18)
                  << QStringLiteral("Geschätzte Beträge") << striche(18);
            for (const Gruppe& g : kMinijobgruppen) l.p() << QString::fromLatin1(g.label) + Zahl(geschaetzt[g.feld]);
            l.p() << QStringLiteral("Gesamts.") + Zahl(geschaetzt.Gesamtsumme)
                  << QStringLiteral("Zahlbet.") + Zahl(geschaetzt.Betrag);
            const auto P = LiesVerlauf(l.db(), auftrag.mandant, auftrag.kasse, l.SY, l.SM, kTypGeschaetzt, true);
            if (P) {
                l.p() << QString() << striche(24) << QStringLiteral("Neue Beträge für den BNW") << striche(24);
                if (istJanuar2009(Y, M)) {
                    std::array<Decimal, 9> rest;
                    for (std::size_t i = 0; i < rest.size(); ++i)
                        rest[i] = core::AbschneidenCent(ermittelt[kMinijobgruppen[i].feld] - (*P)[kMinijobgruppen[i].feld]);
                    if (umgebung.zeigeHinweis)
                        umgebung.zeigeHinweis(
                            {QStringLiteral("+++ Einmaliger Sonderfall wegen Gesundheitsfonds Januar 2009 +++"), QString(),
                             QStringLiteral("Mit der Einführung des Gesundheitsfonds und der damit verbundenen Rechnungsabgrenzung"),
                             QStringLiteral("dürfen Beiträge für Zeiten vor dem 1.1.2009 nicht in den laufenden Beitragsnachweis aufgenommen werden."),
                             QStringLiteral("Zwingend notwendig ist deshalb ein Korrektur-Beitragsnachweis vom Dezember 2008 (sofern Sie schätzen) !"),
                             QString(),
                             QStringLiteral("Es werden jetzt zwei Beitragsnachweise erstellt. Einmal für 1/2009 und ein Korrektur-Beitragsnachweis 12/2008."),
                             QStringLiteral("Für die Krankenkasse Nr. ") + QString::number(auftrag.kasse),
                             QStringLiteral("Diesen Korrektur-Beitragsnachweis versenden Sie wieder mit sv.net und markieren Sie dort das Feld Korrektur-Beitragsnachweis."),
                             QString()});
                    const QStringList seite = Sonderfall2009Seite(
                        auftrag.kasse, l.text("Krankenkassen_Name1"), l.text("Krankenkassen_Name2"),
                        l.text("Krankenkassen_Ort"), auftrag.mandant, rest, umgebung.svnetAdresse);
                    const QString ordner = session.installation().workingFolder(QStringLiteral("bnwd"));
                    QDir().mkpath(ordner);
                    auto schreibeDatei = [&](const QString& name) {
                        QFile f(ordner + QLatin1Char('/') + name);
                        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return QString();
                        QTextStream out(&f);
                        for (const QString& z : seite) out << z << '\n';
                        return f.fileName();
                    };
                    const QString html = schreibeDatei(QStringLiteral("sonderfall2009.html"));
                    const QString gedruckt = html.isEmpty() ? QStringLiteral("nicht geschrieben")
                                             : umgebung.druckeHtml ? umgebung.druckeHtml(html)
                                                                   : QStringLiteral("kein Drucker");
                    if (!gedruckt.isEmpty()) {
                        const QString txt = schreibeDatei(QStringLiteral("sonderfall2009.txt"));
                        if (!txt.isEmpty() && umgebung.zeigeTextdatei) umgebung.zeigeTextdatei(txt);
                    }
                }
                Betraege diff;
                auto verrechne = [&](const Verrechnungstext& t, Decimal& feld, const Decimal& lauf, const Decimal& bestimmt,
                                     const Decimal& alt, Decimal& unterschied) {
                    unterschied = lauf - alt;
                    l.p() << L(t.geschaetzt) + Zahl(feld) << L(t.alt) + Zahl(lauf)
                          << QStringLiteral("zu verrechnen mit Vormonat-") + Zahl(alt);
                    feld = cent(feld + bestimmt - alt);
                    l.p() << L(t.ergebnis) + Zahl(feld) << striche(61);
                };
                for (const auto& t : kMinijobVerrechnung)
                    verrechne(t, schaetzung.b[t.feld], zeile.b[t.feld], ermittelt[t.feld], (*P)[t.feld], diff[t.feld]);
                const Verrechnungstext ges{Feld::plst, "Neuer geschätzter Zahlbet.", "Alter     Wert           +", "= Gesamts."};
                verrechne(ges, schaetzung.b.Gesamtsumme, zeile.b.Gesamtsumme, ermittelt.Gesamtsumme, P->Gesamtsumme,
                          diff.Gesamtsumme);
                schaetzung.b.Betrag = cent(schaetzung.b.Gesamtsumme - schaetzung.b.Lohnfortzahlung);
                l.p() << QStringLiteral("Zahlbetrag ") + Zahl(schaetzung.b.Betrag) << striche(61);
                schritte.push_back([&l, kopf = schaetzung.kopf, diff] {
                    return l.verlauf(kTypDifferenz, {kopf, diff}, false, false);
                });
            }
            schritte.push_back([&l, schaetzung] { return l.verlauf(kTypBNW, schaetzung); });
            schritte.push_back([&l, kopf = schaetzung.kopf, geschaetzt] {
                return l.verlauf(kTypGeschaetzt, {kopf, geschaetzt}, true, false);
            });
            zeile = schaetzung;
        }
        // The 1/6 rule of 2006: a sixth of January 2006 on top of February to July.
        bool regelung16 = false;
        if (const auto& m = session.mandant()) regelung16 = m->Regelung16.value_or(false);
        if (regelung16 && Y == 2006 && M >= 2 && M <= 7) {
            l.p() << striche(42) << QStringLiteral("Es wird jetzt die 1/6 Regelung angewendet.") << striche(42);
            if (const auto jan = LiesLaufend(l.db(), auftrag.mandant, auftrag.kasse, 2006, 1)) {
                l.p() << QString() << striche(38) << QStringLiteral("Zuzüglich Beträge aus der 1/6 Regelung") << striche(38);
                Betraege sechstel;
                Decimal summe;
                for (const Gruppe& g : kMinijobgruppen) {
                    sechstel[g.feld] = Sechstel((*jan)[g.feld]);
                    l.p() << QString::fromLatin1(g.label) + Zahl(sechstel[g.feld]);
                    zeile.b[g.feld] = cent(zeile.b[g.feld] + sechstel[g.feld]);
                    summe += sechstel[g.feld];
                }
                sechstel.Gesamtsumme = cent(summe);
                sechstel.Betrag = cent(summe);
                l.p() << QStringLiteral("Gesamts.") + Zahl(summe) << QStringLiteral("Zahlbet.") + Zahl(summe);
                zeile.b.Gesamtsumme = cent(zeile.b.Gesamtsumme + summe);
                zeile.b.Betrag = cent(zeile.b.Betrag + summe);
                schritte.push_back([&l, kopf = zeile.kopf, sechstel] {
                    return l.verlauf(kTypSechstel, {kopf, sechstel}, true, false);
                });
            } else {
                db::ZeigeFehlergrund(session.abfragen(), session.dialogs(), QStringLiteral("200"));
            }
        }
        schritte.push_back([&l, &zeile] {
            if (Status s = SchreibeNachweis(l.db(), zeile); !s) return s;
            return l.verlauf(kTypBNW, zeile);
        });
        if (Status st = l.schreibe([&] {
                for (const auto& schritt : schritte)
                    if (Status s = schritt(); !s) return s;
                return erledigt();
            });
            !st)
            return E::fehler(st.fehler());
    }
    l.e.zeile = zeile;
    l.ueberweise(zeile, true);
    l.protokollDatei(true);
    return E::wert(l.e);
}

}  // namespace reporting

// The contribution runs on a Session: what they write in one transaction, that
// a refused run writes nothing, the March clause against the previous year's
// payroll (locked or not) and its logbook entries. Computation values: the
// program's own dated rows (FuegeRechenwerteEin).

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QUuid>

#include "core/decimal.h"
#include "db/rechenwerte.h"
#include "db/rowvalue.h"
#include "social/minijob.h"
#include "social/sv_speichern.h"
#include "social/sv_regulaer.h"
#include "sozialsession.h"

namespace sozialtest {
namespace {

using core::Decimal;

Decimal dez(const char* text) { return Decimal::of(text); }

class Beitraege : public SozialSession {
protected:
    void SetUp() override {
        SozialSession::SetUp();
        QSqlDatabase lohn = s->lohn();
        ASSERT_TRUE(db::FuegeRechenwerteEin(lohn, log));
        log.clear();
    }

    // The payroll row of a regular employee with the rates the new payroll
    // freezes in 2025.
    qint64 regulaer(int jahr, int monat, const QVariantMap& mehr = {}) {
        QVariantMap a{{QStringLiteral("Beitragssatz_KV"), 14.6},     {QStringLiteral("Beitragssatz_RV"), 18.6},
                      {QStringLiteral("Beitragssatz_AV"), 2.6},      {QStringLiteral("Beitragssatz_PV"), 3.6},
                      {QStringLiteral("Beitragssatz_Zusatz"), 2.5},  {QStringLiteral("Beitragssatz_Zusatz_vj"), 1.7},
                      {QStringLiteral("PV_Satz_AN"), 1.8},           {QStringLiteral("PV_Satz_AG"), 1.8},
                      {QStringLiteral("KV_Jahres_BBGEur"), 66150},   {QStringLiteral("PV_Jahres_BBGEur"), 66150},
                      {QStringLiteral("RV_Jahres_BBGEur"), 96600},   {QStringLiteral("AV_Jahres_BBGEur"), 96600},
                      {QStringLiteral("SVTage_KV"), 30},             {QStringLiteral("SVTage_PV"), 30},
                      {QStringLiteral("SVTage_RV"), 30},             {QStringLiteral("SVTage_AV"), 30},
                      {QStringLiteral("Pflegeversicherung"), 1},     {QStringLiteral("Umlage_Eins"), 1},
                      {QStringLiteral("Umlage_Zwei"), 1},            {QStringLiteral("mitUmlageberechnung"), 1},
                      {QStringLiteral("Beitragssatz_U1"), 1.6},      {QStringLiteral("Beitragssatz_U2"), 0.44},
                      {QStringLiteral("Insolvenzgeldpflichtig"), 1}, {QStringLiteral("Beitragssatz_UInsgeld"), 0.15},
                      {QStringLiteral("AnzahlKinder"), 1},           {QStringLiteral("AnzahlKinder25"), 1},
                      {QStringLiteral("OstWest"), QStringLiteral("West")}};
        for (auto it = mehr.begin(); it != mehr.end(); ++it) a.insert(it.key(), it.value());
        return abrechnung(jahr, monat, a);
    }

    static social::Abrechnungssummen summen(const char* brutto) {
        social::Abrechnungssummen s;
        const Decimal b = dez(brutto);
        s.KVBrutto = s.PVBrutto = s.RVBrutto = s.AVBrutto = s.Umlagebrutto = s.InsgeldBrutto = s.Gesamtbrutto = b;
        s.SVTageKV = s.SVTagePV = s.SVTageAV = s.SVTageRV = 30;
        return s;
    }

    // "Lohnart:BetragEUR" with two places of the payroll's positions from 91000.
    QString zeilen(qint64 nr) {
        QStringList r;
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral("SELECT Lohnart_Nr, BetragEUR, Stunden_Tage_Stueck, Faktor FROM datei_position "
                                 "WHERE Abrechnungs_Nr = ? AND Lohnart_Nr >= 91000 ORDER BY rowid"));
        q.addBindValue(nr);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            EXPECT_EQ(q.value(2).toInt(), 1);
            EXPECT_EQ(q.value(3).toInt(), 100);
            r << q.value(0).toString() + QLatin1Char(':') +
                     QString::fromStdString(db::row::readDecimal(q.value(1), 2).value_or(Decimal(-1)).toString());
        }
        return r.join(QLatin1Char(' '));
    }

    int ereignisse(const char* wasA, const char* wasB, int monat, int jahr) {
        return wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Was_A = ? AND Was_B = ? AND Monat = ? "
                                   "AND Jahr = ? AND Status = 'offen' AND Personal_Nr = '7'"),
                    {QString::fromLatin1(wasA), QString::fromLatin1(wasB), QString::number(monat), QString::number(jahr)})
            .toInt();
    }
};

TEST_F(Beitraege, RegulaererLaufSchreibtAllePositionenUndSaetze) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    const auto r = social::BerechneSV(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false);
    ASSERT_TRUE(r) << r.fehler().toStdString();
    EXPECT_FALSE(r->Rueckfall);
    EXPECT_EQ(r->GesamtAG, dez("694.20"));
    // The figures of sv_regulaer_test (3,000 € in 2025), in the order of the run.
    EXPECT_EQ(zeilen(nr),
              QStringLiteral("91000:3000.00 92000:219.00 92061:37.50 91002:3000.00 92002:219.00 92071:37.50 "
                             "91012:3000.00 92012:279.00 91014:3000.00 92014:279.00 91008:3000.00 92008:39.00 "
                             "91010:3000.00 92010:39.00 91006:3000.00 92006:54.00 91004:3000.00 92004:54.00 "
                             "91020:3000.00 91022:3000.00 92020:48.00 92022:13.20 92024:4.50 92500:694.20"));
    const auto a = lade(nr);
    EXPECT_EQ(a.F, dez("0.6683"));
    EXPECT_EQ(a.Beitragssatz_PV, dez("3.6"));
    EXPECT_EQ(a.status.value_or(QStringLiteral("?")), QString());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

TEST_F(Beitraege, AbgelehnterLaufSchreibtNichts) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5, {{QStringLiteral("Beitragssatz_U1"), QVariant()}});
    const auto r = social::BerechneSV(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false);
    ASSERT_FALSE(r);
    const QString text = QStringLiteral("Für den Abrechnungsmonat 5.2025 ist kein Beitragssatz der Umlage "
                                        "(Beitragssatz_U1) hinterlegt. Die Berechnung wird abgebrochen.");
    EXPECT_EQ(r.fehler(), text);
    EXPECT_EQ(dialogs.letzteMeldung(), text);
    EXPECT_EQ(zeilen(nr), QString());
    EXPECT_FALSE(lade(nr).F.has_value());
}

TEST_F(Beitraege, SchreibfehlerMachtAllesRueckgaengig) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON datei_position WHEN NEW.Lohnart_Nr = 92500 "
                        "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
    const auto r = social::BerechneSV(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.fehler().startsWith(QStringLiteral("Die Sozialversicherungsbeiträge konnten nicht gespeichert werden")));
    EXPECT_EQ(zeilen(nr), QString());
    EXPECT_FALSE(lade(nr).F.has_value());
}

TEST_F(Beitraege, LaufInDerTransaktionDesAufrufers) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    ASSERT_TRUE(s->lohn().transaction());
    ASSERT_TRUE(social::BerechneSV(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false));
    EXPECT_FALSE(zeilen(nr).isEmpty());
    ASSERT_TRUE(s->lohn().rollback());
    EXPECT_EQ(zeilen(nr), QString());
}

// Each contribution row stores its rate as its amount (quantity 1, Faktor 100)
// and a key of its own in Zeit, as QUuid writes one.
TEST_F(Beitraege, ZeilenMitSatzAlsBetragUndEigenemSchluessel) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    ASSERT_TRUE(social::BerechneSV(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false));
    QSqlQuery q(s->lohn());
    q.prepare(QStringLiteral("SELECT typeof(LohnsatzEUR), LohnsatzEUR, typeof(BetragEUR), BetragEUR, Zeit FROM "
                             "datei_position WHERE Abrechnungs_Nr = ? ORDER BY rowid"));
    q.addBindValue(nr);
    ASSERT_TRUE(q.exec());
    QSet<QString> schluessel;
    int zeilen = 0;
    while (q.next()) {
        ++zeilen;
        EXPECT_EQ(q.value(0).toString(), q.value(2).toString());
        EXPECT_EQ(q.value(1), q.value(3));
        const QString zeit = q.value(4).toString();
        const QUuid u = QUuid::fromString(zeit);
        EXPECT_FALSE(u.isNull()) << zeit.toStdString();
        EXPECT_EQ(u.toString(QUuid::WithoutBraces), zeit);
        schluessel.insert(zeit);
    }
    EXPECT_EQ(zeilen, 24);
    EXPECT_EQ(schluessel.size(), zeilen);
}

// A rate with more places than cents keeps them; its amount follows the post
// rule (to cents, ties to even), each in its own value.
TEST_F(Beitraege, SatzMitMehrStellenUndSeinBetrag) {
    stamm();
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    const auto e = social::LadeSVEingaben(*s, summen("3000.00"), {}, {}, {}, {}, 0, false, false);
    ASSERT_TRUE(e) << e.fehler().toStdString();
    social::SVBuchungen b;
    b.abrechnung = e->abrechnung;
    b.positionen.push_back({nr, 92000, QStringLiteral("drei Stellen"), dez("1.005")});
    b.positionen.push_back({nr, 92002, QStringLiteral("Cent"), dez("2.50")});
    ASSERT_TRUE(social::SchreibeSVBuchungen(*s, *e, b));
    QSqlQuery q(s->lohn());
    q.prepare(QStringLiteral("SELECT Lohnart_Nr, quote(LohnsatzEUR), quote(BetragEUR) FROM datei_position WHERE "
                             "Abrechnungs_Nr = ? ORDER BY rowid"));
    q.addBindValue(nr);
    ASSERT_TRUE(q.exec());
    QStringList r;
    while (q.next()) r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':') +
                              q.value(2).toString();
    EXPECT_EQ(r.join(QLatin1Char(' ')), QStringLiteral("92000:1.005:1 92002:2.5:2.5"));
}

class Maerzklausel : public Beitraege {
protected:
    // March 2025, 5,000 € and a one-off payment of 10,000 €; the payroll of
    // December 2024 with a January line of the clause.
    void SetUp() override {
        Beitraege::SetUp();
        stamm();
        inKraft(QDate(2025, 3, 1));
        vorjahr = regulaer(2024, 12);
        position(vorjahr, 92100, "800", "1", QStringLiteral("KV Beitragspf. aus MRZ Klausel AN aus 1.2025"));
        position(vorjahr, 92100, "999", "1", QStringLiteral("KV Beitragspf. aus MRZ Klausel AN aus 3.2025"));
        nr = regulaer(2025, 3);
        sum = summen("15000.00");
        sum.Einmalzahlungen = dez("10000");
        for (auto* f : {&jahr.KVBeitragspflichtigAN, &jahr.KVBeitragspflichtigAG, &jahr.PVBeitragspflichtigAN,
                        &jahr.PVBeitragspflichtigAG, &jahr.RVBeitragspflichtigAN, &jahr.RVBeitragspflichtigAG,
                        &jahr.AVBeitragspflichtigAN, &jahr.AVBeitragspflichtigAG})
            *f = dez("10000");
        for (auto* f : {&vj.KVBeitragspflichtigAN, &vj.KVBeitragspflichtigAG, &vj.PVBeitragspflichtigAN,
                        &vj.PVBeitragspflichtigAG, &vj.RVBeitragspflichtigAN, &vj.RVBeitragspflichtigAG,
                        &vj.AVBeitragspflichtigAN, &vj.AVBeitragspflichtigAG})
            *f = dez("60000");
        tage = {60, 60, 60, 60, 0};
        tageVJ = {360, 360, 360, 360, 0};
    }

    social::Ergebnis<social::SVLaufErgebnis> rechne() {
        return social::BerechneSV(*s, sum, jahr, tage, vj, tageVJ, vorjahr, false, false);
    }

    QString vorjahrZeilen() {
        QStringList r;
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral("SELECT Lohnart_Nr, BetragEUR, Lohnart_Bezeichnung FROM datei_position WHERE "
                                 "Abrechnungs_Nr = ? ORDER BY Lohnart_Nr, rowid"));
        q.addBindValue(vorjahr);
        EXPECT_TRUE(q.exec());
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') +
                     QString::fromStdString(db::row::readDecimal(q.value(1), 2)->toString()) + QLatin1Char(':') +
                     q.value(2).toString().section(QLatin1Char(' '), -1);
        return r.join(QLatin1Char(' '));
    }

    qint64 vorjahr = 0, nr = 0;
    social::Abrechnungssummen sum;
    social::Jahressummen jahr;
    social::Vorjahressummen vj;
    social::SVTageSummen tage, tageVJ;
};

// The previous year's payroll is locked: it keeps its lines; the allocation
// (sv_regulaer_test: KV 2,100 €, RV and AV 10,000 €, PV 2,100 €) is shown in
// this payroll; the special notice 54 and the reminder of the annual notice of
// 2024 are opened.
TEST_F(Maerzklausel, GesperrtesVorjahrBleibtUnveraendert) {
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt' WHERE Abrechnungs_Nr = ?"), {vorjahr});
    const QString vorher = vorjahrZeilen();
    dialogs.queueButton(core::Button::Yes);
    const auto r = rechne();
    ASSERT_TRUE(r) << r.fehler().toStdString();
    EXPECT_EQ(vorjahrZeilen(), vorher);
    const QString z = zeilen(nr);
    for (const char* teil : {"92001:153.30", "92062:17.85", "92100:2100.00", "92013:930.00", "92112:10000.00",
                             "92009:130.00", "92005:35.70", "92104:2100.00", "92003:153.30", "92072:17.85"})
        EXPECT_TRUE(z.contains(QString::fromLatin1(teil))) << teil << " in " << z.toStdString();
    EXPECT_EQ(ereignisse("Meldung SV", "54", 3, 2025), 1);
    EXPECT_EQ(ereignisse("SV Meldung", "50", 12, 2024), 1);
    EXPECT_TRUE(dialogs.texts().join(QLatin1Char('|')).contains(QStringLiteral("ist gesperrt und wird nicht geändert")));

    // A second calculation finds the open reminder and writes none.
    exec(QStringLiteral("DELETE FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr});
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(rechne());
    EXPECT_EQ(ereignisse("SV Meldung", "50", 12, 2024), 1);
    EXPECT_EQ(ereignisse("Meldung SV", "54", 3, 2025), 1);
}

// A previous-year payroll that is neither locked nor reported gets the lines
// of this month; the line of January stays, the old one of March is replaced.
TEST_F(Maerzklausel, OffenesVorjahrBekommtDieZeilenDiesesMonats) {
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(rechne());
    EXPECT_EQ(vorjahrZeilen(),
              QStringLiteral("92100:800.00:1.2025 92100:2100.00:3.2025 92102:2100.00:3.2025 92104:2100.00:3.2025 "
                             "92106:2100.00:3.2025 92108:10000.00:3.2025 92110:10000.00:3.2025 "
                             "92112:10000.00:3.2025 92114:10000.00:3.2025"));
    EXPECT_FALSE(zeilen(nr).contains(QStringLiteral("92100:")));
}

TEST_F(Maerzklausel, GemeldetesVorjahrBleibtUnveraendert) {
    exec(QStringLiteral("UPDATE datei_abrechnung SET BNWJahr = 2024, BNWMonat = 12 WHERE Abrechnungs_Nr = ?"), {vorjahr});
    const QString vorher = vorjahrZeilen();
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(rechne());
    EXPECT_EQ(vorjahrZeilen(), vorher);
    EXPECT_TRUE(zeilen(nr).contains(QStringLiteral("92100:2100.00")));
    EXPECT_TRUE(dialogs.texts().join(QLatin1Char('|')).contains(QStringLiteral("bereits im Beitragsnachweis gemeldet")));
}

// No: the earlier March lines of the previous year are taken out all the same,
// nothing is allocated, no notice is opened.
TEST_F(Maerzklausel, AbgelehntEntferntDieAltenZeilen) {
    const auto r = rechne();
    ASSERT_TRUE(r);
    EXPECT_EQ(vorjahrZeilen(), QStringLiteral("92100:800.00:1.2025"));
    EXPECT_EQ(ereignisse("Meldung SV", "54", 3, 2025), 0);
    EXPECT_EQ(ereignisse("SV Meldung", "50", 12, 2024), 0);
}

TEST_F(Beitraege, MinijobAufDerSession) {
    stamm({{QStringLiteral("job620"), 1}, {QStringLiteral("job620Zuzahl"), 1}, {QStringLiteral("SV_Gruppe"), QStringLiteral("6100")}});
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5,
                               {{QStringLiteral("BGKV"), QStringLiteral("6")}, {QStringLiteral("BGAV"), QStringLiteral("0")},
                                {QStringLiteral("BGPV"), QStringLiteral("0")}, {QStringLiteral("SV_Gruppe"), QStringLiteral("6100")},
                                {QStringLiteral("Beitragssatz_U1"), 0.8}, {QStringLiteral("Beitragssatz_U2"), 0.22}});
    const auto r = social::BerechneSVMinijob(*s, summen("556.00"), {}, {});
    ASSERT_TRUE(r) << r.fehler().toStdString();
    // minijob_test: 13 %, 15 %, 3.6 % of 556 €; levies 4.45, 1.22, 0.83.
    EXPECT_EQ(zeilen(nr), QStringLiteral("91002:556.00 92002:72.28 91014:556.00 92014:83.40 91012:556.00 92012:20.02 "
                                         "91020:556.00 91022:556.00 92020:4.45 92022:1.22 92024:0.83 92500:162.18"));
    EXPECT_EQ(lade(nr).Beitragssatz_KV, dez("13"));
    EXPECT_EQ(lade(nr).Beitragssatz_RV, dez("3.6"));
}

TEST_F(Beitraege, UebergangsbereichUeberDerGrenzeSchreibtNichts) {
    stamm({{QStringLiteral("MiniJobGZ"), 1}});
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    const auto r = social::BerechneSVUebergangsbereich(*s, summen("2500.00"), {}, {}, {}, {}, 0, true, false);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Rueckfall);
    EXPECT_EQ(zeilen(nr), QString());
    EXPECT_FALSE(lade(nr).status.has_value());
}

TEST_F(Beitraege, UebergangsbereichAbgebrochenIstNichtBerechnet) {
    stamm({{QStringLiteral("MiniJobGZ"), 1}});
    inKraft(QDate(2025, 5, 1));
    const qint64 nr = regulaer(2025, 5);
    dialogs.queueButton(core::Button::Cancel);
    const auto r = social::BerechneSVUebergangsbereich(*s, summen("500.00"), {}, {}, {}, {}, 0, true, false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Die Berechnung im Übergangsbereich wurde abgebrochen. Die Abrechnung ist nicht "
                                         "berechnet."));
    EXPECT_EQ(zeilen(nr), QString());
}

}  // namespace
}  // namespace sozialtest

// The client against the local service: what each request sends, how replies
// are judged, and the refusals of unsafe addresses.
#include <gtest/gtest.h>

#include "onlinetest.h"
#include "onlinezeit/abruf.h"
#include "onlinezeit/dienst.h"
#include "onlinezeit/zeiten.h"

namespace onlinezeittest {
namespace {

using onlinezeit::Zeitdienst;
using onlinezeit::Zugang;

Zugang zugang() {
    return {QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
            QStringLiteral("admin123"), QString::fromLatin1(kPIN), 7};
}

TEST(Zeitdienstadresse, NurHttpsAusserLoopback) {
    struct Fall {
        const char* adresse;
        bool erlaubt;
    };
    constexpr Fall faelle[] = {
        {"https://zeit.example.de", true},       {"http://127.0.0.1:8080", true},
        {"http://zeit.example.de", false},        {"http://localhost:8080", false},
        {"ftp://zeit.example.de", false},         {"", false},
        {"https://user:pw@zeit.example.de", false}, {"https://zeit.example.de/?x=1", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.adresse);
        EXPECT_EQ(Zeitdienst::pruefeAdresse(QString::fromLatin1(f.adresse)).isEmpty(), f.erlaubt);
    }
}

TEST(Zeitdienstformular, WerteWerdenProzentkodiert) {
    EXPECT_EQ(Zeitdienst::formular({{QStringLiteral("userEmail"), QStringLiteral("a&b=c@x.de")},
                                    {QStringLiteral("userArbeitnehmerName"), QStringLiteral("Jörg Müß")}}),
              QByteArray("userEmail=a%26b%3Dc%40x.de&userArbeitnehmerName=J%C3%B6rg%20M%C3%BC%C3%9F"));
}

TEST(Zeitdienstantwort, CodeNurAlsErsteZeileGenau) {
    struct Fall {
        const char* text;
        bool ok;
    };
    constexpr Fall faelle[] = {{"201", true},           {"201\nangelegt", true}, {" 201 \r\n", true},
                               {"Error 4201", false},    {"Jahr 2019", false},     {"2010", false},
                               {"Fehler\n201", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        onlinezeit::Antwort a;
        a.beantwortet = true;
        a.text = QString::fromLatin1(f.text);
        EXPECT_EQ(a.ist(onlinezeit::codes::ok), f.ok);
    }
    onlinezeit::Antwort ohneStatus;
    ohneStatus.text = QStringLiteral("201");
    EXPECT_FALSE(ohneStatus.ist(onlinezeit::codes::ok));
}

class Protokoll : public OnlineTest {};

// Every request kind goes as a POST form; no secret is ever part of an address.
TEST_F(Protokoll, JedeAnfrageIstPostOhneGeheimnisInDerAdresse) {
    const Zugang z = zugang();
    const Zeitdienst::Kontakt k{QStringLiteral("info@muster.de"), QStringLiteral("0301234"), QStringLiteral("Frau M")};
    dienst->zeitenAuswerten(z, 3, 2024);
    dienst->hinzufuegenZeit(z, 1, 2, QStringLiteral("Urlaub"));
    dienst->korrigiereZeit(z, QStringLiteral("1000"), QStringLiteral("Ende"), 1, 2);
    dienst->loescheZeiten(z, QStringLiteral("1000"));
    dienst->loescheZeitenMonat(z, QStringLiteral("1000"), 3, 2024);
    dienst->registerProjekt(z, QStringLiteral("P-12"), QStringLiteral("Bau"));
    dienst->loescheProjekt(z, QStringLiteral("P-12"));
    dienst->registerFirma(z, k, true);
    dienst->changePasswortFirma(z, k, true, false);
    dienst->registerUser(z, QStringLiteral("max@muster.de"), QStringLiteral("Max Muster"));
    dienst->changePasswortArbeitnehmer(z, QStringLiteral("max@muster.de"), QStringLiteral("Max Muster"));
    dienst->loescheZeitenAlle(z);
    dienst->loescheArbeitnehmer(z);
    dienst->loescheZeitenAlleArbeitnehmer(z);
    dienst->loescheArbeitnehmerAlle(z);
    dienst->loescheFirma(z);
    const auto anfragen = stub->anfragen();
    ASSERT_EQ(anfragen.size(), 16u);
    for (const Anfrage& a : anfragen) {
        SCOPED_TRACE(a.pfad);
        EXPECT_EQ(a.methode, "POST");
        EXPECT_EQ(a.abfrage, "");
        EXPECT_EQ(a.inhaltstyp, "application/x-www-form-urlencoded; charset=utf-8");
        EXPECT_EQ(a.felder.at("userFirmenPasswort"), kPasswort);
        for (const char* geheim : {kPasswort, kPIN, "admin123"})
            EXPECT_EQ(a.pfad.find(geheim), std::string::npos);
    }
    EXPECT_EQ(anfragen[0].pfad, "/zeit/zeitenAuswerten.php");
    EXPECT_EQ(anfragen[0].felder.at("userMonat"), "3");
    EXPECT_EQ(anfragen[0].felder.at("userJahr"), "2024");
    EXPECT_EQ(anfragen[0].felder.at("userFirmenName"), kLogin);
    EXPECT_EQ(anfragen[1].felder.at("userAnfangEnde"), "Ende");
    EXPECT_EQ(anfragen[1].felder.at("userFehlzeitTyp"), "Urlaub");
    // The key userFirmenID carries the login name in some requests and the company id in others.
    EXPECT_EQ(anfragen[2].felder.at("userFirmenID"), kLogin);
    EXPECT_EQ(anfragen[7].felder.at("userFirmenID"), kFirmenID);
    EXPECT_EQ(anfragen[7].felder.at("userMitGPS"), "1");
    EXPECT_EQ(anfragen[8].felder.at("userFirmenAdminPasswort"), "admin123");
    EXPECT_EQ(anfragen[8].felder.at("userMitPausen"), "0");
    EXPECT_EQ(anfragen[9].felder.at("userPasswort"), kPIN);
    EXPECT_EQ(anfragen[10].felder.at("userArbeitnehmerPasswort"), kPIN);
    EXPECT_EQ(anfragen[10].felder.at("userEmail"), "max@muster.de");
    EXPECT_EQ(anfragen[15].pfad, "/zeit/loescheFirma.php");
}

TEST_F(Protokoll, ArbeitszeitGehtOhneFehlzeitTyp) {
    for (const char* art : {"Arbeitszeit", ""}) {
        SCOPED_TRACE(art);
        EXPECT_TRUE(dienst->hinzufuegenZeit(zugang(), 10, 20, QString::fromLatin1(art)).ist(onlinezeit::codes::ok));
        EXPECT_EQ(stub->anfragen().back().felder.at("userFehlzeitTyp"), "");
    }
}

TEST_F(Protokoll, FalschesPasswortIstKeinErfolgAuchMitZahl201ImText) {
    Zugang z = zugang();
    z.FirmenPasswort = QStringLiteral("falsch");
    const onlinezeit::Antwort a = dienst->hinzufuegenZeit(z, 1, 2, {});
    EXPECT_TRUE(a.beantwortet);
    EXPECT_TRUE(a.text.contains(QLatin1String("2019")));
    EXPECT_FALSE(a.ist(onlinezeit::codes::ok));
    EXPECT_TRUE(stub->eintraege.empty());
}

TEST_F(Protokoll, ServerfehlerIstKeineAntwortUndNenntKeinGeheimnis) {
    stub->naechsteAntwort = std::pair{500, std::string("201")};
    const onlinezeit::Antwort a = dienst->registerUser(zugang(), {}, {});
    EXPECT_FALSE(a.beantwortet);
    EXPECT_EQ(a.status, 500);
    EXPECT_FALSE(a.ist(onlinezeit::codes::ok));
    EXPECT_TRUE(a.fehler.contains(QLatin1String("500")));
    EXPECT_FALSE(a.fehler.contains(QLatin1String(kPIN)));
    EXPECT_FALSE(a.fehler.contains(QLatin1String(kPasswort)));
}

TEST_F(Protokoll, KeinDienstErreichbar) {
    const QString basis = stub->basis();
    stub.reset();
    platform::HttpClient h;
    const Zeitdienst tot(basis, h, 2000);
    const onlinezeit::Antwort a = tot.loescheFirma(zugang());
    EXPECT_FALSE(a.beantwortet);
    EXPECT_FALSE(a.fehler.isEmpty());
    EXPECT_FALSE(a.fehler.contains(QLatin1String(kPasswort)));
}

TEST_F(Protokoll, UnsichereAdresseSendetNichts) {
    const Zeitdienst unsicher(QStringLiteral("http://zeit.example.de"), http);
    const onlinezeit::Antwort a = unsicher.zeitenAuswerten(zugang(), 1, 2024);
    EXPECT_FALSE(a.beantwortet);
    EXPECT_EQ(a.fehler,
              QStringLiteral("Die Online Zeiterfassung ist nur über eine verschlüsselte Verbindung (https) erreichbar."));
}

TEST_F(Protokoll, NameVergebenUndProjektlimit) {
    Zugang z = zugang();
    EXPECT_TRUE(dienst->registerFirma(z, {}, false).ist(onlinezeit::codes::nameVergeben));
    stub->projektlimit = 1;
    EXPECT_TRUE(dienst->registerProjekt(z, QStringLiteral("P-1"), {}).ist(onlinezeit::codes::ok));
    EXPECT_TRUE(dienst->registerProjekt(z, QStringLiteral("P-2"), {}).ist(onlinezeit::codes::projektlimit));
}

// A month reply with umlauts arrives as UTF-8 and is stored intact.
TEST_F(Protokoll, AntwortMitUmlautenKommtHeilAn) {
    stub->eintraege.push_back({5, 7, sek(2024, 1, 1, 8), sek(2024, 1, 1, 16), "", "", "Grüße aus Köln", "Straße 1/2"});
    onlinezeit::Abruf a = onlinezeit::HoleMonat(*s, *box, *dienst, 1, 2024, false);
    EXPECT_TRUE(a.abgerufen) << a.memo.toStdString() << a.fehler.toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT AnfangNachricht FROM zeiten WHERE ZeitenID = 5")).toString(),
              QStringLiteral("Grüße aus Köln"));
    EXPECT_EQ(wert(QStringLiteral("SELECT EndeAdresse FROM zeiten WHERE ZeitenID = 5")).toString(),
              QStringLiteral("Straße 1/2"));
}

TEST_F(Protokoll, MonatOhneDatenGibtDieMemoZeile) {
    stub->arbeitnehmer.clear();
    const onlinezeit::Abruf a = onlinezeit::HoleMonat(*s, *box, *dienst, 3, 2024, false);
    EXPECT_FALSE(a.abgerufen);
    EXPECT_TRUE(a.memo.startsWith(QStringLiteral("Die Zeiten von Personalnummer 7 konnten nicht abgerufen werden")));
}

TEST_F(Protokoll, NichtFreigeschaltetFragtNichtAn) {
    setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QString::fromLatin1(kPIN), false);
    const onlinezeit::Abruf a = onlinezeit::HoleMonat(*s, *box, *dienst, 3, 2024, false);
    EXPECT_EQ(a.memo, QStringLiteral("Arbeitnehmer ist unter Personal/Zeit noch nicht in der Online Zeiterfassung "
                                     "Datenbank freigeschaltet."));
    EXPECT_TRUE(onlinezeit::HoleMonat(*s, *box, *dienst, 3, 2024, true).memo.isEmpty());
    EXPECT_TRUE(stub->anfragen().empty());
}

TEST_F(Protokoll, KorrekturEinesOffenenEintragsSendetAnfang) {
    stub->eintraege.push_back({9, 7, sek(2024, 1, 2, 8), 0, "", "", "", ""});
    ASSERT_TRUE(onlinezeit::HoleMonat(*s, *box, *dienst, 1, 2024, false).abgerufen);
    QString fehler;
    const auto k = onlinezeit::LiesKontostand(*s, *box, &fehler);
    ASSERT_TRUE(k);
    const auto e = onlinezeit::Korrigiere(*s, *k, *dienst, QStringLiteral("9"), QDateTime(QDate(2024, 1, 2), QTime(8, 0)),
                                          QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(e.bestaetigt);
    EXPECT_EQ(stub->anfragen().back().felder.at("userAnfangEnde"), "Anfang");
    // The local row goes; the next fetch brings the corrected entry.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(), 0);
}

TEST_F(Protokoll, AbgelehnteKorrekturLaesstDieZeile) {
    stub->eintraege.push_back({9, 7, sek(2024, 1, 2, 8), sek(2024, 1, 2, 9), "", "", "", ""});
    ASSERT_TRUE(onlinezeit::HoleMonat(*s, *box, *dienst, 1, 2024, false).abgerufen);
    QString fehler;
    const auto k = onlinezeit::LiesKontostand(*s, *box, &fehler);
    ASSERT_TRUE(k);
    const auto e = onlinezeit::Korrigiere(*s, *k, *dienst, QStringLiteral("8"), QDateTime(QDate(2024, 1, 2), QTime(8, 0)),
                                          QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
    EXPECT_FALSE(e.bestaetigt);
    EXPECT_EQ(e.text, QStringLiteral("Ergebnis: Error404\nEintrag 201 nicht gefunden"));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(), 1);
}

}  // namespace
}  // namespace onlinezeittest

// The account operations of the "Online Zeit." pages against the local service.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "onlinetest.h"
#include "onlinezeit/konten.h"
#include "onlinezeit/ui/kontoseiten.h"

namespace onlinezeittest {
namespace {

using namespace onlinezeit;

class Konten : public OnlineTest {
protected:
    Kontoumgebung u() {
        return {s->lohn(), box.get(), &dialogs, dienst.get(), [this](const QString& a) { geoeffnet.push_back(a); },
                [this](const QString& t) { info = t; }, [this](bool an) { beschaeftigt = an; }};
    }
    Firmenkonto firma() {
        QString fehler;
        return *LiesFirmenkonto(s->lohn(), *box, 1, &fehler);
    }
    std::vector<QString> texte() const {
        std::vector<QString> t;
        for (const auto& m : dialogs.shown()) t.push_back(m.text);
        return t;
    }
    std::vector<QString> geoeffnet;
    QString info;
    bool beschaeftigt = false;
};

TEST_F(Konten, GeheimnisseLiegenGeschuetzt) {
    EXPECT_TRUE(wert(QStringLiteral("SELECT emzFirmenPasswort FROM mandant WHERE Mandanten_Nr = 1"))
                    .toString()
                    .startsWith(QLatin1String(platform::SecretBox::marker)));
    EXPECT_EQ(firma().FirmenPasswort, QString::fromLatin1(kPasswort));
}

// "Anleitung" on the company page opens the leaflet on the time recording.
TEST_F(Konten, AnleitungAufDerFirmenseite) {
    ui::Kontoseitenumgebung ku;
    ku.session = s.get();
    int anleitungen = 0;
    ku.anleitung = [&anleitungen] { ++anleitungen; };
    ui::FirmenOnlineSeite seite(ku);
    auto* knopf = seite.findChild<QPushButton*>(QStringLiteral("SpeedButton233"));
    ASSERT_NE(knopf, nullptr);
    EXPECT_TRUE(knopf->isEnabled());
    EXPECT_EQ(knopf->toolTip(), QStringLiteral("Anleitung zur Zeiterfassung online öffnen (PDF Datei)"));
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(anleitungen, 1);
}

// The company page keeps the administrator password behind password dots, stores
// it protected and sends it only in the body of the settings request.
TEST_F(Konten, AdminPasswortAufDerFirmenseite) {
    ui::Kontoseitenumgebung ku;
    ku.session = s.get();
    ku.box = [this]() -> const platform::SecretBox* { return box.get(); };
    ku.dienst = [this]() -> const Zeitdienst* { return dienst.get(); };
    ui::FirmenOnlineSeite seite(ku);
    seite.zeige();
    auto* feld = seite.findChild<QLineEdit*>(QStringLiteral("DBEditAdminPasswort"));
    ASSERT_NE(feld, nullptr);
    EXPECT_EQ(feld->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(feld->text().isEmpty());
    auto* zeigen = seite.findChild<QToolButton*>(QStringLiteral("DBEditAdminPasswortAnzeigen"));
    ASSERT_NE(zeigen, nullptr);
    QTest::mousePress(zeigen, Qt::LeftButton);
    EXPECT_EQ(feld->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(zeigen, Qt::LeftButton);
    EXPECT_EQ(feld->echoMode(), QLineEdit::Password);

    feld->setText(QStringLiteral("Chef-Zugang9"));
    QTest::mouseClick(seite.findChild<QPushButton*>(QStringLiteral("Button36")), Qt::LeftButton);
    const QString gespeichert =
        wert(QStringLiteral("SELECT emzAdminPasswort FROM mandant WHERE Mandanten_Nr = 1")).toString();
    EXPECT_TRUE(gespeichert.startsWith(QLatin1String(platform::SecretBox::marker)));
    EXPECT_FALSE(gespeichert.contains(QLatin1String("Chef")));
    EXPECT_EQ(firma().AdminPasswort, QStringLiteral("Chef-Zugang9"));
    const auto anfragen = stub->anfragen();
    ASSERT_FALSE(anfragen.empty());
    EXPECT_EQ(anfragen.back().pfad, "/zeit/changePasswortFirma.php");
    EXPECT_EQ(anfragen.back().methode, "POST");
    EXPECT_EQ(anfragen.back().felder.at("userFirmenAdminPasswort"), "Chef-Zugang9");
    EXPECT_TRUE(anfragen.back().abfrage.empty());

    // Shown again from the store, still as dots.
    ui::FirmenOnlineSeite wieder(ku);
    wieder.zeige();
    auto* neu = wieder.findChild<QLineEdit*>(QStringLiteral("DBEditAdminPasswort"));
    EXPECT_EQ(neu->text(), QStringLiteral("Chef-Zugang9"));
    EXPECT_EQ(neu->echoMode(), QLineEdit::Password);
}

TEST_F(Konten, KurzeFirmenIdTutNichts) {
    setzeKonto(QStringLiteral("FIRMA-00001"), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QString::fromLatin1(kPIN));
    EXPECT_FALSE(RegistriereFirma(u(), 1, false));
    EXPECT_FALSE(SendeFirmeneinstellungen(u(), 1, false));
    EXPECT_FALSE(LoescheFirmenkonto(u(), 1));
    EXPECT_FALSE(RegistriereArbeitnehmer(u(), 1, 7, false));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(stub->anfragen().empty());
}

TEST_F(Konten, PasswortlaengeBeimSenden) {
    struct Fall {
        const char* passwort;
        const char* meldung;
    };
    constexpr Fall faelle[] = {
        {"abcd", "Das Passwort ist zu kurz. Mind. 5 Stellen werden benötigt."},
        {"abcdä", "Das Passwort enthält Sonderzeichen (Umlaute, etc.). Diese können nicht verwendet werden."},
        {"abcde", "Information : OK"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.passwort);
        setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromUtf8(f.passwort),
                   QString::fromLatin1(kPIN));
        stub->firmen[0].passwort = f.passwort;
        SendeFirmeneinstellungen(u(), 1, false);
        EXPECT_EQ(texte().back(), QString::fromUtf8(f.meldung));
    }
}

TEST_F(Konten, LoginNamePruefen) {
    EXPECT_EQ(PruefeLoginName(QStringLiteral("ab")), QStringLiteral("Name zu kurz"));
    EXPECT_EQ(PruefeLoginName(QStringLiteral("Müller")),
              QStringLiteral("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese dürfen nicht verwendet werden."));
    EXPECT_EQ(PruefeLoginName(QStringLiteral("A&B")),
              QStringLiteral("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese dürfen nicht verwendet werden."));
    EXPECT_EQ(PruefeLoginName(QStringLiteral("abc")), QStringLiteral("Name ist gültig."));
    setzeKonto(QString::fromLatin1(kFirmenID), QStringLiteral("Müller"), QString::fromLatin1(kPasswort),
               QString::fromLatin1(kPIN));
    EXPECT_FALSE(RegistriereFirma(u(), 1, false));
    EXPECT_EQ(texte().back(),
              QStringLiteral("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese können nicht verwendet werden."));
    EXPECT_TRUE(stub->anfragen().empty());
}

TEST_F(Konten, RegistrierenSperrtDenNamenVergebenerNameWirdGeleert) {
    stub->firmen.clear();
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(RegistriereFirma(u(), 1, true));
    EXPECT_TRUE(firma().NameBlockiert);
    EXPECT_EQ(stub->anfragen().back().felder.at("userFirmenEmail"), "");
    EXPECT_FALSE(beschaeftigt);
    // A second company with the same name.
    exec(QStringLiteral("UPDATE mandant SET emzNameBlockiert = 0"));
    dialogs.queueButton(core::Button::Yes);
    EXPECT_FALSE(RegistriereFirma(u(), 1, false));
    EXPECT_EQ(stub->anfragen().back().felder.at("userFirmenEmail"), "info@muster.de");
    EXPECT_EQ(texte().back(), QStringLiteral("Dieser LoginName FIRMA1 ist schon vergeben. Bitte verwenden Sie einen anderen."));
    EXPECT_EQ(firma().LoginName, QString());
}

TEST_F(Konten, InfoLesenUndEscapeOeffnenDenDatenschutz) {
    dialogs.queueButton(core::Button::Cancel);
    EXPECT_FALSE(RegistriereFirma(u(), 1, false));
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0], stub->basis() + QStringLiteral("/zeit/index.php?Akt=myInformation"));
    EXPECT_EQ(dialogs.shown().back().buttonCaptions,
              (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Info lesen")}));
    EXPECT_TRUE(stub->anfragen().empty());
}

TEST_F(Konten, FirmaLoeschenNurMit201LeertDieFelder) {
    stub->naechsteAntwort = std::pair{200, std::string("Error500")};
    stub->nurFuer = "loescheFirma";
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_FALSE(LoescheFirmenkonto(u(), 1));
    EXPECT_EQ(firma().FirmenID, QString::fromLatin1(kFirmenID));
    EXPECT_EQ(texte()[1], QStringLiteral("Sicher, Muster GmbH komplett aus der Online Datenbank (Cloud) löschen ?"));
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(LoescheFirmenkonto(u(), 1));
    EXPECT_EQ(texte().back(), QStringLiteral("Firma, ArbeitnehmerInnen und Zeiten löschen:  201\nFirma gelöscht"));
    EXPECT_EQ(info, QStringLiteral("Firma mit allen ArbeitnehmernInnen und deren Zeiten aus der Online Datenbank gelöscht"));
    const Firmenkonto f = firma();
    EXPECT_TRUE(f.FirmenID.isEmpty() && f.LoginName.isEmpty() && f.FirmenPasswort.isEmpty() && !f.NameBlockiert);
}

TEST_F(Konten, PinMitLeerzeichenWirdAbgelehnt) {
    setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QStringLiteral("12 45"));
    EXPECT_FALSE(SendeArbeitnehmerPIN(u(), 1, 7, false));
    EXPECT_EQ(texte().back(), QStringLiteral("Das Passwort (PIN) darf kein Leerzeichen enthalten. Das ändern und wiederholen."));
    setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QStringLiteral("123"));
    EXPECT_FALSE(SendeArbeitnehmerPIN(u(), 1, 7, false));
    EXPECT_EQ(texte().back(), QStringLiteral("Die PIN ist zur kurz. Bitte mind. eine 5 stellige Zahl oder Buchstaben eingeben."));
    EXPECT_TRUE(stub->anfragen().empty());
}

TEST_F(Konten, ArbeitnehmerAnlegenUndLoeschenSetztEmz) {
    setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QString::fromLatin1(kPIN), false);
    stub->arbeitnehmer.clear();
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(RegistriereArbeitnehmer(u(), 1, 7, false));
    EXPECT_EQ(stub->arbeitnehmer.at(7), kPIN);
    EXPECT_EQ(stub->anfragen().back().felder.at("userArbeitnehmerName"), "Max Muster");
    EXPECT_EQ(wert(QStringLiteral("SELECT emz FROM datei_personal WHERE Personal_Nr = 7")).toInt(), 1);
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(LoescheArbeitnehmerkonto(u(), 1, 7));
    EXPECT_EQ(texte()[texte().size() - 2], QStringLiteral("Sicher, Muster aus der Arbeitszeiterfassung löschen ?"));
    EXPECT_EQ(info, QStringLiteral("Arbeitnehmer gelöscht"));
    EXPECT_EQ(wert(QStringLiteral("SELECT emz FROM datei_personal WHERE Personal_Nr = 7")).toInt(), 0);
}

TEST_F(Konten, FehlgeschlageneAnfrageAendertNichts) {
    stub->naechsteAntwort = std::pair{503, std::string("201")};
    setzeKonto(QString::fromLatin1(kFirmenID), QString::fromLatin1(kLogin), QString::fromLatin1(kPasswort),
               QString::fromLatin1(kPIN), false);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_FALSE(RegistriereArbeitnehmer(u(), 1, 7, false));
    EXPECT_EQ(dialogs.shown().back().kind, core::MessageKind::Error);
    EXPECT_EQ(wert(QStringLiteral("SELECT emz FROM datei_personal WHERE Personal_Nr = 7")).toInt(), 0);
}

}  // namespace
}  // namespace onlinezeittest

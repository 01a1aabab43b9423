// The online time recording on the main window: its pages "Online Zeit." of the
// company and the employee, the menu that opens the window, and the code
// picture that leaves with its employee.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "fenstertest.h"
#include "shell/ui/listen.h"
#include "onlinezeit/ui/kontoseiten.h"
#include "onlinezeit/ui/tformzeiterfassungdb.h"

namespace {

class Onlinezeit : public fenstertest::Hauptfenster {
protected:
    void starteMitArbeitnehmer() {
        starte([this](session::Session&) {
            exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, unterdrueckt, emzFirmenID, emzLoginName) "
                                "VALUES (1, 'Bäckerei', 0, 'FIRMA-0000001', 'BAECKER')"));
            exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Vorname, unterdrueckt) "
                                "VALUES (1, 7, 'Zander', 'Anna', 0)"));
            exec(QStringLiteral("INSERT INTO datei_personal_datum (Mandanten_Nr, Personal_Nr, DatumZeit, Datum, "
                                "AbrechnungsKey, Nachname, Vorname) VALUES (1, 7, '2020-01-01 00:00:00', '2020-01-01', "
                                "'AK 1 7', 'Zander', 'Anna')"));
        });
        ASSERT_EQ(s().personalNr(), 7);
    }
    // The tab "Online Zeit." of a page control, shown.
    QWidget* zeigeSeite(const char* reiter) {
        auto* tabs = kind<QTabWidget>(reiter);
        if (!tabs) return nullptr;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Online Zeit.")) {
                tabs->setCurrentIndex(i);
                return tabs->widget(i);
            }
        ADD_FAILURE() << "kein Reiter Online Zeit. in " << reiter;
        return nullptr;
    }
    void bild(const QString& name) {
        fenster->resize(1366, 768);
        const QImage b = fenster->grab().toImage();
        ASSERT_FALSE(b.isNull());
        if (const QString ordner = qEnvironmentVariable("ZIDO_BILDER"); !ordner.isEmpty()) b.save(ordner + QLatin1Char('/') + name);
    }
};

TEST_F(Onlinezeit, FirmenseiteZeigtDasKontoDasPasswortVerdeckt) {
    starteMitArbeitnehmer();
    kind<QTabWidget>("PageControlHaupt")->setCurrentWidget(kind<QWidget>("TabSheetMandant"));
    auto* seite = zeigeSeite("PageControl4");
    ASSERT_NE(seite, nullptr);
    EXPECT_EQ(seite->findChild<QLineEdit*>(QStringLiteral("DBEdit44"))->text(), QStringLiteral("FIRMA-0000001"));
    EXPECT_EQ(seite->findChild<QLineEdit*>(QStringLiteral("DBEdit150"))->text(), QStringLiteral("BAECKER"));
    auto* passwort = seite->findChild<QLineEdit*>(QStringLiteral("DBEdit66"));
    EXPECT_EQ(passwort->echoMode(), QLineEdit::Password);
    auto* zeigen = seite->findChild<QToolButton*>(QStringLiteral("DBEdit66Anzeigen"));
    ASSERT_NE(zeigen, nullptr);
    QTest::mousePress(zeigen, Qt::LeftButton);
    EXPECT_EQ(passwort->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(zeigen, Qt::LeftButton);
    EXPECT_EQ(passwort->echoMode(), QLineEdit::Password);
    // The check button answers on the name as typed.
    seite->findChild<QLineEdit*>(QStringLiteral("DBEdit150"))->setText(QStringLiteral("Bäcker"));
    klicke("Button41");
    EXPECT_EQ(dialogs.texts().back(),
              QStringLiteral("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese dürfen nicht verwendet werden."));
    bild(QStringLiteral("onlinezeit_firma.png"));
}

TEST_F(Onlinezeit, PersonalseiteSpeichertDiePinGeschuetzt) {
    starteMitArbeitnehmer();
    kind<QTabWidget>("PageControlHaupt")->setCurrentWidget(kind<QWidget>("TabSheetPersonal"));
    QWidget* reiter = zeigeSeite("PageControl2");
    ASSERT_NE(reiter, nullptr);
    auto* seite = reiter->findChild<onlinezeit::ui::PersonalOnlineSeite*>();
    ASSERT_NE(seite, nullptr);
    auto* pin = seite->findChild<QLineEdit*>(QStringLiteral("DBEdit88"));
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    pin->setText(QStringLiteral("98765"));
    ASSERT_TRUE(seite->speichere());
    QSqlQuery q(s().lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT emzArbeitnehmerPasswort FROM datei_personal WHERE Personal_Nr = 7")) && q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith(QLatin1String(platform::SecretBox::marker)));
    seite->zeige();
    EXPECT_EQ(pin->text(), QStringLiteral("98765"));
    bild(QStringLiteral("onlinezeit_personal.png"));
}

TEST_F(Onlinezeit, MenueOeffnetDasFensterEinmal) {
    starteMitArbeitnehmer();
    ASSERT_TRUE(waehle("OnlineZeiterfassung1"));
    auto* zeiterfassung = fenster->findChild<onlinezeit::ui::TFormZeiterfassungDB*>();
    ASSERT_NE(zeiterfassung, nullptr);
    EXPECT_TRUE(zeiterfassung->isVisible());
    EXPECT_EQ(zeiterfassung->findChild<QLabel*>(QStringLiteral("Name"))->text(), QStringLiteral("Zander, Anna"));
    ASSERT_TRUE(waehle("Arbeitszeiterfassung1"));
    EXPECT_EQ(fenster->findChildren<onlinezeit::ui::TFormZeiterfassungDB*>().size(), 1);
    // Closing keeps the place for the next time.
    zeiterfassung->setGeometry(30, 40, 1200, 900);
    const QRect platz = zeiterfassung->geometry();
    zeiterfassung->close();
    EXPECT_EQ(fenster->ini().file().value(QStringLiteral("ZIDO"), QStringLiteral("zeitpos_weite")),
              QString::number(platz.width()));
    EXPECT_EQ(fenster->ini().file().value(QStringLiteral("ZIDO"), QStringLiteral("zeitpos_hoehe")),
              QString::number(platz.height()));
    EXPECT_EQ(platz.width(), 1200);
}

// Fetching the times of all employees asks first, but not while an unattended
// run is in progress; showing the main window ends that state.
TEST_F(Onlinezeit, AlleZeitenAbrufenFragtNichtImUnbeaufsichtigtenLauf) {
    starteMitArbeitnehmer();
    ASSERT_TRUE(waehle("OnlineZeiterfassung1"));
    auto* zeiterfassung = fenster->findChild<onlinezeit::ui::TFormZeiterfassungDB*>();
    ASSERT_NE(zeiterfassung, nullptr);
    auto* abrufen = zeiterfassung->findChild<QAction*>(QStringLiteral("VonallenArbeitnehmerInnendieZeitenabrufen1"));
    ASSERT_NE(abrufen, nullptr);
    const auto gefragt = [this] {
        for (const QString& t : dialogs.texts())
            if (t.startsWith(QStringLiteral("Alle online erfassten Zeiten im Monat ")) && t.endsWith(QStringLiteral(" abrufen?")))
                return true;
        return false;
    };
    dialogs.clear();
    dialogs.queueButton(core::Button::Cancel);
    abrufen->trigger();
    EXPECT_TRUE(gefragt());
    dialogs.clear();
    s().laufzeit.OhneRueckfragen = true;
    abrufen->trigger();
    EXPECT_FALSE(gefragt()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    fenster->hide();
    fenster->show();
    EXPECT_FALSE(s().laufzeit.OhneRueckfragen);
}

TEST_F(Onlinezeit, CodeBildGehtMitDemArbeitnehmer) {
    starteMitArbeitnehmer();
    QImage code(33, 33, QImage::Format_RGB32);
    code.fill(Qt::black);
    fenster->setzeAusweisBild(code);
    exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Vorname, unterdrueckt) "
                        "VALUES (1, 8, 'Berg', 'Ben', 0)"));
    s().setzePersonal(8);
    oberflaeche.listen->logik().geaendert();
    EXPECT_TRUE(fenster->ausweisBild().isNull());
}

}  // namespace

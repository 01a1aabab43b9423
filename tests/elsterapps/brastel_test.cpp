// Brastel: reading the return document, check and preview, the send against
// the ELSTER simulation, the protocol copy and the notice to the payroll window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/dialogs.h"
#include "elster/anmeldungsdokument.h"
#include "elster/anmeldungsprotokoll.h"
#include "elster/schluesselpin.h"
#include "elsterapps/brastel.h"
#include "elsterapps/penthar.h"
#include "elsterapps/ui/brastelfenster.h"
#include "elsterapps/ui/tformfehlertext.h"
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include "elstertest.h"
#include "platform/elstersimulation.h"
#include "platform/ipc.h"

namespace {

using namespace elsterapps::brastel;

// A return of March 2026 from the document writer, with or without the test marker.
QByteArray dokument(bool testfall, int jahr = 2026) {
    elster::AnmeldungsDokumentDaten d;
    d.zeitraum = {elster::ZeitraumArt::Monat, 3, 1, jahr};
    d.anmeldung.Lohnsteuer = core::Decimal::of("700000.04");  // the marker's digits in an amount
    d.mandant.Finanzamtsnummer = QStringLiteral("2613");
    d.mandant.Firmen_Name1 = QStringLiteral("Firma Łukasz");
    d.herstellerId = QStringLiteral("74931");
    d.programmVersion = QStringLiteral("2025.7.0");
    d.testfall = testfall;
    d.erstellt = QDate(2026, 4, 8);
    QString fehler;
    QByteArray inhalt("\xEF\xBB\xBF");
    for (const QString& z : elster::AnmeldungsZeilen(d, &fehler)) inhalt += z.toUtf8() + "\r\n";
    return inhalt;
}

TEST(LiesAnmeldung, TestmerkerUndDatenart) {
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* version;  // empty: refused
        bool testfall;
    };
    const QByteArray kopf = "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\"><TransferHeader version=\"11\">";
    const Fall faelle[] = {
        {"testfall_2026", dokument(true), "LStA_2026", true},
        // The marker's digits in an amount do not make a test case.
        {"echtfall_2026", dokument(false), "LStA_2026", false},
        {"jahr_2023", dokument(false, 2023), "LStA_2023", false},
        {"bis_2020", kopf + "</TransferHeader><DatenTeil><Anmeldungssteuern art=\"LStA\" version=\"202001\"/></DatenTeil></Elster>",
         "LStA_2020", false},
        // A namespace with another year does not decide.
        {"namensraum_zaehlt_nicht",
         kopf + "<Testmerker>700000004</Testmerker></TransferHeader><DatenTeil><Anmeldungssteuern "
                "xmlns=\"urn:x:2020\" version=\"2019\"/></DatenTeil></Elster>",
         "LStA_2019", true},
        {"jahr_2019", kopf + "</TransferHeader><DatenTeil><Anmeldungssteuern version=\"201901\"/></DatenTeil></Elster>",
         "LStA_2019", false},
        {"jahr_ohne_layout", kopf + "</TransferHeader><DatenTeil><Anmeldungssteuern version=\"2027\"/></DatenTeil></Elster>",
         "", false},
        {"ohne_anmeldung", kopf + "</TransferHeader></Elster>", "", false},
        {"kein_xml", "<Elster><TransferHeader>", "", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const GelesenesDokument d = LiesAnmeldung(f.inhalt);
        if (*f.version == 0) {
            EXPECT_FALSE(d.ok());
            continue;
        }
        ASSERT_TRUE(d.ok()) << d.fehler.toStdString();
        EXPECT_EQ(d.datenartVersion, QByteArray(f.version));
        EXPECT_EQ(d.testfall, f.testfall);
        EXPECT_FALSE(d.xml.contains('\n'));
    }
    // With and without byte-order mark the same data; letters outside Latin-1 stay UTF-8.
    const QByteArray mit = dokument(true);
    EXPECT_EQ(LiesAnmeldung(mit).xml, LiesAnmeldung(mit.mid(3)).xml);
    EXPECT_TRUE(LiesAnmeldung(mit).xml.contains(QStringLiteral("Łukasz").toUtf8()));
}

TEST(ProtokollName, DeutscheKurznamen) {
    EXPECT_EQ(ProtokollName(QDateTime(QDate(2025, 12, 15), QTime(9, 5, 7))),
              QStringLiteral("la_Mo. 15. Dez. 2025, 09.05.07.pdf"));
}

class BrastelTest : public elstertest::Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        arbeit = dir.filePath(QStringLiteral("arbeit"));
        ASSERT_TRUE(QDir().mkpath(arbeit));
        const QString simOrdner = dir.filePath(QStringLiteral("sim"));
        ASSERT_TRUE(QDir().mkpath(simOrdner));
        schreibe(QDir(simOrdner).filePath(QStringLiteral("protokoll.pdf")), "%PDF-1.4 Protokoll");
        sim = std::make_unique<platform::ElsterSimulation>(simOrdner, platform::ElsterVerfahrensnamen::aus(ini->file()));
        // The installation's key file, made as Penthar makes it.
        schreibeRoh("ZIDO", "dl_name", QStringLiteral("Steuerbüro Weiß"));
        schreibeRoh("ZIDO", "dl_email", QStringLiteral("buero@example.org"));
        schreibeRoh("ZIDO", "dl_locality", QStringLiteral("Köln"));
        elsterapps::PentharUmgebung p{dialogs, *ini, *box, dir.path(), sim.get(), {}};
        ASSERT_EQ(elsterapps::erzeugeSchluessel(p), elsterapps::PentharAusgang::Erzeugt);
        dialogs.clear();
        // A software certificate of the user.
        const QString zertifikat = dir.filePath(QStringLiteral("zertifikat.pfx"));
        schreibe(zertifikat, "zertifikat");
        schreibeRoh("ELSTER", "la_AuthMethode", QStringLiteral("1"));
        schreibeRoh("ELSTER", "la_PathSoftCert", zertifikat);
        schreibe(QDir(arbeit).filePath(QStringLiteral("lohnsteueranmeldung.xml")), dokument(true));
    }
    void schreibe(const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    Brastel brastel(bool eigeneBenachrichtigung = true) {
        BrastelUmgebung u{dialogs, *ini, *box, log, dir.path(), arbeit, sim.get(), {}, {}, {}};
        u.pinFrage = [this](const QString&) -> std::optional<QString> {
            ++pinFragen;
            return pin;
        };
        u.oeffne = [this](const QString& pfad) { geoeffnet << pfad; };
        if (eigeneBenachrichtigung)
            u.benachrichtige = [this](const QString& pfad) {
                benachrichtigt << pfad;
                return platform::SendResult{platform::SendResult::Status::Answered, 1};
            };
        u.jetzt = [] { return QDateTime(QDate(2026, 4, 8), QTime(10, 11, 12)); };
        Brastel b(std::move(u));
        b.Starte();
        return b;
    }
    QString protokollDatei() const {
        return QDir(arbeit).filePath(QStringLiteral("protokoll/la_Mi. 8. Apr. 2026, 10.11.12.pdf"));
    }

    core::ScriptedDialogs dialogs;
    std::unique_ptr<platform::ElsterSimulation> sim;
    QString arbeit;
    std::optional<QString> pin = QStringLiteral("1234");
    int pinFragen = 0;
    QStringList geoeffnet, benachrichtigt;
};

TEST_F(BrastelTest, PruefenVorschauSendenUndProtokoll) {
    Brastel b = brastel();
    EXPECT_FALSE(b.schritt2Frei());
    ASSERT_TRUE(b.Schritt1()) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(b.schritt2Frei());
    EXPECT_TRUE(b.istTestfall());
    EXPECT_EQ(b.datenartVersion(), QByteArray("LStA_2026"));
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Daten sind in Ordnung.\r\n\r\nEs wird jetzt die Vorschau mit dem "
                             "Übertragungsprotokoll erstellt.\r\nNach der Überprüfung können Sie mit dem 2. Schritt "
                             "die Daten übertragen."));
    const QString vorschau = QDir(arbeit).filePath(QStringLiteral("ElsterPrintPreview_1.pdf"));
    EXPECT_EQ(geoeffnet, QStringList{vorschau});
    EXPECT_TRUE(QFileInfo::exists(vorschau));

    ASSERT_TRUE(b.Schritt2()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(pinFragen, 1);
    EXPECT_TRUE(b.status().startsWith(QStringLiteral("Die Lohnsteuer-Anmeldung wurde versendet. ")));
    EXPECT_EQ(geoeffnet.last(), QDir(arbeit).filePath(QStringLiteral("ElsterPrint_1.pdf")));
    EXPECT_TRUE(QFileInfo(protokollDatei()).isFile());
    EXPECT_EQ(b.protokoll(), protokollDatei());
    EXPECT_EQ(benachrichtigt, QStringList{protokollDatei()});
    // The receipt of the simulation: one send.
    EXPECT_EQ(QDir(sim->ordner() + QStringLiteral("/quittungen")).entryList(QDir::Files).size(), 1);

    // A second click does not send the same return again.
    EXPECT_FALSE(b.schritt2Frei());
    EXPECT_FALSE(b.Schritt2());
    EXPECT_EQ(QDir(sim->ordner() + QStringLiteral("/quittungen")).entryList(QDir::Files).size(), 1);

    // Checked again, the same return is sent only after the question names the earlier send.
    ASSERT_TRUE(b.Schritt1());
    const QString frage = QStringLiteral("Diese Lohnsteuer-Anmeldung wurde bereits am 08.04.2026 um 10:11 Uhr an das "
                                         "Finanzamt übermittelt. Soll sie wirklich noch einmal gesendet werden?");
    dialogs.queueButton(core::Button::No);
    EXPECT_FALSE(b.Schritt2());
    EXPECT_EQ(dialogs.letzteMeldung(), frage);
    EXPECT_EQ(QDir(sim->ordner() + QStringLiteral("/quittungen")).entryList(QDir::Files).size(), 1);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(b.Schritt2());
    EXPECT_EQ(QDir(sim->ordner() + QStringLiteral("/quittungen")).entryList(QDir::Files).size(), 2);
}

TEST_F(BrastelTest, NeuerSchritt1OhneDateiVerwirftDasGepruefte) {
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    ASSERT_TRUE(QFile::remove(QDir(arbeit).filePath(QStringLiteral("lohnsteueranmeldung.xml"))));
    dialogs.queueButton(core::Button::No);
    EXPECT_FALSE(b.Schritt1());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Es wurde keine Schnittstellendatei")));
    EXPECT_FALSE(b.schritt2Frei());
    EXPECT_FALSE(b.istTestfall());
    EXPECT_TRUE(b.datenartVersion().isEmpty());
    EXPECT_FALSE(b.Schritt2());
}

TEST_F(BrastelTest, GewaehlteDateiWirdGeprueft) {
    const QString anders = dir.filePath(QStringLiteral("woanders.xml"));
    schreibe(anders, dokument(false, 2025));
    ASSERT_TRUE(QFile::remove(QDir(arbeit).filePath(QStringLiteral("lohnsteueranmeldung.xml"))));
    Brastel b = brastel();
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueText(anders);
    ASSERT_TRUE(b.Schritt1()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(b.datenartVersion(), QByteArray("LStA_2025"));
    EXPECT_FALSE(b.istTestfall());
}

TEST_F(BrastelTest, AbgelehnteDatenSperrenSchritt2) {
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    // The data kind of 2026 is no longer accepted: the next check fails.
    schreibe(sim->ordner() + QStringLiteral("/datenarten.txt"), "LStA_2025\n");
    EXPECT_FALSE(b.Schritt1());
    EXPECT_FALSE(b.schritt2Frei());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Fehler Nummer: 610001002\n\nFehler Text: ")));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Fehler"));
}

TEST_F(BrastelTest, JahrOhneDatenartWirdNichtGeprueft) {
    schreibe(QDir(arbeit).filePath(QStringLiteral("lohnsteueranmeldung.xml")),
             "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\"><TransferHeader/><DatenTeil>"
             "<Anmeldungssteuern version=\"2031\"/></DatenTeil></Elster>");
    Brastel b = brastel();
    EXPECT_FALSE(b.Schritt1());
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("Version \"2031\"")));
    EXPECT_TRUE(geoeffnet.isEmpty());
}

TEST_F(BrastelTest, OhneAuthentifizierungWirdNichtGesendet) {
    schreibeRoh("ELSTER", "la_AuthMethode", QStringLiteral("0"));
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    EXPECT_FALSE(b.Schritt2());
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Sie haben unter Einstellungen keine Authentifizierung hinterlegt! Das prüfen und ändern. "
                             "Danach im Zido die Lohnsteuer-Anmeldung neu erstellen."));
    EXPECT_TRUE(b.schritt2Frei());
}

TEST_F(BrastelTest, AbgebrochenePinSendetNichts) {
    pin.reset();
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    dialogs.clear();
    EXPECT_FALSE(b.Schritt2());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(QDir(sim->ordner() + QStringLiteral("/quittungen")).exists());
}

TEST_F(BrastelTest, FehlendeProtokollkopieWirdGemeldet) {
    // A file where the folder "protokoll" belongs.
    schreibe(QDir(arbeit).filePath(QStringLiteral("protokoll")), "kein Ordner");
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    EXPECT_TRUE(b.Schritt2());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(
        QStringLiteral("Die Lohnsteuer-Anmeldung wurde versendet, aber das Übertragungsprotokoll")));
    EXPECT_TRUE(benachrichtigt.isEmpty());
    EXPECT_TRUE(b.protokoll().isEmpty());
}

TEST_F(BrastelTest, OhneSchluesseldateiKeinVersand) {
    ASSERT_TRUE(QFile::remove(elster::schluesselDatei(dir.path())));
    Brastel b = brastel();
    ASSERT_TRUE(b.Schritt1());
    EXPECT_FALSE(b.Schritt2());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Es existiert noch kein Schlüssel")));
}

// The notice goes over the payroll window's socket of the same installation.
TEST_F(BrastelTest, NachrichtAnDasLohnfenster) {
    platform::ProgramMessageServer lohnfenster(elster::lohnFensterSocket(dir.path()));
    QStringList empfangen;
    lohnfenster.setNoticeHandler([&empfangen](quint32 code, const QString& text) -> quint32 {
        empfangen << QStringLiteral("%1 %2").arg(code).arg(text);
        return 1;
    });
    QString fehler;
    ASSERT_TRUE(lohnfenster.listen(&fehler)) << fehler.toStdString();
    Brastel b = brastel(false);
    ASSERT_TRUE(b.Schritt1());
    ASSERT_TRUE(b.Schritt2());
    EXPECT_EQ(empfangen, QStringList{QStringLiteral("1 ") + protokollDatei()});
}

}  // namespace

namespace {

TEST_F(BrastelTest, BedingungenEinmalJeInstallation) {
    int gezeigt = 0;
    bool antwort = false;
    auto zeige = [&](const QByteArray& rtf) {
        ++gezeigt;
        EXPECT_EQ(rtf, QByteArray("{\\rtf1 Datenschutz}"));
        return antwort;
    };
    EXPECT_FALSE(BedingungenAkzeptiert(*ini, dialogs, arbeit, zeige));
    EXPECT_EQ(dialogs.letzteMeldung(), QDir(arbeit).filePath(QStringLiteral("finanzamt.rtf")) +
                                           QStringLiteral(" wurde nicht gefunden"));
    schreibe(QDir(arbeit).filePath(QStringLiteral("finanzamt.rtf")), "{\\rtf1 Datenschutz}");
    EXPECT_FALSE(BedingungenAkzeptiert(*ini, dialogs, arbeit, zeige));
    EXPECT_EQ(roh("ZIDO", "LizenzNummer"), QString());
    antwort = true;
    EXPECT_TRUE(BedingungenAkzeptiert(*ini, dialogs, arbeit, zeige));
    EXPECT_EQ(roh("ZIDO", "LizenzNummer"), QStringLiteral("1"));
    EXPECT_TRUE(BedingungenAkzeptiert(*ini, dialogs, arbeit, zeige));
    EXPECT_EQ(gezeigt, 2);
}

TEST_F(BrastelTest, VersionsschluesselUndFenster) {
    schreibeRoh("ELSTER", "telvarversion", QStringLiteral("2019.1"));
    EXPECT_EQ(SchreibeVersion(*ini, dialogs), QStringLiteral("2025.0.1"));
    EXPECT_EQ(roh("TELVAR", "telvarversion"), QStringLiteral("2025.0.1"));

    Brastel b = brastel();
    QStringList ordner;
    TForm1 fenster(b, sim->art(), QStringLiteral("2025.0.1"), dialogs,
                   [&ordner](const QString& o) { ordner << o; }, QDir(arbeit).filePath(QStringLiteral("protokoll")));
    fenster.resize(1366, 768);
    fenster.show();
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Lohnsteuer-Anmeldung Online : Version 2025.0.1"));
    auto* schritt1 = fenster.findChild<QPushButton*>(QStringLiteral("Button2"));
    auto* schritt2 = fenster.findChild<QPushButton*>(QStringLiteral("Button3"));
    auto* testfall = fenster.findChild<QLabel*>(QStringLiteral("Label8"));
    auto* status = fenster.findChild<QLabel*>(QStringLiteral("StatusBar1"));
    ASSERT_TRUE(schritt1 && schritt2 && testfall && status);
    EXPECT_FALSE(schritt2->isEnabled());
    EXPECT_FALSE(testfall->isVisible());

    QTest::mouseClick(schritt1, Qt::LeftButton);
    EXPECT_TRUE(schritt2->isEnabled());
    EXPECT_TRUE(testfall->isVisible());
    fenster.grab().save(QStringLiteral(ZIDO_TEST_OUTPUT_DIR "/brastel_tform1.png"));

    QTest::mouseClick(schritt2, Qt::LeftButton);
    EXPECT_FALSE(schritt2->isEnabled());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Die Lohnsteuer-Anmeldung wurde versendet. ")));
    EXPECT_EQ(benachrichtigt.size(), 1);

    auto* protokolle = fenster.findChild<QAction*>(QStringLiteral("ToolButton4"));
    ASSERT_NE(protokolle, nullptr);
    protokolle->trigger();
    EXPECT_EQ(ordner, QStringList{QDir(arbeit).filePath(QStringLiteral("protokoll"))});
}

TEST_F(BrastelTest, FehlertextDialog) {
    int logGeoeffnet = 0;
    TFormFehlerText dialog([&logGeoeffnet] { ++logGeoeffnet; });
    dialog.setzeText(QStringLiteral("Fehler Nummer: 610001002\n\nFehler Text: falsch"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fehler"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Fehler Nummer: 610001002\n\nFehler Text: falsch"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
    EXPECT_EQ(logGeoeffnet, 1);
    dialog.grab().save(QStringLiteral(ZIDO_TEST_OUTPUT_DIR "/brastel_fehlertext.png"));
}

}  // namespace

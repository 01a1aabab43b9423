// The whole road of a wage-tax return: the payroll program computes it from
// its payrolls and writes the document, Brastel (started in the working
// folder) checks and sends it against the ELSTER simulation, and the payroll
// window takes the notice of the protocol copy into its lists.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "anmeldungstest.h"
#include "elster/anmeldungsdokument.h"
#include "elster/anmeldungslauf.h"
#include "elster/anmeldungsprotokoll.h"
#include "elsterapps/brastel.h"
#include "elsterapps/penthar.h"
#include "platform/elstersimulation.h"
#include "platform/secrets.h"

namespace {

class AnmeldungswegTest : public anmeldungstest::AnmeldungTest {
protected:
    void SetUp() override {
        AnmeldungTest::SetUp();
        maerz2026();
        exec(QStringLiteral("DELETE FROM Datei_QZ_Zund"));
        exec(QStringLiteral("INSERT INTO Datei_QZ_Zund (DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Email) "
                            "VALUES ('Lohnbüro', 'Am Markt 3', '60311', 'Frankfurt', 'lohn@example.org')"));
        QString fehler;
        box = platform::SecretBox::open(dir.filePath(QStringLiteral("zido.key")), &fehler);
        ASSERT_TRUE(box) << fehler.toStdString();
        ini = std::make_unique<core::ZidoIni>(dir.filePath(QStringLiteral("zido.ini")), dir.path(), log);
        const QString simOrdner = dir.filePath(QStringLiteral("sim"));
        ASSERT_TRUE(QDir().mkpath(simOrdner));
        QFile pdf(QDir(simOrdner).filePath(QStringLiteral("protokoll.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
        pdf.close();
        sim = std::make_unique<platform::ElsterSimulation>(simOrdner, platform::ElsterVerfahrensnamen::aus(ini->file()));
        ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("HerstellerID"), QStringLiteral("40123"));
        ini->file().writeString(QStringLiteral("ZIDO"), QStringLiteral("dl_name"), QStringLiteral("Lohnbüro"));
        ini->file().writeString(QStringLiteral("ZIDO"), QStringLiteral("dl_email"), QStringLiteral("lohn@example.org"));
        ini->file().writeString(QStringLiteral("ZIDO"), QStringLiteral("dl_locality"), QStringLiteral("Frankfurt"));
        elsterapps::PentharUmgebung p{dialogs, *ini, *box, dir.path(), sim.get(), {}};
        ASSERT_EQ(elsterapps::erzeugeSchluessel(p), elsterapps::PentharAusgang::Erzeugt);
        const QString zertifikat = dir.filePath(QStringLiteral("zertifikat.pfx"));
        QFile z(zertifikat);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        z.write("zertifikat");
        ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("la_AuthMethode"), QStringLiteral("1"));
        ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("la_PathSoftCert"), zertifikat);
        s->setzeMandant(1);
        s->zeichneProgrammordnerAuf(dir.path());
        dialogs.clear();
    }

    std::unique_ptr<platform::SecretBox> box;
    std::unique_ptr<core::ZidoIni> ini;
    std::unique_ptr<platform::ElsterSimulation> sim;
};

// A fresh installation: no simulation folder, no protocol to copy, no key
// file, no authentication in the settings. The simulated return still goes
// through both steps, without a PIN.
class FrischeAnmeldung : public anmeldungstest::AnmeldungTest {
protected:
    void SetUp() override {
        AnmeldungTest::SetUp();
        maerz2026();
        exec(QStringLiteral("DELETE FROM Datei_QZ_Zund"));
        exec(QStringLiteral("INSERT INTO Datei_QZ_Zund (DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Email) "
                            "VALUES ('Lohnbüro', 'Am Markt 3', '60311', 'Frankfurt', 'lohn@example.org')"));
        QString fehler;
        box = platform::SecretBox::open(dir.filePath(QStringLiteral("zido.key")), &fehler);
        ASSERT_TRUE(box) << fehler.toStdString();
        ini = std::make_unique<core::ZidoIni>(dir.filePath(QStringLiteral("zido.ini")), dir.path(), log);
        sim = std::make_unique<platform::ElsterSimulation>(dir.filePath(QStringLiteral("elstersimulation")),
                                                           platform::ElsterVerfahrensnamen::aus(ini->file()));
        ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("HerstellerID"), QStringLiteral("40123"));
        s->setzeMandant(1);
        s->zeichneProgrammordnerAuf(dir.path());
        dialogs.clear();
    }
    std::unique_ptr<platform::SecretBox> box;
    std::unique_ptr<core::ZidoIni> ini;
    std::unique_ptr<platform::ElsterSimulation> sim;
};

TEST_F(FrischeAnmeldung, SimulationOhneVorbereitung) {
    ASSERT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elstersimulation"))));
    bool schritt1 = false, schritt2 = false, pinGefragt = false;
    QString logDatei;
    elster::AnmeldungslaufUmgebung lauf{*s, *ini, s->programmOrdner(), dir.filePath(QStringLiteral("zido.ini")),
                                        [&](const QString&, const QString& ordner) {
                                            elsterapps::brastel::BrastelUmgebung u{
                                                dialogs, *ini, *box, log, dir.path(), ordner, sim.get(), {}, {}, {}};
                                            u.pinFrage = [&pinGefragt](const QString&) {
                                                pinGefragt = true;
                                                return std::optional<QString>();
                                            };
                                            elsterapps::brastel::Brastel brastel(std::move(u));
                                            brastel.Starte();
                                            schritt1 = brastel.Schritt1();
                                            schritt2 = schritt1 && brastel.Schritt2();
                                            brastel.Beende();
                                            return true;
                                        }};
    ASSERT_EQ(elster::ErstelleUndUebergebeAnmeldung(lauf, eingaben(), {true, false, false}), elster::LaufAusgang::Gestartet)
        << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(schritt1) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(schritt2) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pinGefragt);
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("konnte nicht geschrieben werden")).isEmpty());
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("Authentifizierung")).isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("eric.log"))).isFile());
}

TEST_F(AnmeldungswegTest, VonDerAbrechnungBisZumProtokoll) {
    elster::AnmeldungsprotokollEmpfang empfang(*s);
    QString fehler;
    ASSERT_TRUE(empfang.starte(&fehler)) << fehler.toStdString();

    QString gesendet;
    elster::AnmeldungslaufUmgebung lauf{*s, *ini, s->programmOrdner(), dir.filePath(QStringLiteral("zido.ini")),
                                        [&](const QString&, const QString& ordner) {
                                            // Brastel, started in the payroll program's working folder.
                                            elsterapps::brastel::BrastelUmgebung u{
                                                dialogs, *ini, *box, log, dir.path(), ordner, sim.get(), {}, {}, {}};
                                            u.pinFrage = [](const QString&) { return std::optional<QString>("1234"); };
                                            elsterapps::brastel::Brastel brastel(std::move(u));
                                            brastel.Starte();
                                            if (brastel.Schritt1() && brastel.Schritt2()) gesendet = brastel.protokoll();
                                            brastel.Beende();
                                            return true;
                                        }};
    elster::AnmeldungsEingaben e = eingaben();
    e.ueberweisung = true;
    ASSERT_EQ(elster::ErstelleUndUebergebeAnmeldung(lauf, e, {true, false, false}), elster::LaufAusgang::Gestartet)
        << dialogs.letzteMeldung().toStdString();
    ASSERT_FALSE(gesendet.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gesendet.startsWith(dir.filePath(QStringLiteral("protokoll/la_"))));
    // Nothing left the machine: the protocol, the lists and the register say so.
    EXPECT_TRUE(gesendet.endsWith(QStringLiteral("_simuliert.pdf"))) << gesendet.toStdString();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Lohnsteuer-Anmeldung: Versand simuliert – nichts übermittelt. "
                                                        "\r\n\r\nVerarbeitung fehlerfrei.")))
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("wurde versendet")).isEmpty());

    // The payroll window took the notice: listed and registered with the company.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Lohnsteuer-Anmeldung (Versand simuliert – nichts übermittelt) PDF "
                                                    "erstellt ") +
                                     gesendet));
    EXPECT_EQ(wert(QStringLiteral("SELECT URL FROM anlagen_mandant WHERE Mandanten_Nr = '1'")).toString(), gesendet);
    EXPECT_EQ(wert(QStringLiteral("SELECT Bezeichnung FROM anlagen_mandant WHERE Mandanten_Nr = '1'")).toString(),
              QStringLiteral("Lohnsteuer-Anmeldung (Versand simuliert – nichts übermittelt)"));
    // The receipt of the simulation holds the sent return.
    const QStringList quittungen = QDir(sim->ordner() + QStringLiteral("/quittungen")).entryList(QDir::Files);
    EXPECT_EQ(quittungen.size(), 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT Verwendung1 FROM Datei_Bank")).toString(), QStringLiteral("LOHNST.AN. 3.2026"));
}

// The clerk moves on to another company while Brastel sends: the protocol
// still goes to the company whose return it is. A document that is not the
// one handed over (chosen by hand, or changed since) names no company.
TEST_F(AnmeldungswegTest, ProtokollBeiDerFirmaDerAnmeldung) {
    elster::AnmeldungsprotokollEmpfang empfang(*s);
    QString fehler;
    ASSERT_TRUE(empfang.starte(&fehler)) << fehler.toStdString();
    exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (2, 'Andere GmbH')"));

    QString gesendet;
    bool aendern = false;
    elster::AnmeldungslaufUmgebung lauf{*s, *ini, s->programmOrdner(), dir.filePath(QStringLiteral("zido.ini")),
                                        [&](const QString&, const QString& ordner) {
                                            elsterapps::brastel::BrastelUmgebung u{
                                                dialogs, *ini, *box, log, dir.path(), ordner, sim.get(), {}, {}, {}};
                                            u.pinFrage = [](const QString&) { return std::optional<QString>("1234"); };
                                            u.jetzt = [aendern] {
                                                return QDateTime(QDate(2026, 4, 8), QTime(10, aendern ? 12 : 11, 0));
                                            };
                                            if (aendern) {
                                                QFile d(QDir(ordner).filePath(QLatin1String(elster::kAnmeldungsdatei)));
                                                if (d.open(QIODevice::Append)) d.write("\n");
                                            }
                                            elsterapps::brastel::Brastel brastel(std::move(u));
                                            brastel.Starte();
                                            const bool geprueft = brastel.Schritt1();
                                            s->setzeMandant(2);
                                            if (geprueft && brastel.Schritt2()) gesendet = brastel.protokoll();
                                            brastel.Beende();
                                            return true;
                                        }};
    elster::AnmeldungsEingaben e = eingaben();
    ASSERT_EQ(elster::ErstelleUndUebergebeAnmeldung(lauf, e, {true, false, false}), elster::LaufAusgang::Gestartet)
        << dialogs.letzteMeldung().toStdString();
    ASSERT_FALSE(gesendet.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT Mandanten_Nr FROM anlagen_mandant WHERE URL = ?"), {gesendet}).toString(),
              QStringLiteral("1"));
    // Sent through the simulation: the line names it so.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Lohnsteuer-Anmeldung (Versand simuliert – nichts übermittelt) PDF "
                                                    "erstellt ") +
                                     gesendet + QStringLiteral(" (Firma 1)")))
        << log.lines().join(QLatin1Char('\n')).toStdString();

    // A document that is not the one handed over: the current company, as before.
    s->setzeMandant(1);
    aendern = true;
    gesendet.clear();
    ASSERT_EQ(elster::ErstelleUndUebergebeAnmeldung(lauf, e, {true, false, false}), elster::LaufAusgang::Gestartet);
    ASSERT_FALSE(gesendet.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT Mandanten_Nr FROM anlagen_mandant WHERE URL = ?"), {gesendet}).toString(),
              QStringLiteral("2"));
}

}  // namespace

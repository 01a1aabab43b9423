// The payroll program's mails, sent to a local SMTP server.

#include "shell/smtpmail.h"
#include "shell/berichtsmail.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <memory>
#include <sys/stat.h>

#include "shelltest.h"
#include "smtpstub.h"

namespace {

using shell::MailAusgang;

const QDateTime jetzt(QDate(2025, 3, 31), QTime(9, 15, 0), QTimeZone(7200));

class Mail : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        certFolder = new QTemporaryDir;
        certificates = new smtpstub::Certificates(smtpstub::makeCertificates(certFolder->path()));
    }
    static void TearDownTestSuite() {
        delete certificates;
        delete certFolder;
    }
    static QTemporaryDir* certFolder;
    static smtpstub::Certificates* certificates;

    Mail() {
        smtpstub::Options o;
        o.mode = smtpstub::Mode::StartTls;
        o.certFile = certificates->certFile;
        o.keyFile = certificates->keyFile;
        server = std::make_unique<smtpstub::Server>(o);
        QString error;
        secrets = platform::SecretBox::open(inst.file(QStringLiteral("zido.key")), &error);
        EXPECT_TRUE(secrets) << error.toStdString();
        konto(QStringLiteral("127.0.0.1"), server->port(), QStringLiteral("konto@example.org"));
        EXPECT_TRUE(shell::speichereMailPasswort(inst.lohn(), *secrets, QStringLiteral("richtig")).ok());

        firma.Mandanten_Nr = QStringLiteral("1");
        firma.Firmen_Bezeichnung = QStringLiteral("Bäckerei");
        firma.Firmen_Name1 = QStringLiteral("Bäckerei Müller");
        firma.Firmen_Name2 = QStringLiteral("Inh. Jürgen Weiß");
        firma.Firmen_Str = QStringLiteral("Hauptstraße");
        firma.strnummer = QStringLiteral("12a");
        firma.Firmen_PLZ = QStringLiteral("80331");
        firma.Firmen_Ort = QStringLiteral("München");
        firma.Firmen_Telefon = QStringLiteral("089 123456");
        person = {QStringLiteral("7"), QStringLiteral("Jürgen"), QStringLiteral("Weiß")};
        datei = inst.file(QStringLiteral("pdf/Lohnabrechnung März 2025.pdf"));
        shelltest::writeFile(datei, pdfInhalt);
    }

    void konto(const QString& host, int port, const QString& user) {
        shelltest::exec(inst.lohn(), QStringLiteral("UPDATE Datei_Margin SET emailhost = ?, emailport = ?, emailusername = ?"),
                        {host, port, user});
    }
    void setze(const char* column, const QVariant& value) {
        shelltest::exec(inst.lohn(), QStringLiteral("UPDATE Datei_Margin SET %1 = ?").arg(QLatin1String(column)), {value});
    }
    shell::MailUmgebung umgebung() {
        shell::MailUmgebung u{.dialogs = dialogs,
                              .log = log,
                              .transport = transport,
                              .secrets = *secrets,
                              .db = inst.lohn(),
                              .programmOrdner = inst.folder(),
                              .firma = firma,
                              .person = person,
                              .MitRueckfrage = true,
                              .caFile = certificates->caFile,
                              .Protokoll_Akt = [this] { ++protokollAktualisiert; },
                              .jetzt = [] { return jetzt; }};
        return u;
    }
    smtpstub::ParsedMail empfangen(std::size_t index = 0) const {
        const auto messages = server->messages();
        if (messages.size() <= index) return {};
        return smtpstub::parseWithPython(messages[index].data);
    }
    QString kopie() const { return inst.file(QLatin1String(shell::kopieDateiName)); }

    shelltest::Installation inst;
    std::unique_ptr<smtpstub::Server> server;
    std::unique_ptr<platform::SecretBox> secrets;
    core::ScriptedDialogs dialogs;
    core::MemoryActionLog log;
    platform::CurlMailTransport transport;
    shell::MailFirma firma;
    shell::MailPerson person;
    QString datei;
    const QByteArray pdfInhalt = QByteArray("%PDF-1.7\n") + QByteArray(3000, '\x93');
    int protokollAktualisiert = 0;
};
QTemporaryDir* Mail::certFolder = nullptr;
smtpstub::Certificates* Mail::certificates = nullptr;

TEST_F(Mail, SendeMailDeliversUmlautsAndTheAttachment) {
    dialogs.queueButton(core::Button::Yes);
    auto u = umgebung();
    const QString an = QStringLiteral("a@example.org, b@example.org");
    const auto result = shell::SendeMail(u, QStringLiteral("egal"), an, QStringLiteral("Lohnabrechnung März"), datei);
    ASSERT_EQ(result.ausgang, MailAusgang::Gesendet) << result.fehler.toStdString();

    EXPECT_EQ(dialogs.shown().at(0).text,
              QStringLiteral("Die Datei \n\n") + datei + QStringLiteral("\n\nper E-Mail an\n\n") + an +
                  QStringLiteral("\n\nsenden ?"));
    const auto messages = server->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].overTls);
    EXPECT_EQ(messages[0].recipients, (QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")}));
    ASSERT_EQ(server->logins().size(), 1u);
    EXPECT_TRUE(server->logins()[0].accepted);

    const auto mail = empfangen();
    ASSERT_TRUE(mail.ok) << mail.error.toStdString();
    EXPECT_EQ(mail.subject, QStringLiteral("Lohnabrechnung März"));
    EXPECT_EQ(mail.from, QStringLiteral("\"konto@example.org\" <konto@example.org>"));
    EXPECT_EQ(mail.sender, QStringLiteral("konto@example.org"));
    EXPECT_EQ(mail.replyTo, QStringLiteral("konto@example.org"));
    EXPECT_EQ(mail.body, QStringLiteral("\nGuten Tag,\n\nim Anhang finden Sie Ihr Dokument von der Lohnbuchhaltung.\n\n"
                                        "Mit freundlichen Grüßen,\nBäckerei Müller\nInh. Jürgen Weiß\nHauptstraße 12a\n"
                                        "80331 München\n089 123456"));
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0].fileName, QStringLiteral("Lohnabrechnung März 2025.pdf"));
    EXPECT_EQ(mail.attachments[0].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(mail.attachments[0].data, pdfInhalt);

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Die Datei ") + datei + QStringLiteral(" wurde an ") + an +
                                       QStringLiteral(" gesendet.")});
    EXPECT_EQ(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")),
              QStringList{QStringLiteral("1|7|31.03.2025|Lohnabrechnung per E-Mail gesendet|") + datei});
    EXPECT_EQ(protokollAktualisiert, 1);

    // Only the headers of the mail are kept, readable by the user alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kopie()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray copy = shelltest::readFile(kopie());
    EXPECT_TRUE(copy.contains("Subject: =?UTF-8?B?"));
    EXPECT_TRUE(copy.contains("To: a@example.org,"));
    EXPECT_FALSE(copy.contains(pdfInhalt.left(200).toBase64().left(60)));
    EXPECT_FALSE(copy.contains("Guten Tag"));
    EXPECT_FALSE(copy.contains("richtig"));
}

TEST_F(Mail, FixedSubjectAndBodyOfTheSettingsReplaceTheCallers) {
    setze("emailbetreff", QStringLiteral("Ihre Abrechnung"));
    setze("PDFEmailText", QStringLiteral("Hallo,\nanbei Ihre Abrechnung."));
    auto u = umgebung();
    u.MitRueckfrage = false;  // a batch run
    ASSERT_TRUE(shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("Betreff des Aufrufs"), datei)
                    .gesendet());
    EXPECT_TRUE(dialogs.shown().empty());
    const auto mail = empfangen();
    ASSERT_TRUE(mail.ok) << mail.error.toStdString();
    EXPECT_EQ(mail.subject, QStringLiteral("Ihre Abrechnung"));
    EXPECT_EQ(mail.body, QStringLiteral("\nHallo,\nanbei Ihre Abrechnung."));
}

TEST_F(Mail, AnswerNoSendsNothing) {
    dialogs.queueButton(core::Button::No);
    auto u = umgebung();
    const auto result = shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), datei);
    EXPECT_EQ(result.ausgang, MailAusgang::NichtGewollt);
    EXPECT_TRUE(server->messages().empty());
    EXPECT_TRUE(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")).isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(Mail, WithoutPasswordTheAttachmentMailLogsInNot) {
    setze("emailpassword", QString());
    auto u = umgebung();
    u.MitRueckfrage = false;
    ASSERT_TRUE(shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), datei).gesendet());
    EXPECT_EQ(server->messages().size(), 1u);
    EXPECT_TRUE(server->logins().empty());
}

TEST_F(Mail, PasswordOfAnOlderVersionInClearStillLogsIn) {
    setze("emailpassword", QStringLiteral("richtig"));
    auto u = umgebung();
    u.MitRueckfrage = false;
    ASSERT_TRUE(shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), datei).gesendet());
    ASSERT_EQ(server->logins().size(), 1u);
    EXPECT_TRUE(server->logins()[0].accepted);
    // read once, stored protected at once
    EXPECT_TRUE(platform::SecretBox::isProtected(
        shelltest::scalar(inst.lohn(), QStringLiteral("SELECT emailpassword FROM Datei_Margin")).toString()));
}

TEST_F(Mail, FailuresAreWarnedAndReturnedAndNothingIsRegistered) {
    struct Case {
        const char* name;
        std::function<void(Mail&)> setup;
        QString logPrefix;  // empty: no line
    };
    const Case cases[] = {
        {"no_server", [](Mail& t) { t.konto(QStringLiteral("127.0.0.1"), smtpstub::closedPort(), QStringLiteral("konto@example.org")); },
         QStringLiteral("E-Mail Verbindungsmanager Warnung: ")},
        {"empty_port", [](Mail& t) { t.setze("emailport", QVariant()); }, QStringLiteral("E-Mail Verbindungsmanager Warnung: ")},
        {"wrong_password",
         [](Mail& t) { ASSERT_TRUE(shell::speichereMailPasswort(t.inst.lohn(), *t.secrets, QStringLiteral("falsch")).ok()); },
         QStringLiteral("Warnung: ")},
        {"missing_attachment", [](Mail& t) { QFile::remove(t.datei); }, QString()},
        {"tampered_password", [](Mail& t) { t.setze("emailpassword", QStringLiteral("ZSEC1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")); },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mail& t = *this;
        c.setup(t);
        log.clear();
        auto u = umgebung();
        u.MitRueckfrage = false;
        const auto result = shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), datei);
        EXPECT_EQ(result.ausgang, MailAusgang::Fehler);
        EXPECT_FALSE(result.fehler.isEmpty());
        EXPECT_FALSE(result.fehler.contains(QStringLiteral("richtig")));
        if (c.logPrefix.isEmpty()) {
            EXPECT_TRUE(log.lines().isEmpty());
        } else {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines()[0].startsWith(c.logPrefix)) << log.lines()[0].toStdString();
        }
        EXPECT_TRUE(server->messages().empty());
        EXPECT_TRUE(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")).isEmpty());
        EXPECT_FALSE(QFile::exists(kopie()));
        // Back to the working account for the next case.
        konto(QStringLiteral("127.0.0.1"), server->port(), QStringLiteral("konto@example.org"));
        ASSERT_TRUE(shell::speichereMailPasswort(inst.lohn(), *secrets, QStringLiteral("richtig")).ok());
        shelltest::writeFile(datei, pdfInhalt);
    }
    auto u = umgebung();
    u.MitRueckfrage = false;
    EXPECT_EQ(shell::SendeMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), QStringLiteral("/nirgends.pdf"))
                  .fehler,
              QStringLiteral("Die Datei /nirgends.pdf wurde nicht gefunden."));
}

TEST_F(Mail, SendeMailJetztAlwaysAsksAndConfirms) {
    dialogs.queueButton(core::Button::Yes);
    auto u = umgebung();
    u.MitRueckfrage = false;  // asks all the same
    const QString an = QStringLiteral("a@example.org");
    ASSERT_TRUE(shell::SendeMailJetzt(u, {}, an, QStringLiteral("Lohnsteuerbescheinigung"), datei).gesendet());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Die PDF Datei:\n") + datei +
                                           QStringLiteral("\n\nmit dem Betreff:\nLohnsteuerbescheinigung\n\nper E-Mail "
                                                          "an \na@example.org\n\n senden ?"));
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("Die Datei\n\n") + datei + QStringLiteral("\n\nwurde an\n\na@example.org\n\ngesendet."));
    const auto mail = empfangen();
    ASSERT_TRUE(mail.ok) << mail.error.toStdString();
    EXPECT_EQ(mail.from, QStringLiteral("konto@example.org"));
    EXPECT_TRUE(mail.sender.isEmpty());
    EXPECT_EQ(mail.attachments.size(), 1u);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(QFile::exists(kopie()));
    EXPECT_EQ(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")),
              QStringList{QStringLiteral("1|7|31.03.2025|Lohnsteuerbescheinigung per E-Mail gesendet|") + datei});
}

TEST_F(Mail, SendeMailJetztAnsweredNo) {
    dialogs.queueButton(core::Button::No);
    auto u = umgebung();
    EXPECT_EQ(shell::SendeMailJetzt(u, {}, QStringLiteral("a@example.org"), QStringLiteral("x"), datei).ausgang,
              MailAusgang::NichtGewollt);
    EXPECT_TRUE(server->messages().empty());
}

TEST_F(Mail, SendeInfoMailSendsTheNoticeInUtf8) {
    setze("emailbetreff", QStringLiteral("fester Betreff"));  // not for the notice
    dialogs.queueButton(core::Button::Yes);
    auto u = umgebung();
    const QString an = QStringLiteral("juergen@example.org");
    ASSERT_TRUE(shell::SendeInfoMail(u, {}, an, QStringLiteral("Cloud/Weiß/2025"), QStringLiteral("Neues Dokument für Sie"),
                                     QStringLiteral("wird nicht benutzt"))
                    .gesendet());
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("Auch eine Information an\njuergen@example.org\nsenden ?"));
    const auto mail = empfangen();
    ASSERT_TRUE(mail.ok) << mail.error.toStdString();
    EXPECT_EQ(mail.contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(mail.subject, QStringLiteral("Neues Dokument für Sie"));
    EXPECT_EQ(mail.body, QStringLiteral("Guten Tag Jürgen Weiß,\n\ndie Buchhaltung hat für Sie ein neues Dokument "
                                        "hinterlegt:\n\nCloud/Weiß/2025\n\nMit Ihrem Passwort kann das Dokument geöffnet "
                                        "werden.\n\nMit freundlichen Grüßen,\nIhre Buchhaltung\n\nBäckerei\nBäckerei "
                                        "Müller\nInh. Jürgen Weiß\nHauptstraße 12a\n80331 München\n\n089 123456"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Die Info wurde an juergen@example.org gesendet.")});
    EXPECT_EQ(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")),
              QStringList{QStringLiteral("1|7|31.03.2025|Info Mail gesendet|")});
}

TEST_F(Mail, SendeInfoMailLogsInEvenWithoutPasswordAndShowsTheFailure) {
    setze("emailpassword", QString());
    auto u = umgebung();
    u.MitRueckfrage = false;
    const auto result = shell::SendeInfoMail(u, {}, QStringLiteral("a@example.org"), QStringLiteral("Cloud"),
                                             QStringLiteral("x"), {});
    EXPECT_EQ(result.ausgang, MailAusgang::Fehler);
    EXPECT_TRUE(result.gezeigt);
    ASSERT_EQ(server->logins().size(), 1u);
    EXPECT_TRUE(server->logins()[0].password.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, core::MessageKind::Warning);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("E-Mail Authentifikations Fehler: ")));
    EXPECT_TRUE(server->messages().empty());
    EXPECT_TRUE(shelltest::rows(inst.lohn(), QStringLiteral("protokoll")).isEmpty());
}

TEST_F(Mail, PasswordIsStoredProtected) {
    const QString stored = shelltest::scalar(inst.lohn(), QStringLiteral("SELECT emailpassword FROM Datei_Margin")).toString();
    EXPECT_TRUE(platform::SecretBox::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("richtig")));
    const auto konto = shell::leseMailKonto(inst.lohn(), *secrets);
    ASSERT_TRUE(konto.ok());
    EXPECT_EQ(konto.konto.emailpassword, QStringLiteral("richtig"));
    EXPECT_EQ(konto.konto.emailport, int(server->port()));
}

TEST(MailTexte, CompanyWithoutSecondNameGivesAnEmptyLine) {
    shell::MailFirma f;
    f.Firmen_Name1 = QStringLiteral("Firma");
    f.Firmen_Str = QStringLiteral("Weg");
    f.strnummer = QStringLiteral("1");
    f.Firmen_PLZ = QStringLiteral("12345");
    f.Firmen_Ort = QStringLiteral("Ort");
    f.Firmen_Telefon = QStringLiteral("0");
    EXPECT_EQ(shell::standardMailText(f).split(QLatin1Char('\n')).mid(5),
              (QStringList{QStringLiteral("Firma"), QString(), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"),
                           QStringLiteral("0")}));
}

}  // namespace

// A loaded report mailed to the employee as PDF from the folder "pdf".
TEST_F(Mail, BerichtAlsPdfAnDenArbeitnehmer) {
    const QString arbeit = inst.file(QStringLiteral("arbeit"));
    QByteArray inhalt = "%PDF-1.7\nerste";
    int exporte = 0;
    shell::Berichtsmail b;
    b.arbeitsordner = arbeit;
    b.an = QStringLiteral("juergen@example.org");
    b.exportiere = [&](const QString& ordner, const QString& name) -> platform::Result {
        ++exporte;
        if (inhalt.isEmpty()) return {QStringLiteral("Export fehlgeschlagen")};
        shelltest::writeFile(QDir(ordner).filePath(name), inhalt);
        return {};
    };
    auto u = umgebung();
    b.sende = [&](const QString& an, const QString& betreff, const QString& pfad) {
        return shell::SendeMailJetzt(u, {}, an, betreff, pfad);
    };
    const QString name = QStringLiteral("Arbeitszeitenliste_Weiß_Jürgen_31032025_091500.pdf");

    // Outside the e-mail mode only the folder is made.
    shell::MaileBerichtAlsPDF(b, dialogs, name, QStringLiteral("Arbeitszeiten Liste"));
    EXPECT_TRUE(QDir(arbeit + QStringLiteral("/pdf")).exists());
    EXPECT_EQ(exporte, 0);

    b.EMailModus = true;
    dialogs.queueButton(core::Button::Yes);
    shell::MaileBerichtAlsPDF(b, dialogs, name, QStringLiteral("Arbeitszeiten Liste"));
    ASSERT_EQ(server->messages().size(), 1u);
    const auto mail = empfangen();
    ASSERT_TRUE(mail.ok) << mail.error.toStdString();
    EXPECT_EQ(mail.subject, QStringLiteral("Arbeitszeiten Liste"));
    EXPECT_EQ(mail.to, QStringLiteral("juergen@example.org"));
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_TRUE(QFile::exists(arbeit + QStringLiteral("/pdf/") + name));

    // A failing export sends nothing, not even the earlier file of that name.
    inhalt.clear();
    dialogs.clear();
    shell::MaileBerichtAlsPDF(b, dialogs, name, QStringLiteral("Arbeitszeiten Liste"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Export fehlgeschlagen"));
    EXPECT_EQ(server->messages().size(), 1u);
    EXPECT_FALSE(QFile::exists(arbeit + QStringLiteral("/pdf/") + name));

    // A name with a folder in it stays in "pdf"; No sends nothing, the file stays.
    inhalt = "%PDF-1.7\nzweite";
    dialogs.queueButton(core::Button::No);
    shell::MaileBerichtAlsPDF(b, dialogs, QStringLiteral("../weg.pdf"), QStringLiteral("Arbeitszeiten Liste"));
    EXPECT_EQ(server->messages().size(), 1u);
    EXPECT_TRUE(QFile::exists(arbeit + QStringLiteral("/pdf/.._weg.pdf")));
    EXPECT_FALSE(QFile::exists(arbeit + QStringLiteral("/weg.pdf")));
}

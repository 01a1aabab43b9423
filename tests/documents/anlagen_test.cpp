#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "documents/anlagen.h"
#include "documents/kontaktlinks.h"
#include "dokumenttest.h"
#include "platform/showurl.h"
#include "platform/urlopener.h"

namespace {

QString schreibe(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(inhalt);
    return pfad;
}

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Merker : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        geoeffnet << url;
        return gelingt;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    QList<QUrl> geoeffnet;
    bool gelingt = true;
};

class Anlagen : public dokumenttest::DokumentTest {
protected:
    QString ordner() const { return dir.filePath(QStringLiteral("ablage")); }
    QStringList urls(const QString& tabelle) {
        QStringList r;
        QSqlQuery q(s->lohn());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT URL FROM %1 ORDER BY rowid").arg(tabelle)));
        while (q.next()) r << q.value(0).toString();
        return r;
    }
};

// Two files of one name from different folders: each gets its own copy, and
// the first copy keeps its content.
TEST_F(Anlagen, GleicheNamenAusVerschiedenenOrdnern) {
    QDir().mkpath(ordner());
    const QString a = schreibe(dir.filePath(QStringLiteral("a/vertrag.pdf")), "erster");
    const QString b = schreibe(dir.filePath(QStringLiteral("b/vertrag.pdf")), "zweiter");
    for (const QString& pfad : {a, b}) {
        const auto e = documents::LegeAbgelegteDateiAb(s->lohn(), QStringLiteral("Personal"), {pfad}, 1, 7, std::nullopt,
                                                       ordner());
        EXPECT_TRUE(e.gespeichert);
        EXPECT_TRUE(e.meldungen.isEmpty());
    }
    const QStringList u = urls(QStringLiteral("anlagen"));
    ASSERT_EQ(u.size(), 2);
    EXPECT_EQ(QFileInfo(u[0]).fileName(), QStringLiteral("vertrag.pdf"));
    EXPECT_EQ(QFileInfo(u[1]).fileName(), QStringLiteral("vertrag (2).pdf"));
    EXPECT_EQ(lies(u[0]), "erster");
    EXPECT_EQ(lies(u[1]), "zweiter");
    EXPECT_EQ(wert(QStringLiteral("SELECT Bezeichnung FROM anlagen ORDER BY rowid LIMIT 1")).toString(),
              QStringLiteral("vertrag.pdf"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Personal_Nr FROM anlagen ORDER BY rowid LIMIT 1")).toString(),
              QStringLiteral("7"));
}

// The copy rule's outcomes as the add dialog tells them.
TEST_F(Anlagen, HinzufuegenMitUndOhneOrdner) {
    const QString datei = schreibe(dir.filePath(QStringLiteral("quelle/lohn.pdf")), "x");
    struct Fall {
        const char* name;
        QString ordner;
        bool ordnerAnlegen;
        bool kopiert;  // the row names a copy in the folder
        const char* meldung;
    };
    const Fall faelle[] = {
        {"ohne_ordner", QString(), false, false, ""},
        {"ordner_da", ordner(), true, true, " wurde in den Ordner "},
        {"ordner_fehlt", dir.filePath(QStringLiteral("gibtsnicht")), false, false,
         " konnte nicht in den unter Einstellungen hinterlegten Ordner "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM anlagen_mandant"));
        if (f.ordnerAnlegen) QDir().mkpath(f.ordner);
        const auto e = documents::FuegeAnlageHinzu(s->lohn(), documents::AnlagenArt::Mandant, 1, 0,
                                                   {datei, QStringLiteral("Vertrag"), QDate(2025, 3, 4)}, f.ordner);
        EXPECT_TRUE(e.gespeichert);
        if (*f.meldung) {
            ASSERT_EQ(e.meldungen.size(), 1);
            EXPECT_TRUE(e.meldungen[0].contains(QString::fromUtf8(f.meldung))) << e.meldungen[0].toStdString();
        } else {
            EXPECT_TRUE(e.meldungen.isEmpty());
        }
        const QStringList u = urls(QStringLiteral("anlagen_mandant"));
        ASSERT_EQ(u.size(), 1);
        // A failed copy leaves the row at the original, never at a missing file.
        EXPECT_TRUE(QFileInfo::exists(u[0]));
        EXPECT_EQ(QFileInfo(u[0]).path() == QFileInfo(f.ordner).filePath(), f.kopiert);
        EXPECT_EQ(wert(QStringLiteral("SELECT Datum FROM anlagen_mandant")).toString(), QStringLiteral("04.03.2025"));
    }
}

TEST_F(Anlagen, FehlendeDateiWirdNichtEingetragen) {
    const auto e = documents::FuegeAnlageHinzu(s->lohn(), documents::AnlagenArt::Personal, 1, 7,
                                               {dir.filePath(QStringLiteral("weg.pdf")), {}, QDate(2025, 1, 1)}, QString());
    EXPECT_FALSE(e.gespeichert);
    ASSERT_EQ(e.meldungen.size(), 1);
    EXPECT_TRUE(e.meldungen[0].endsWith(QStringLiteral(" wurde nicht gefunden.")));
    EXPECT_TRUE(urls(QStringLiteral("anlagen")).isEmpty());
}

// A name the user's system allows but a path would misread stays in the folder.
TEST_F(Anlagen, ZielnameBleibtImOrdner) {
    QDir().mkpath(ordner());
    const QString komisch = schreibe(dir.filePath(QStringLiteral("q/a:b*c.txt")), "x");
    ASSERT_FALSE(komisch.isEmpty());
    const auto a = documents::LegeAnlageAb(komisch, ordner());
    ASSERT_TRUE(a.kopiert) << a.fehler.toStdString();
    EXPECT_EQ(QFileInfo(a.url).fileName(), QStringLiteral("a_b_c.txt"));
    EXPECT_EQ(QFileInfo(a.url).absolutePath(), QFileInfo(ordner()).absoluteFilePath());
}

TEST_F(Anlagen, AbgelegteDatei) {
    const QString eins = schreibe(dir.filePath(QStringLiteral("d/eins.pdf")), "1");
    const QString zwei = schreibe(dir.filePath(QStringLiteral("d/zwei.pdf")), "2");
    exec(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung) VALUES ('1', '7', "
                        "'01.02.2015', 'Lena')"));
    const qint64 kind = wert(QStringLiteral("SELECT rowid FROM kinder")).toLongLong();

    // Only the first of several files.
    auto e = documents::LegeAbgelegteDateiAb(s->lohn(), QStringLiteral("Mandant"), {eins, zwei}, 1, 7, std::nullopt,
                                             QString());
    EXPECT_TRUE(e.gespeichert);
    EXPECT_EQ(urls(QStringLiteral("anlagen_mandant")), QStringList{eins});
    EXPECT_EQ(wert(QStringLiteral("SELECT Datum FROM anlagen_mandant")).toString(),
              QFileInfo(eins).lastModified().date().toString(QStringLiteral("dd.MM.yyyy")));

    // A child keeps its name and birth date.
    e = documents::LegeAbgelegteDateiAb(s->lohn(), QStringLiteral("Kinder"), {zwei}, 1, 7, kind, QString());
    EXPECT_TRUE(e.gespeichert);
    EXPECT_EQ(urls(QStringLiteral("kinder")), QStringList{zwei});
    EXPECT_EQ(wert(QStringLiteral("SELECT Bezeichnung || Datum FROM kinder")).toString(), QStringLiteral("Lena01.02.2015"));

    // Without a child chosen, with an unknown target or a vanished file nothing is stored.
    e = documents::LegeAbgelegteDateiAb(s->lohn(), QStringLiteral("Kinder"), {eins}, 1, 7, std::nullopt, QString());
    EXPECT_FALSE(e.gespeichert);
    e = documents::LegeAbgelegteDateiAb(s->lohn(), QString(), {eins}, 1, 7, std::nullopt, QString());
    EXPECT_FALSE(e.gespeichert);
    e = documents::LegeAbgelegteDateiAb(s->lohn(), QStringLiteral("Personal"), {dir.filePath(QStringLiteral("x.pdf"))},
                                        1, 7, std::nullopt, QString());
    EXPECT_FALSE(e.gespeichert);
    EXPECT_TRUE(urls(QStringLiteral("anlagen")).isEmpty());
}

TEST_F(Anlagen, Oeffnen) {
    const QString pdf = schreibe(dir.filePath(QStringLiteral("o/beleg.pdf")), "%PDF-1.4\n");
    const QString skript = schreibe(dir.filePath(QStringLiteral("o/start.sh")), "#!/bin/sh\necho\n");
    Merker opener;
    documents::OeffneAnlage(QString(), opener, dialogs);
    EXPECT_TRUE(opener.geoeffnet.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());

    documents::OeffneAnlage(pdf, opener, dialogs);
    ASSERT_EQ(opener.geoeffnet.size(), 1);
    EXPECT_TRUE(dialogs.shown().empty());

    for (const QString& nicht : {skript, dir.filePath(QStringLiteral("o/fehlt.pdf"))}) {
        dialogs.clear();
        documents::OeffneAnlage(nicht, opener, dialogs);
        EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Datei konnte nicht geöffnet, oder gefunden werden."));
    }
    EXPECT_EQ(opener.geoeffnet.size(), 1);
    opener.gelingt = false;
    dialogs.clear();
    documents::OeffneAnlage(pdf, opener, dialogs);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Datei konnte nicht geöffnet, oder gefunden werden."));
}

TEST(Kontaktlinks, Telefon) {
    struct Fall {
        const char* eingabe;
        const char* url;  // empty: nothing is called
        const char* zwischenablage;
    };
    const Fall faelle[] = {
        {"0 30 / 123-456", "tel:+4930123456", ""},
        {"+44 20 7946 0000", "tel:+442079460000", ""},
        {"9123", "tel:+49123", ""},
        {"7", "", ""},
        {"", "", ""},
        {"anna@example.de", "msteams:/l/chat/0/0?users=anna@example.de", "anna@example.de"},
        {"@0301234", "tel:+49301234", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const auto link = documents::TelefonLinkFuer(QString::fromUtf8(f.eingabe));
        if (!*f.url) {
            EXPECT_FALSE(link);
            continue;
        }
        ASSERT_TRUE(link);
        EXPECT_EQ(link->url.toString(), QString::fromUtf8(f.url));
        EXPECT_EQ(link->zwischenablage, QString::fromUtf8(f.zwischenablage));
    }
}

TEST(Kontaktlinks, MailFaxUndSammelmail) {
    EXPECT_EQ(documents::MailLink(QStringLiteral("chef@firma.de")).toString(), QStringLiteral("mailto:chef@firma.de"));
    EXPECT_FALSE(documents::FaxMailLink(QStringLiteral("030 1234")));
    EXPECT_EQ(documents::FaxMailLink(QStringLiteral("fa@finanzamt.de"))->toString(), QStringLiteral("mailto:fa@finanzamt.de"));
    EXPECT_FALSE(documents::SammelMailLink({}));
    EXPECT_EQ(documents::SammelMailLink({QStringLiteral("a@x.de")})->toString(), QStringLiteral("mailto:a@x.de"));
    EXPECT_EQ(documents::SammelMailLink({QStringLiteral("a@x.de"), QStringLiteral("b@x.de"), QStringLiteral("c@x.de")})
                  ->toString(),
              QStringLiteral("mailto:a@x.de?bcc=b@x.de;c@x.de;"));
}

// The links reach the desktop's opener; programs still do not.
TEST(Kontaktlinks, DesktopNimmtLinksAn) {
    for (const char* link : {"mailto:a@x.de?bcc=b@x.de;", "tel:+4930123", "msteams:/l/chat/0/0?users=a@x.de"}) {
        EXPECT_TRUE(platform::isContactLink(QUrl(QString::fromUtf8(link)))) << link;
        // Opening a document or a web page still refuses them.
        EXPECT_EQ(platform::classifyAddress(QString::fromUtf8(link)).target, platform::UrlTarget::Refused) << link;
    }
    EXPECT_FALSE(platform::isContactLink(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(platform::isContactLink(QUrl(QStringLiteral("file:///bin/sh"))));
}

}  // namespace

namespace {

class MailAnAlle : public dokumenttest::DokumentTest {};

TEST_F(MailAnAlle, ErsteAdresseEmpfaengerDieAnderenBlindkopie) {
    exec(QStringLiteral("UPDATE datei_personal_datum SET email = NULL"));
    Merker opener;
    documents::MailAnAlle(*s, opener);
    EXPECT_TRUE(opener.geoeffnet.isEmpty());

    exec(QStringLiteral("UPDATE datei_personal_datum SET email = 'erste@example.de' WHERE Personal_Nr = 7"));
    documents::MailAnAlle(*s, opener);
    ASSERT_EQ(opener.geoeffnet.size(), 1);
    EXPECT_EQ(opener.geoeffnet[0].toString(), QStringLiteral("mailto:erste@example.de"));

    arbeitnehmer(12, QStringLiteral("Zwölf"), QStringLiteral("Zora"), {{QStringLiteral("email"), QStringLiteral("z@example.de")}});
    arbeitnehmer(9, QStringLiteral("Neun"), QStringLiteral("Nina"), {{QStringLiteral("email"), QStringLiteral("n@example.de")}});
    arbeitnehmer(10, QStringLiteral("Ohne"), QStringLiteral("Otto"), {{QStringLiteral("email"), QStringLiteral(" ")}});
    opener.geoeffnet.clear();
    documents::MailAnAlle(*s, opener);
    ASSERT_EQ(opener.geoeffnet.size(), 1);
    EXPECT_EQ(opener.geoeffnet[0].toString(), QStringLiteral("mailto:erste@example.de?bcc=n@example.de;z@example.de;"));
    EXPECT_TRUE(dialogs.shown().empty());

    loescheAbfrage(QStringLiteral("emailanalle.sql"));
    documents::MailAnAlle(*s, opener);
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("/emailanalle.sql wurde nicht gefunden")))
        << dialogs.letzteMeldung().toStdString();
    schreibeAbfrage(QStringLiteral("emailanalle.sql"), "SELECT email FROM gibtsnicht");
    documents::MailAnAlle(*s, opener);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    EXPECT_EQ(opener.geoeffnet.size(), 1);
}

// "Eintrag löschen" removes the row of the own list only, never the file.
TEST_F(Anlagen, EintragLoeschenLaesstDieDatei) {
    const QString datei = schreibe(dir.filePath(QStringLiteral("q/vertrag.pdf")), "x");
    ASSERT_TRUE(documents::FuegeAnlageHinzu(s->lohn(), documents::AnlagenArt::Personal, 1, 7,
                                            {datei, QStringLiteral("Vertrag"), QDate(2025, 3, 1)}, QString())
                    .gespeichert);
    const qint64 rowid = wert(QStringLiteral("SELECT rowid FROM anlagen")).toLongLong();
    // Another employee's list cannot delete it, nor the company's.
    EXPECT_FALSE(documents::LoescheAnlage(s->lohn(), documents::AnlagenArt::Personal, rowid, 1, 8));
    EXPECT_FALSE(documents::LoescheAnlage(s->lohn(), documents::AnlagenArt::Mandant, rowid, 1, 7));
    EXPECT_EQ(urls(QStringLiteral("anlagen")).size(), 1);
    EXPECT_TRUE(documents::LoescheAnlage(s->lohn(), documents::AnlagenArt::Personal, rowid, 1, 7));
    EXPECT_TRUE(urls(QStringLiteral("anlagen")).isEmpty());
    EXPECT_TRUE(QFile::exists(datei));
}

// The certificate pictures: an existing picture once, however often the list
// is refreshed; a certificate without a picture or with a missing file adds nothing.
TEST_F(Anlagen, BescheinigungsbilderEinmalUebernommen) {
    const QString bild = schreibe(dir.filePath(QStringLiteral("XML/lstb_2024.png")), "png");
    QSqlQuery q(s->xml());
    for (const QString& b : {bild, QString(), dir.filePath(QStringLiteral("XML/fehlt.png"))}) {
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO xmlfiles (Dateiname, MandantenNr, PersonalNr, bild) VALUES ('d', 1, 7, ?)")));
        q.addBindValue(b);
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO xmlfiles (Dateiname, MandantenNr, PersonalNr, bild) VALUES ('d', 1, 8, '") +
                       bild + QStringLiteral("')")));
    for (int lauf = 0; lauf < 2; ++lauf)
        EXPECT_TRUE(documents::UebernimmBescheinigungsbilder(s->lohn(), s->xml(), 1, 7).isEmpty());
    EXPECT_EQ(urls(QStringLiteral("anlagen")), QStringList{bild});
    EXPECT_EQ(wert(QStringLiteral("SELECT Bezeichnung FROM anlagen")).toString(), QStringLiteral("Bild Datei Lohnsteuerbescheinigung"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Datum FROM anlagen")).toString(),
              QFileInfo(bild).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    EXPECT_EQ(wert(QStringLiteral("SELECT Personal_Nr FROM anlagen")).toString(), QStringLiteral("7"));
}

// The file of a wage-type row's note: copied by the rule with its message,
// the note replaced only by a text; another employee's row stays as it was.
TEST_F(Anlagen, DateiZurLohnartBemerkung) {
    QDir().mkpath(ordner());
    const QString datei = schreibe(dir.filePath(QStringLiteral("q/leasing.pdf")), "x");
    einfuegen("Datei_Personal_Lohnart", {{QStringLiteral("Mandanten_Nr"), 1}, {QStringLiteral("Personal_Nr"), 7},
                                         {QStringLiteral("Lohnart_Nr"), 1000}, {QStringLiteral("internebemerkung"), QStringLiteral("alt")}});
    const qint64 rowid = wert(QStringLiteral("SELECT rowid FROM Datei_Personal_Lohnart")).toLongLong();
    // Not the row of employee 8: nothing is copied or stored.
    auto e = documents::HaengeDateiAnLohnart(s->lohn(), rowid, 1, 8, {datei, QStringLiteral("neu"), {}}, ordner());
    EXPECT_FALSE(e.gespeichert);
    EXPECT_TRUE(QDir(ordner()).isEmpty());
    e = documents::HaengeDateiAnLohnart(s->lohn(), rowid, 1, 7, {datei, QString(), {}}, ordner());
    ASSERT_TRUE(e.gespeichert);
    EXPECT_EQ(e.meldungen, QStringList{QStringLiteral("Die Datei ") + datei + QStringLiteral(" wurde in den Ordner  ") +
                                       ordner() + QStringLiteral(" kopiert.")});
    EXPECT_EQ(wert(QStringLiteral("SELECT internebemerkung FROM Datei_Personal_Lohnart")).toString(), QStringLiteral("alt"));
    EXPECT_EQ(QFileInfo(wert(QStringLiteral("SELECT url FROM Datei_Personal_Lohnart")).toString()).dir().absolutePath(),
              QDir(ordner()).absolutePath());
    e = documents::HaengeDateiAnLohnart(s->lohn(), rowid, 1, 7, {datei, QStringLiteral("Leasingvertrag"), {}}, QString());
    ASSERT_TRUE(e.gespeichert);
    EXPECT_TRUE(e.meldungen.isEmpty());
    EXPECT_EQ(wert(QStringLiteral("SELECT internebemerkung || '|' || url FROM Datei_Personal_Lohnart")).toString(),
              QStringLiteral("Leasingvertrag|") + datei);
}

}  // namespace

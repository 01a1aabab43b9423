#include "shell/einstellungen.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>

namespace shell {

namespace zi = core::zidoini;

int druckformAusFlags(bool neutral, bool formular, bool hs2Endlos) {
    if (!neutral && !formular && !hs2Endlos) return 0;
    if (!neutral && formular && !hs2Endlos) return 1;
    if (!neutral && !formular && hs2Endlos) return 2;
    if (neutral && !formular && !hs2Endlos) return 3;
    return -1;
}

bool flagsAusDruckform(int item, DruckformFlags& flags) {
    if (item < 0 || item > 3) return false;
    flags = DruckformFlags{.neutral = item == 3, .formular = item == 1, .hs2Endlos = item == 2};
    return true;
}

IniEinstellungen leseIniEinstellungen(const core::ZidoIni& ini) {
    IniEinstellungen werte;
    werte.optionen = ini.optionen();
    werte.UpdateCheck = ini.flag(zi::zido::UpdateCheck);
    werte.berichtdesigner = ini.ja(zi::zido::berichtdesigner);
    werte.style = ini.text(zi::zido::style);
    return werte;
}

bool schreibeIniEinstellungen(core::ZidoIni& ini, const IniEinstellungen& werte) {
    core::Optionen optionen = werte.optionen;
    optionen.mitzeiterfassung = true;  // the internal time recording is always on
    bool ok = ini.setOptionen(optionen);
    ok = ini.setFlag(zi::zido::UpdateCheck, werte.UpdateCheck) && ok;
    ok = ini.setJa(zi::zido::berichtdesigner, werte.berichtdesigner) && ok;
    if (!werte.style.isEmpty() && werte.style != QLatin1String("ComboBox1"))
        ok = ini.setText(zi::zido::style, werte.style) && ok;
    return ok;
}

namespace {

// A value still in clear is protected in the database at once, not at the next save.
QString entschluesselt(QSqlDatabase db, const platform::SecretBox& box, const platform::SecretColumn& spalte,
                       const QVariant& wert, QStringList& fehler, bool& unlesbar) {
    const platform::SecretText klar = box.unprotect(wert.toString());
    unlesbar = !klar.ok();
    if (unlesbar) {
        fehler << klar.error;
        return {};
    }
    if (klar.wasClearText) {
        if (const platform::Result r = platform::protectClearValues(db, box, spalte); !r.ok()) fehler << r.error;
    }
    return klar.text;
}

bool alsBool(const QVariant& v) {
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1");
}

int alsZahl(const QVariant& v, int vorgabe) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : vorgabe;
}

// One UPDATE of the one-row table; a table without its row gets one first, so
// that a save is never lost silently.
QString aktualisiere(QSqlDatabase db, const QString& tabelle, const QStringList& spalten, const QVariantList& werte) {
    QStringList zuweisungen;
    for (const QString& s : spalten) zuweisungen << s + QStringLiteral(" = ?");
    QSqlQuery leer(db);
    if (leer.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tabelle) && leer.next() && leer.value(0).toInt() == 0) {
        QSqlQuery neu(db);
        if (!neu.exec(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" DEFAULT VALUES")))
            return neu.lastError().text();
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE ") + tabelle + QStringLiteral(" SET ") + zuweisungen.join(QStringLiteral(", ")));
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) return q.lastError().text();
    return {};
}

// A group of columns saved by its own UPDATE, so that a failure names the part
// that failed and does not keep the later groups from being saved.
struct Speichergruppe {
    QString meldung;
    QStringList spalten;
    QVariantList werte;
};

void speichereGruppen(QSqlDatabase db, const QString& tabelle, const std::vector<Speichergruppe>& gruppen,
                      QStringList& fehler) {
    for (const Speichergruppe& g : gruppen) {
        if (g.spalten.isEmpty()) continue;
        const QString f = aktualisiere(db, tabelle, g.spalten, g.werte);
        if (!f.isEmpty()) fehler << g.meldung + f;
    }
}

}  // namespace

Geladen leseIniZeile(QSqlDatabase db, const platform::SecretBox& box, IniZeile& zeile) {
    Geladen geladen;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM Datei_Ini LIMIT 1"))) {
        geladen.fehler << q.lastError().text();
        return geladen;
    }
    if (!q.next()) return geladen;  // no row yet: the defaults
    const QSqlRecord r = q.record();
    auto v = [&](const char* name) { return r.value(QLatin1String(name)); };
    zeile.druckform = druckformAusFlags(alsBool(v("AbrechnungNeutral")), alsBool(v("AbrechnungFormular")),
                                        alsBool(v("AbrechnungHS2Endlos")));
    zeile.AbrechnungOhneLAN = alsBool(v("AbrechnungOhneLAN"));
    zeile.AbrechnungMitKVRVAV = alsBool(v("AbrechnungMitKVRVAV"));
    zeile.AbrechnungMitSVBrutto = alsBool(v("AbrechnungMitSVBrutto"));
    zeile.SofortAusdrucken = alsBool(v("SofortAusdrucken"));
    zeile.mitStundenkonto = alsBool(v("mitStundenkonto"));
    zeile.EreignisAbfragen = alsBool(v("EreignisAbfragen"));
    zeile.DokumenteCloudLaden = alsBool(v("DokumenteCloudLaden"));
    zeile.AnzahlKopien = alsZahl(v("AnzahlKopien"), 1);
    zeile.ZE_Typ = v("ZE_Typ").toString();
    zeile.ZE_Pfad = v("ZE_Pfad").toString();
    zeile.defaultbrowser = v("defaultbrowser").toString();
    zeile.defaultpdf = v("defaultpdf").toString();
    bool unlesbar = false;
    zeile.PDFPasswort =
        entschluesselt(db, box, platform::secretcolumns::PDFPasswort, v("PDFPasswort"), geladen.fehler, unlesbar);
    zeile.PDFPasswortUser = entschluesselt(db, box, platform::secretcolumns::PDFPasswortUser, v("PDFPasswortUser"),
                                           geladen.fehler, unlesbar);
    return geladen;
}

QStringList schreibeIniZeile(QSqlDatabase db, const platform::SecretBox& box, const IniZeile& zeile,
                             bool pdfPasswortBehalten, bool pdfPasswortUserBehalten) {
    QStringList fehler;
    // The fields bound to the row, then the time recording and browser, then the rest.
    Speichergruppe gebunden{QStringLiteral("Fehler Formularpositionen speichern : "),
                            {QStringLiteral("SofortAusdrucken"), QStringLiteral("DokumenteCloudLaden"),
                             QStringLiteral("defaultpdf")},
                            {zeile.SofortAusdrucken, zeile.DokumenteCloudLaden, zeile.defaultpdf}};
    Speichergruppe zeiterfassung{QStringLiteral("Konnte die Einstellungen nicht speichern : "),
                                 {QStringLiteral("ZE_Pfad"), QStringLiteral("ZE_Typ"), QStringLiteral("defaultbrowser")},
                                 {zeile.ZE_Pfad, zeile.ZE_Typ, zeile.defaultbrowser}};
    Speichergruppe rest{QStringLiteral("Konnte die Einstellungen nicht speichern : "),
                        {QStringLiteral("AbrechnungOhneLAN"), QStringLiteral("AbrechnungMitKVRVAV"),
                         QStringLiteral("AbrechnungMitSVBrutto"), QStringLiteral("mitStundenkonto"),
                         QStringLiteral("EreignisAbfragen"), QStringLiteral("AnzahlKopien")},
                        {zeile.AbrechnungOhneLAN, zeile.AbrechnungMitKVRVAV, zeile.AbrechnungMitSVBrutto,
                         zeile.mitStundenkonto, zeile.EreignisAbfragen, zeile.AnzahlKopien}};
    DruckformFlags flags;
    if (flagsAusDruckform(zeile.druckform, flags)) {
        rest.spalten << QStringLiteral("AbrechnungNeutral") << QStringLiteral("AbrechnungFormular")
                     << QStringLiteral("AbrechnungHS2Endlos");
        rest.werte << flags.neutral << flags.formular << flags.hs2Endlos;
    }
    auto geheim = [&](const char* spalte, const QString& klar, bool behalten) {
        if (behalten && klar.isEmpty()) return;
        const platform::SecretText s = box.protect(klar);
        if (!s.ok()) {
            fehler << s.error;
            return;
        }
        rest.spalten << QLatin1String(spalte);
        rest.werte << s.text;
    };
    geheim("PDFPasswort", zeile.PDFPasswort, pdfPasswortBehalten);
    geheim("PDFPasswortUser", zeile.PDFPasswortUser, pdfPasswortUserBehalten);

    speichereGruppen(db, QStringLiteral("Datei_Ini"), {gebunden, zeiterfassung, rest}, fehler);
    return fehler;
}

Geladen leseMarginZeile(QSqlDatabase db, const platform::SecretBox& box, MarginZeile& zeile) {
    Geladen geladen;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM Datei_Margin LIMIT 1"))) {
        geladen.fehler << q.lastError().text();
        return geladen;
    }
    if (!q.next()) return geladen;
    const QSqlRecord r = q.record();
    auto v = [&](const char* name) { return r.value(QLatin1String(name)); };
    zeile.IBMOben = alsZahl(v("IBMOben"), 0);
    zeile.IBMLinks = alsZahl(v("IBMLinks"), 0);
    zeile.SVOben = alsZahl(v("SVOben"), 0);
    zeile.GutschriftOben = alsZahl(v("GutschriftOben"), 0);
    zeile.GutschriftLinks = alsZahl(v("GutschriftLinks"), 0);
    zeile.a_vordergrund_farbe = v("a_vordergrund_farbe").toString();
    zeile.a_hintergrund_farbe = v("a_hintergrund_farbe").toString();
    zeile.Stundenkonto = alsBool(v("Stundenkonto"));
    zeile.backuppfad = v("backuppfad").toString();
    zeile.formularebackuppfad = v("formularebackuppfad").toString();
    zeile.pdfabrechnungenbackuppfad = v("pdfabrechnungenbackuppfad").toString();
    zeile.cloudordner = v("cloudOrdner").toString();
    zeile.emaildirekt = v("emaildirekt").isNull() ? true : alsBool(v("emaildirekt"));
    zeile.emailindirekt = alsBool(v("emailindirekt"));
    zeile.emailhost = v("emailhost").toString();
    zeile.emailusername = v("emailusername").toString();
    bool unlesbar = false;
    zeile.emailpassword =
        entschluesselt(db, box, platform::secretcolumns::emailpassword, v("emailpassword"), geladen.fehler, unlesbar);
    zeile.emailport = v("emailport").toString();
    zeile.emailprogramm = v("emailprogramm").toString();
    zeile.emailbetreff = v("emailbetreff").toString();
    zeile.PDFEmailText = v("PDFEmailText").toString();
    return geladen;
}

QStringList schreibeMarginZeile(QSqlDatabase db, const platform::SecretBox& box, const MarginZeile& zeile,
                                bool passwortBehalten) {
    QStringList fehler;
    Speichergruppe farben{QStringLiteral("Konnte die Schriftfarben nicht speichern: "),
                          {QStringLiteral("a_vordergrund_farbe"), QStringLiteral("a_hintergrund_farbe")},
                          {zeile.a_vordergrund_farbe, zeile.a_hintergrund_farbe}};
    // The offsets together with the fields bound to the row.
    Speichergruppe positionen{
        QStringLiteral("Konnte die Formularpositionen nicht speichern: "),
        {QStringLiteral("IBMOben"), QStringLiteral("SVOben"), QStringLiteral("IBMLinks"),
         QStringLiteral("GutschriftOben"), QStringLiteral("GutschriftLinks"), QStringLiteral("backuppfad"),
         QStringLiteral("formularebackuppfad"), QStringLiteral("pdfabrechnungenbackuppfad"),
         QStringLiteral("cloudOrdner"), QStringLiteral("emaildirekt"), QStringLiteral("emailindirekt"),
         QStringLiteral("emailhost"), QStringLiteral("emailusername"), QStringLiteral("emailport"),
         QStringLiteral("emailprogramm"), QStringLiteral("emailbetreff"), QStringLiteral("PDFEmailText")},
        {QString::number(zeile.IBMOben), QString::number(zeile.SVOben), QString::number(zeile.IBMLinks),
         QString::number(zeile.GutschriftOben), QString::number(zeile.GutschriftLinks), zeile.backuppfad,
         zeile.formularebackuppfad, zeile.pdfabrechnungenbackuppfad, zeile.cloudordner, zeile.emaildirekt,
         zeile.emailindirekt, zeile.emailhost, zeile.emailusername,
         zeile.emailport.trimmed().isEmpty() ? QVariant() : QVariant(zeile.emailport.trimmed()),
         zeile.emailprogramm, zeile.emailbetreff, zeile.PDFEmailText}};
    if (!(passwortBehalten && zeile.emailpassword.isEmpty())) {
        const platform::SecretText s = box.protect(zeile.emailpassword);
        if (s.ok()) {
            positionen.spalten << QStringLiteral("emailpassword");
            positionen.werte << s.text;
        } else {
            fehler << s.error;
        }
    }
    Speichergruppe stundenkonto{QStringLiteral("Fehler Formularpositionen speichern 6: "),
                                {QStringLiteral("Stundenkonto")},
                                {zeile.Stundenkonto}};
    speichereGruppen(db, QStringLiteral("Datei_Margin"), {farben, positionen, stundenkonto}, fehler);
    return fehler;
}

QString schreibeSpalten(QSqlDatabase db, const QString& tabelle, const QStringList& spalten,
                        const QVariantList& werte) {
    return aktualisiere(db, tabelle, spalten, werte);
}

QString anbieter1Marke(const core::ZidoIni& ini) { return ini.text(zi::zido::Anbieter1Marke).trimmed().toUpper(); }

MailProviderHosts leseMailProviderHosts(const core::ZidoIni& ini) {
    return {anbieter1Marke(ini),
            ini.text(zi::zido::SmtpAnbieter1).trimmed(),
            ini.text(zi::zido::SmtpTelekom).trimmed(),
            ini.text(zi::zido::MailDomainTelekom).trimmed(),
            ini.text(zi::zido::SmtpStrato).trimmed(),
            ini.text(zi::zido::SmtpGoogle).trimmed()};
}

QStringList mailProvider(const QString& marke) {
    return {QString(),           QStringLiteral("Telekom"), marke, QStringLiteral("andere"),
            QStringLiteral("1&1"), QStringLiteral("Strato"), QStringLiteral("Google")};
}

bool wendeMailProviderAn(const QString& provider, const QString& firmenEmail, const MailProviderHosts& hosts,
                         MailKontoVorgabe& konto) {
    const QString port = QStringLiteral("587");
    if (provider.isEmpty() || provider == QLatin1String("andere")) return false;
    if (provider == QLatin1String("Google")) {
        konto = {hosts.google, firmenEmail, port};
    } else if (provider == QLatin1String("Strato")) {
        konto = {hosts.strato, QString(), port};
    } else if (provider == QLatin1String("1&1")) {
        konto.emailport = port;
    } else if (provider == QLatin1String("Telekom")) {
        // The domain alone, for the user to put the name in front.
        konto = {hosts.telekom, QLatin1Char('@') + hosts.telekomDomain, port};
    } else if (provider == hosts.marke) {
        konto = {hosts.anbieter1, firmenEmail, port};
    } else {
        return false;
    }
    return true;
}

const QStringList& mailProgramme() {
    static const QStringList liste = {QStringLiteral("Outlook"), QStringLiteral("Thunderbird"), QStringLiteral("TheBat!"),
                                      QStringLiteral("ein anderes")};
    return liste;
}

QString mailProgrammPfad(const QString& programm) {
    if (programm == QLatin1String("Outlook"))
        return QStringLiteral("C:\\Program Files\\Microsoft Office\\root\\office16\\Outlook.exe");
    if (programm == QLatin1String("Thunderbird"))
        return QStringLiteral("C:\\Program Files (x86)\\Mozilla Thunderbird\\thunderbird.exe");
    if (programm == QLatin1String("TheBat!")) return QStringLiteral("C:\\Program Files\\The Bat!\\thebat64.exe");
    return {};
}

QString mailProgrammHinweis() { return QStringLiteral("hier den Pfad zum E-Mail Programm eingeben..."); }

CloudUmgebung CloudUmgebung::desktop(const QString& marke) {
    return {QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), marke};
}

QString oneDriveSyncOrdner(const QString& konfigDatei, const QString& heimOrdner) {
    QFile datei(konfigDatei);
    if (!datei.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // The client's lines read: sync_dir = "~/OneDrive"; "#" starts a comment.
    static const QRegularExpression zeile(QStringLiteral("^\\s*sync_dir\\s*=\\s*\"([^\"]*)\"\\s*$"));
    QString ordner;
    while (!datei.atEnd()) {
        const QRegularExpressionMatch m = zeile.match(QString::fromUtf8(datei.readLine()).trimmed());
        if (m.hasMatch()) ordner = m.captured(1).trimmed();
    }
    if (ordner == QLatin1String("~") || ordner.startsWith(QLatin1String("~/")))
        ordner = heimOrdner + ordner.mid(1);
    return ordner;
}

namespace {

// The profile folder followed by the provider's folder name; an empty home
// folder leaves the bare name, found relative to the working folder.
QString imProfil(const QString& heim, const QString& name) {
    QString profil = heim;
    while (profil.size() > 1 && profil.endsWith(QLatin1Char('/'))) profil.chop(1);
    if (profil.isEmpty()) return name;
    return profil == QLatin1String("/") ? profil + name : profil + QLatin1Char('/') + name;
}

QString nichtGefunden(const QString& wer) {
    return wer + QStringLiteral(" konnte nicht gefunden werden, bitte tragen Sie den Order von Hand ein.");
}

}  // namespace

CloudPfad GetCloudPfad(int provider, const CloudUmgebung& umgebung) {
    auto suche = [&](const QString& name, const QString& wer) -> CloudPfad {
        const QString pfad = imProfil(umgebung.heimOrdner, name);
        if (QFileInfo(pfad).isDir()) return {pfad, {}};
        return {{}, nichtGefunden(wer)};
    };
    switch (static_cast<CloudAnbieter>(provider)) {
        case CloudAnbieter::Anbieter1: {
            const QString marke = umgebung.marke;
            const QString gross = marke.left(1).toUpper() + marke.mid(1).toLower();
            return suche(marke + QStringLiteral(" Online-Speicher"), QStringLiteral("Das ") + gross +
                                                                        QStringLiteral(" Verzeichnis"));
        }
        case CloudAnbieter::OneDrive: {
            if (!umgebung.konfigOrdner.isEmpty()) {
                const QString eingestellt = oneDriveSyncOrdner(
                    umgebung.konfigOrdner + QStringLiteral("/onedrive/config"), umgebung.heimOrdner);
                if (!eingestellt.isEmpty()) return {eingestellt, {}};
            }
            return suche(QStringLiteral("OneDrive"), QStringLiteral("Das OneDrive Verzeichnis"));
        }
        case CloudAnbieter::MagentaCloud:
            return suche(QStringLiteral("MagentaCLOUD"), QStringLiteral("Der MagentaCLOUD Ordner"));
        case CloudAnbieter::Dropbox: return suche(QStringLiteral("Dropbox"), QStringLiteral("Das Dropbox Verzeichnis"));
    }
    return {};
}

QStringList zerlegeZeiterfassungsZeile(const QString& zeile) {
    QStringList felder;
    qsizetype i = 0;
    const qsizetype n = zeile.size();
    while (true) {
        while (i < n && zeile[i].isSpace()) ++i;
        if (i >= n) break;
        QString feld;
        while (i < n && !zeile[i].isSpace()) {
            if (zeile[i] != QLatin1Char('"')) {
                feld += zeile[i++];
                continue;
            }
            // A quoted part runs to the next single quote; a doubled one is kept as one.
            for (++i; i < n; ++i) {
                if (zeile[i] != QLatin1Char('"')) {
                    feld += zeile[i];
                } else if (i + 1 < n && zeile[i + 1] == QLatin1Char('"')) {
                    feld += QLatin1Char('"');
                    ++i;
                } else {
                    break;
                }
            }
            if (i < n) ++i;  // the closing quote
        }
        felder << feld;
    }
    return felder;
}

ZeitGrid fuelleZeitGrid(const ZeitGrid& bisher, const QString& text) {
    QString einheitlich = text;
    einheitlich.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = einheitlich.split(QLatin1Char('\n'));
    // A line break at the end does not start another line.
    if (zeilen.last().isEmpty()) zeilen.removeLast();
    ZeitGrid grid;
    if (zeilen.isEmpty()) {
        QStringList erste = bisher.value(0);
        while (erste.size() < kZeitGridSpalten) erste << QString();
        grid << erste.mid(0, kZeitGridSpalten);
        return grid;
    }
    for (const QString& zeile : zeilen) {
        QStringList felder = zerlegeZeiterfassungsZeile(zeile).mid(0, kZeitGridSpalten);
        while (felder.size() < kZeitGridSpalten) felder << QStringLiteral("0");
        grid << felder;
    }
    return grid;
}

namespace {
QString adresseMitPfad(const core::ZidoIni& ini, const core::IniKey& seiteKey, const QString& pfad) {
    QString seite = ini.text(seiteKey).trimmed();
    while (seite.endsWith(QLatin1Char('/'))) seite.chop(1);
    return seite + pfad;
}
}  // namespace

QString merkblattUrl(const core::ZidoIni& ini, const QString& pfad) { return adresseMitPfad(ini, zi::zido::Webseite, pfad); }

QString elsterPortalUrl(const core::ZidoIni& ini) {
    return adresseMitPfad(ini, zi::zido::ElsterPortal, QStringLiteral("/eportal/start"));
}

}  // namespace shell

// A payroll office's month end for a whole company, timed stage by stage: the
// quick creation of January 2026, every payslip of that month as the payslip
// run writes them (one PDF each, as for mailing, and all of them printed into
// one PDF), the wage journal of the month, the SEPA transfer file, the
// contribution statements of the company's funds, the wage-tax return
// document and the audit (DLS) export of the year. The company is the one of
// schnellanlage_lauf (lauffirma.h), with N employees.
//
// Each stage is checked before its figure counts, so that a stage that did
// nothing cannot look fast: the payslip PDFs are counted and a sample's pages
// read back with qpdf, the one PDF must hold a page per payslip, the journal
// its pages, the SEPA file must pass the ISO schema (xmllint) with one
// transfer per employee, the statement must sum the month's contributions,
// the return must hold the month's wage tax and the DLS archive its files.
//
// Prints one line per stage on standard output:
//   stage=<name> seconds=<s> cpu_s=<s> start_mb=<MiB> peak_mb=<MiB> <what was checked>
// where cpu_s is the processor time of all the program's threads during the
// stage (user and system), peak_mb is the peak resident memory during the stage (the peak is reset
// to the resident memory at its start, start_mb, through /proc/self/clear_refs),
// so peak_mb - start_mb is what the stage itself needed at most. Exits 1 when a
// stage fails its check.
//
//   monatsabschluss [--employees N] [--nur STAGE[,STAGE…]]   (default 10000, all stages)

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtGui/QGuiApplication>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "audit/dlslauf.h"
#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/inifile.h"
#include "core/paths.h"
#include "db/startup.h"
#include "documents/auswertungen.h"
#include "documents/berichtsrahmen.h"
#include "elster/anmeldungslauf.h"
#include "elster/lohnsteueranmeldung.h"
#include "lauffirma.h"
#include "payments/sepaexport.h"
#include "payroll/schnellanlage.h"
#include "payroll/stapellaeufe.h"
#include "platform/pdfexport.h"
#include "platform/report/render.h"
#include "reporting/lauf.h"
#include "session/session.h"
#include "zido_benchpfade.h"

namespace {

int scheitern(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

// The stage's own peak: the kernel's high-water mark of the resident set, reset at the start.
void setzeSpitzeZurueck() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
// User and system time of all threads so far, in seconds.
double prozessorSekunden() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
// VmHWM (the peak) or VmRSS (now) of /proc/self/status, in MiB.
double speicherMb(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString text = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QString::fromLatin1(feld) + QStringLiteral(":\\s*(\\d+) kB")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

// Pages of a PDF as qpdf counts them; -1 when it cannot read the file.
int seiten(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toInt();
}

// The journal's output: the preview's pages are laid out (what the preview
// needs), then written as a PDF (what printing or exporting them costs), each
// timed on its own, so that its pages can be counted.
class PdfAusgabe : public documents::Berichtsausgabe {
public:
    explicit PdfAusgabe(QString datei) : m_datei(std::move(datei)) {}
    platform::Result entwerfe(platform::report::Report&) override { return platform::Result::failure("Designer"); }
    platform::Result druckeSofort(platform::report::Report& b) override { return zeigeVorschau(b); }
    platform::Result schreibePdf(platform::report::Report& b, const QString&, const QString&) override {
        return zeigeVorschau(b);
    }
    platform::Result zeigeVorschau(platform::report::Report& b) override {
        const auto beginn = std::chrono::steady_clock::now();
        if (const auto r = b.prepare(); !r.ok()) return r;
        const auto gelegt = std::chrono::steady_clock::now();
        const auto r = b.exportPdf(m_datei, QString());
        layoutSekunden = std::chrono::duration<double>(gelegt - beginn).count();
        pdfSekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - gelegt).count();
        return r;
    }
    bool oeffneDatei(const QString&) override { return false; }
    double layoutSekunden = 0, pdfSekunden = 0;

private:
    QString m_datei;
};

struct Stufe {
    const char* name;
    std::function<QString(QString* geprueft)> lauf;  // a failure text, empty when the check held
};

}  // namespace

int main(int argc, char** argv) {
    // The report engine lays out text with the platform's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int anzahl = 10000;
    QStringList nur;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--employees") == 0 && i + 1 < argc) anzahl = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--nur") == 0 && i + 1 < argc) nur = QString::fromUtf8(argv[++i]).split(QLatin1Char(','));
        else {
            std::fprintf(stderr, "usage: monatsabschluss [--employees N] [--nur STAGE[,STAGE...]]\n");
            return 2;
        }
    }
    if (anzahl < 1) return scheitern(QStringLiteral("--employees braucht eine Zahl ab 1"));

    // A program folder of its own: the query files and templates of the build, the run's working folders.
    QTemporaryDir dir;
    const QString programm = dir.filePath(QStringLiteral("programm"));
    const QDir quelle(benchpfade::programmOrdner());
    // The folder exists before cp starts, else cp may find no parent and copy nothing.
    QDir().mkpath(programm);
    for (const QString& teil : {QStringLiteral("sql"), QStringLiteral("reports")}) {
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), quelle.filePath(teil), programm + QLatin1Char('/') + teil});
        cp.waitForFinished(-1);
    }
    for (const char* ordner : {"pdf", "SEPA", "dls", "archiv"}) QDir(programm).mkpath(QString::fromLatin1(ordner));
    // The return program stands in the folder; the run hands the document over without starting it.
    if (QFile brastel(programm + QStringLiteral("/Brastel")); brastel.open(QIODevice::WriteOnly)) brastel.close();
    // The maker's identity the audit export names.
    core::IniFile(programm + QStringLiteral("/zido.ini"))
        .write({{QStringLiteral("ELSTER"), QStringLiteral("HerstellerFirma"), QStringLiteral("Lohnbüro Muster GmbH")},
                {QStringLiteral("ELSTER"), QStringLiteral("HerstellerStrasse"), QStringLiteral("Am Markt 1")},
                {QStringLiteral("ELSTER"), QStringLiteral("HerstellerPLZOrt"), QStringLiteral("80331 München")},
                {QStringLiteral("ELSTER"), QStringLiteral("HerstellerTelefon"), QStringLiteral("089 123456")},
                {QStringLiteral("ELSTER"), QStringLiteral("HerstellerEmail"), QStringLiteral("lohn@example.org")},
                {QStringLiteral("ELSTER"), QStringLiteral("HerstellerID"), QStringLiteral("74931")}});

    const core::Installation installation{programm};
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    auto s = lauffirma::oeffne(dir.path(), installation, log, dialogs);
    if (!s) return scheitern(QStringLiteral("Datenbankstart fehlgeschlagen: ") + dialogs.letzteMeldung());
    s->zeichneProgrammordnerAuf(programm);

    qint64 kasse = 0;
    if (const QString f = lauffirma::legeAn(*s, &kasse); !f.isEmpty()) return scheitern(f);
    QString fehler;
    // Accounts for the transfers, the tax number and company number for the return and the audit export.
    if (!lauffirma::ausfuehren(s->lohn(),
                               QStringLiteral("UPDATE datei_personal_datum SET Zido_Konto_Nr = 'DE02120300000000202051', "
                                              "Zido_BLZ = 'BYLADEM1001', Lohnauszahlung_per = 'Überweisung'"),
                               &fehler) ||
        !lauffirma::ausfuehren(s->lohn(),
                               QStringLiteral("UPDATE mandant_datum SET Firmen_Konto_Nr = 'DE89370400440532013000', "
                                              "Firmen_BLZ = 'COBADEFFXXX', Steuernummer = '9181012345678', "
                                              "Betriebsnummer = '12345678', Finanzamt_Nr = '9181'"),
                               &fehler) ||
        !lauffirma::ausfuehren(s->lohn(),
                               QStringLiteral("UPDATE mandant SET Steuernummer = '9181012345678', "
                                              "Betriebsnummer = '12345678'"),
                               &fehler) ||
        (anzahl > 1 && !lauffirma::kopiere(s->lohn(), anzahl, &fehler)))
        return scheitern(fehler);
    s->setzeMandant(1);
    // January 2026 is the working month: its payrolls go into January's contribution statement.
    s->ArbeitsJahr = 2026;
    s->ArbeitsMonat = 1;
    s->monat.LabelMonat = s->monat.LabelMonat2 = QStringLiteral("1");
    s->monat.LabelJahr = s->monat.LabelJahr2 = QStringLiteral("2026");
    s->monat.LabelBNWMonat = QStringLiteral("1/2026");
    s->monat.ComboBoxJahr1 = 2026;
    s->zeitraumdialog.AbMonat = QStringLiteral("1");
    s->zeitraumdialog.AbJahr = QStringLiteral("2026");

    const auto pdfDienste = [&] {
        payroll::LohnzettelDienste d;
        d.exportierePdf = [&](platform::report::Report& b, const QString& ordner, const QString& datei) {
            return platform::ExportiereBerichtAlsPDF(b, ordner, datei, {}, programm);
        };
        d.bereitePdfExportVor = [&](std::shared_ptr<platform::report::Report> b, const QString& ordner,
                                    const QString& datei) -> std::function<platform::Result()> {
            return [b, ordner, datei, programm] { return platform::ExportiereBerichtAlsPDF(*b, ordner, datei, {}, programm); };
        };
        return d;
    };

    const std::vector<Stufe> stufen{
        {"schnellerstellung",
         [&](QString* geprueft) {
             payroll::SchnellErstellenAuftrag auftrag;
             auftrag.von = QDate(2026, 1, 1);
             auftrag.bis = QDate(2026, 1, 31);
             auftrag.JahresdruckLaeuft = true;
             const auto bericht = payroll::SchnellErstellen(*s, auftrag);
             *geprueft = QStringLiteral("berechnet=%1").arg(bericht.berechnet);
             return bericht.berechnet == anzahl ? QString() : QStringLiteral("nur %1 berechnet").arg(bericht.berechnet);
         }},
        {"lohnzettel_pdf",
         [&](QString* geprueft) {
             const QString ziel = programm + QStringLiteral("/pdf/lohnzettel");
             QDir().mkpath(ziel);
             payroll::DrucklaufAuftrag a;
             a.art = payroll::Drucklauf::Zeitraum;
             a.jahr = 2026;
             a.vonMonat = a.bisMonat = 1;
             a.PdfZielordner = ziel;
             a.dienste = pdfDienste();
             dialogs.queueButton(core::Button::No);  // "PDF erstellen"
             const auto e = payroll::DruckeAbrechnungen(*s, a);
             const QStringList dateien = QDir(ziel).entryList({QStringLiteral("*.pdf")}, QDir::Files);
             const int probe = dateien.isEmpty() ? -1 : seiten(ziel + QLatin1Char('/') + dateien.first());
             *geprueft = QStringLiteral("dateien=%1 seiten_der_ersten=%2").arg(dateien.size()).arg(probe);
             if (e.erledigt.size() != anzahl || dateien.size() != anzahl || probe < 1)
                 return QStringLiteral("%1 von %2 Lohnzetteln geschrieben").arg(dateien.size()).arg(anzahl);
             return QString();
         }},
        {"lohnzettel_ein_pdf",
         [&](QString* geprueft) {
             // "Drucken": every payslip's pages onto one printer, here a PDF writer.
             const QString datei = programm + QStringLiteral("/pdf/alle_lohnzettel.pdf");
             QPdfWriter writer(datei);
             writer.setPageSize(QPageSize(QPageSize::A4));
             writer.setResolution(300);
             QPainter painter;
             int gemalt = 0;
             payroll::DrucklaufAuftrag a;
             a.art = payroll::Drucklauf::Zeitraum;
             a.jahr = 2026;
             a.vonMonat = a.bisMonat = 1;
             const auto drucke = [&](platform::report::Report& b, int) {
                 // Laid out by the run already, as the program's printing takes it.
                 if (!b.isPrepared()) return platform::Result::failure(QStringLiteral("nicht vorbereitet"));
                 for (const auto& seite : b.prepared().pages) {
                     if (gemalt == 0 ? !painter.begin(&writer) : !writer.newPage())
                         return platform::Result::failure("PDF");
                     platform::report::paintPage(painter, seite);
                     ++gemalt;
                 }
                 return platform::Result::success();
             };
             a.dienste.drucke = drucke;
             // The printer paints on a thread of its own to the end, as a
             // spooler would: the fonts a painter embeds belong to the thread
             // that drew with them, and the run's printer thread ends with the run.
             QThread drucker;
             QObject imDrucker;
             imDrucker.moveToThread(&drucker);
             drucker.start();
             const auto dort = [&imDrucker](const std::function<void()>& tu) {
                 QMetaObject::invokeMethod(&imDrucker, tu, Qt::BlockingQueuedConnection);
             };
             // As the program prints a run: handed over from the run's printer thread, in order.
             a.dienste.bereiteDruckVor = [&](std::shared_ptr<platform::report::Report> b, int kopien) {
                 return std::function<platform::Result()>([&, b, kopien] {
                     platform::Result r = platform::Result::success();
                     dort([&] { r = drucke(*b, kopien); });
                     return r;
                 });
             };
             dialogs.queueButton(core::Button::Yes);  // "Drucken"
             const auto e = payroll::DruckeAbrechnungen(*s, a);
             dort([&] {
                 if (painter.isActive()) painter.end();
             });
             drucker.quit();
             drucker.wait();
             const int n = seiten(datei);
             *geprueft = QStringLiteral("seiten=%1").arg(n);
             if (e.erledigt.size() != anzahl || n < anzahl)
                 return QStringLiteral("%1 Seiten für %2 Lohnzettel").arg(n).arg(anzahl);
             return QString();
         }},
        {"lohnjournal",
         [&](QString* geprueft) {
             const QString datei = programm + QStringLiteral("/pdf/lohnjournal.pdf");
             PdfAusgabe ausgabe(datei);
             documents::Berichtsschalter schalter;
             documents::Berichtsumgebung u{.session = *s,
                                           .ausgabe = ausgabe,
                                           .schalter = schalter,
                                           .einstellungen = documents::LeseBerichtseinstellungen(*s),
                                           .sendeInfoMail = {}};
             documents::Auswertungsauswahl auswahl;
             auswahl.CheckBoxJahresauswertung = false;
             auswahl.RadioGroupAnteile = 0;
             auswahl.AbJahrUebersicht = 2026;
             auswahl.AbMonatUebersicht = 1;
             documents::SpeedButton1Click(u, auswahl, documents::Lohnjournalsortierung::NachName);
             const int n = seiten(datei);
             *geprueft = QStringLiteral("seiten=%1 seiten_gelegt_s=%2 pdf_s=%3")
                             .arg(n)
                             .arg(ausgabe.layoutSekunden, 0, 'f', 2)
                             .arg(ausgabe.pdfSekunden, 0, 'f', 2);
             // A few lines per employee: far more than one page per hundred employees.
             return n >= std::max(1, anzahl / 100) ? QString()
                                                   : QStringLiteral("Lohnjournal mit %1 Seiten: %2").arg(n).arg(dialogs.letzteMeldung());
         }},
        {"sepa",
         [&](QString* geprueft) {
             const QString ziel = programm + QStringLiteral("/SEPA/lohn.xml");
             payments::SepaUmgebung u;
             u.fenster = [&](const payments::SepaVorschlag&) -> std::optional<payments::SepaEingabe> {
                 return payments::SepaEingabe{ziel, QDate(2026, 1, 30), 0, false};
             };
             dialogs.queueButton(core::Button::Yes);
             const auto r = payments::SepaExportZido(*s, u);
             QProcess p;
             p.start(QStringLiteral("xmllint"),
                     {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      benchpfade::quelle("/tests/data/sepa/pain.001.001.03.xsd"), ziel});
             p.waitForFinished(600000);
             QFile f(ziel);
             const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
             const int n = static_cast<int>(text.count("<CdtTrfTxInf>"));
             *geprueft = QStringLiteral("ueberweisungen=%1 schema=%2").arg(n).arg(p.exitCode() == 0 ? "gültig" : "FEHLER");
             if (!r.geschrieben || n != anzahl || p.exitCode() != 0)
                 return QStringLiteral("SEPA: %1 Überweisungen, %2").arg(n).arg(QString::fromUtf8(p.readAllStandardError()).left(300));
             return QString();
         }},
        {"beitragsnachweise",
         [&](QString* geprueft) {
             reporting::Nachweisauftrag a;
             a.mandant = 1;
             a.kasse = kasse;
             a.von = QDate(2026, 1, 1);
             a.bis = QDate(2026, 1, 31);
             a.schonErstellt = true;
             a.protokollOeffnen = false;
             reporting::Nachweisumgebung u;
             u.schaetzen = [](reporting::Nachweiszeile&, const reporting::Schaetzvorgabe&) { return false; };
             u.zeigeTextdatei = [](const QString&) {};
             u.zeigeHinweis = [](const QStringList&) {};
             const auto r = reporting::BeitragsnachweisKasse(*s, a, u);
             if (!r) return r.fehler();
             // Every employee's pension contribution, both shares, is in the statement.
             QSqlQuery q(s->lohn());
             q.exec(QStringLiteral("SELECT SUM(BetragEUR) FROM datei_position p JOIN datei_abrechnung a USING (Abrechnungs_Nr) "
                                   "WHERE a.Abrechnungs_Jahr = 2026 AND a.Abrechnungs_Monat = 1 AND p.Lohnart_Nr IN (92012, 92014)"));
             const core::Decimal rv = q.next() ? core::Decimal::of(q.value(0).toString().toStdString()).setScale(2, core::RoundingMode::HalfUp)
                                               : core::Decimal();
             const core::Decimal gesamt = r->zeile.b.Gesamtsumme;
             const core::Decimal imNachweis = r->zeile.b[reporting::Feld::RV_010];
             *geprueft = QStringLiteral("gesamt=%1 rv=%2").arg(QString::fromStdString(gesamt.toString()),
                                                               QString::fromStdString(imNachweis.toString()));
             if (imNachweis != rv) return QStringLiteral("RV im Nachweis %1, in den Abrechnungen %2")
                                              .arg(QString::fromStdString(imNachweis.toString()), QString::fromStdString(rv.toString()));
             return gesamt.signum() > 0 ? QString() : QStringLiteral("Beitragsnachweis ohne Summe");
         }},
        {"lohnsteueranmeldung",
         [&](QString* geprueft) {
             core::ZidoIni ini(programm + QStringLiteral("/zido.ini"), programm, log);
             elster::AnmeldungslaufUmgebung u{*s, ini, programm, programm + QStringLiteral("/Brastel"),
                                              [](const QString&, const QString&) { return true; }};
             elster::AnmeldungsEingaben e;
             e.mandantenNr = 1;
             e.zeitraum.monat = 1;
             e.zeitraum.jahr = 2026;
             const auto ausgang = elster::ErstelleUndUebergebeAnmeldung(u, e, {true, false, false});
             const auto zeile = elster::GespeicherteAnmeldung(*s);
             QFile f(programm + QStringLiteral("/lohnsteueranmeldung.xml"));
             const qint64 groesse = f.exists() ? f.size() : 0;
             const qint64 lst = zeile ? elster::decimalZuCent(zeile->Lohnsteuer) : 0;
             *geprueft = QStringLiteral("lohnsteuer_cent=%1 dokument_bytes=%2").arg(lst).arg(groesse);
             if (ausgang != elster::LaufAusgang::Gestartet || groesse == 0 || lst <= 0)
                 return QStringLiteral("Anmeldung nicht erstellt: ") + dialogs.letzteMeldung();
             return QString();
         }},
        {"dls_export",
         [&](QString* geprueft) {
             audit::DlsUmgebung u;
             u.parameter = [] { return audit::DlsEingabe{QStringLiteral("1"), QDate(2026, 1, 1), QDate(2026, 12, 31)}; };
             u.passwort = []() -> std::optional<QString> { return QStringLiteral("Prüfung-2026!"); };
             std::optional<audit::DlsErgebnis> abschluss;
             u.abschluss = [&](const audit::DlsErgebnis& e) { abschluss = e; };
             const auto e = audit::DlsExport(*s, u);
             const qint64 groesse = e ? QFileInfo(e->zip).size() : 0;
             *geprueft = QStringLiteral("zip_bytes=%1").arg(groesse);
             if (!e || !e->zipErstellt || groesse == 0) return QStringLiteral("DLS: ") + dialogs.letzteMeldung();
             return QString();
         }},
    };

    int rc = 0;
    std::fprintf(stdout, "employees=%d\n", anzahl);
    for (const Stufe& stufe : stufen) {
        if (!nur.isEmpty() && !nur.contains(QString::fromLatin1(stufe.name)) &&
            std::strcmp(stufe.name, "schnellerstellung") != 0)
            continue;
        dialogs.clear();
        setzeSpitzeZurueck();
        const double startMb = speicherMb("VmRSS");
        QString geprueft;
        const double cpuBeginn = prozessorSekunden();
        const auto beginn = std::chrono::steady_clock::now();
        const QString f = stufe.lauf(&geprueft);
        const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
        const double cpu = prozessorSekunden() - cpuBeginn;
        std::fprintf(stdout, "stage=%s seconds=%.2f cpu_s=%.2f start_mb=%.0f peak_mb=%.0f %s%s\n", stufe.name, sekunden,
                     cpu, startMb, speicherMb("VmHWM"),
                     geprueft.toUtf8().constData(), f.isEmpty() ? "" : " FEHLGESCHLAGEN");
        std::fflush(stdout);
        if (!f.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", stufe.name, f.toUtf8().constData());
            rc = 1;
        }
    }
    return rc;
}

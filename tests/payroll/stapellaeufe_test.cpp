// Runs over the payrolls of a company of 20 employees: recalculation of the
// year, the payslips of a month as PDF files and by mail to a local server, cancelling between payrolls,
// payrolls that are refused or left alone, the pause of the month runs, the
// output switches after a run, and the deletion of a past year with its
// retention and backup guards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "abrechnungstest.h"
#include "payroll/berechnung.h"
#include "payroll/berechnungsstand.h"
#include "payroll/jahrloeschen.h"
#include "payroll/neueabrechnung.h"
#include "payroll/positionen.h"
#include "social/abrechnungsdaten.h"
#include "payroll/stapellaeufe.h"
#include "platform/pdfexport.h"
#include "platform/secrets.h"
#include "shell/lohnzetteldienste.h"
#include "shell/smtpmail.h"
#include "smtpstub.h"

namespace {

using core::Button;

// Fixture for the runs over a whole company. firma20() fills the database and januar;
// neuBerechnen() and pdfDienste() build orders whose callbacks report into the counters and
// protokoll below, so a test can tell what a run printed or showed without a printer or a window.
class Stapel : public payrolltest::AbrechnungTest {
protected:
    // Employees 1 to 20 ("Muster01" … "Muster20"), each with a salary of
    // 3,200.00 and an uncalculated payroll of January 2025.
    void firma20() {
        // stammdaten() supplies employee 7, the pattern for all the others. His salary and first
        // name have to be set before the copying loop, because the copies take their rows over
        // from him.
        stammdaten();
        lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
        exec(QStringLiteral("UPDATE datei_personal SET Nachname = 'Muster07', Vorname = 'Eva'"));
        exec(QStringLiteral("UPDATE datei_personal_datum SET Nachname = 'Muster07', Vorname = 'Eva'"));
        // Employee 7 exists already; copying him onto himself would double his rows.
        for (int n = 1; n <= 20; ++n)
            if (n != 7) kopiereMitarbeiter(n);
        // A loop of its own, so that the payrolls are created in the order of the employee numbers
        // whatever the copying did: januar[n - 1] belongs to employee n.
        for (int n = 1; n <= 20; ++n) januar.push_back(neu(n, 2025, 1));
        // Creating the data may leave lines and messages of its own. They are dropped here so that
        // the tests can compare the log and the first dialog with what the run alone produced.
        log.clear();
        dialogs.clear();
    }
    void kopiereMitarbeiter(int n) {
        for (const char* t : {"datei_personal", "datei_personal_datum", "Datei_Personal_Lohnart"}) {
            // The rows travel through a temporary table so that SELECT * carries over all columns
            // without naming them and only the employee number is changed in between. The table is
            // dropped after each round because the next one creates it under the same name.
            exec(QStringLiteral("CREATE TEMP TABLE kopie AS SELECT * FROM %1 WHERE Personal_Nr = 7").arg(QLatin1String(t)));
            exec(QStringLiteral("UPDATE kopie SET Personal_Nr = ?"), {n});
            exec(QStringLiteral("INSERT INTO %1 SELECT * FROM kopie").arg(QLatin1String(t)));
            exec(QStringLiteral("DROP TABLE kopie"));
        }
        // Padded to two digits: 3 becomes "Muster03". Names of equal length sort as text in the
        // order of the numbers, which the order check of the print run relies on.
        const QString name = QStringLiteral("Muster%1").arg(n, 2, 10, QLatin1Char('0'));
        exec(QStringLiteral("UPDATE datei_personal SET Nachname = ? WHERE Personal_Nr = ?"), {name, n});
        exec(QStringLiteral("UPDATE datei_personal_datum SET Nachname = ? WHERE Personal_Nr = ?"), {name, n});
        // The ELStAM row is written new for each copy instead of being copied: tax class 1 without
        // child allowance, valid from 2020 and so in force in January 2025.
        exec(QStringLiteral("INSERT INTO datei_elstam (Mandanten_Nr, Personal_Nr, gueltig_ab, Steuerklasse, "
                            "Kinderfreibetrag) VALUES (1, ?, '2020-01-01', '1', '0')"),
             {n});
    }
    // Creates one payroll for a full calendar month. The order names no employee; he comes from
    // the Session, which is therefore moved first and stays on him afterwards.
    qint64 neu(qint64 personal, int jahr, int monat) {
        s->setzePersonal(personal);
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(jahr, monat, 1);
        // First of the next month minus one day: for January 2025 that is 1 February minus one, 31
        // January. Months of any length come out right.
        a.bis = a.von.addMonths(1).addDays(-1);
        auto r = payroll::NeueAbrechnung(*s, a);
        // ASSERT cannot be used in a function that returns a value. A failure is recorded here and
        // 0 is returned, so the test runs on with a number that names no payroll.
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : 0;
    }
    QString myTag(qint64 nr) {
        // A payroll not yet calculated may hold NULL in MyTag; COALESCE turns it into empty text
        // so that both states can be compared as strings.
        return wert(QStringLiteral("SELECT COALESCE(MyTag, '') FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr})
            .toString();
    }
    // Counts the positions in the ranges of wage types that a calculation fills.
    // ganzOderGarNicht() expects none of them before a calculation and more than ten after it, so
    // a half-written payroll would show up.
    int ergebnisse(qint64 nr) {
        return wert(QStringLiteral("SELECT COUNT(*) FROM datei_position WHERE Abrechnungs_Nr = ? AND "
                                   "(Lohnart_Nr BETWEEN 89000 AND 92999 OR Lohnart_Nr = 99500)"),
                    {nr})
            .toInt();
    }
    // The amount is returned as text, empty when the payroll has no such position. Two payouts can
    // be compared exactly without going through floating point.
    QString auszahlung(qint64 nr) {
        return wert(QStringLiteral("SELECT BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 99500"),
                    {nr})
            .toString();
    }
    // A payroll is either calculated whole or untouched.
    void ganzOderGarNicht(qint64 nr, bool berechnet) {
        // The helper is called in loops; the trace adds the payroll number to each failure.
        SCOPED_TRACE(nr);
        // A null QString equals an empty one in Qt, so QString() matches the empty text myTag()
        // gives for an uncalculated payroll.
        EXPECT_EQ(myTag(nr), berechnet ? QStringLiteral("berechnet") : QString());
        if (berechnet) {
            EXPECT_GT(ergebnisse(nr), 10);
            EXPECT_FALSE(auszahlung(nr).isEmpty());
        } else {
            EXPECT_EQ(ergebnisse(nr), 0);
        }
    }
    // The order for the year 2025 as most tests need it. Its callbacks capture the fixture, so the
    // order must not outlive the test. Tests that need other switches change the returned copy.
    payroll::NeuBerechnenAuftrag neuBerechnen() {
        payroll::NeuBerechnenAuftrag a;
        a.jahr = 2025;
        a.auszahlungsliste = [this] { ++auszahlungslisten; };
        a.zeigeProtokoll = [this](const QString& t) { protokoll = t; };
        return a;
    }
    // PDF files are really written, so tests can look at them on disk, while printing only raises
    // a counter and reports success.
    payroll::LohnzettelDienste pdfDienste() {
        payroll::LohnzettelDienste d;
        d.exportierePdf = [this](platform::report::Report& b, const QString& ordner, const QString& datei) {
            return platform::ExportiereBerichtAlsPDF(b, ordner, datei, {}, installation.programFolder());
        };
        d.drucke = [this](platform::report::Report&, int) {
            ++gedruckt;
            return platform::Result::success();
        };
        return d;
    }

    // The payroll of employee n stands at index n - 1; januar[9] is Muster10. The tests pick
    // employees through this order.
    std::vector<qint64> januar;
    int auszahlungslisten = 0;
    int gedruckt = 0;
    QString protokoll;
};

// --- Recalculation ---------------------------------------------------------------

TEST_F(Stapel, NeuBerechnenRechnetAlleAbrechnungenDesJahres) {
    firma20();
    // Employee 3 has left the ELStAM procedure: his payroll stays as it is. A
    // locked payroll is calculated all the same; a correction payroll is left out.
    exec(QStringLiteral("UPDATE datei_personal SET ELStAMStatus = 'Abgemeldet' WHERE Personal_Nr = 3"));
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt' WHERE Abrechnungs_Nr = ?"), {januar[4]});
    exec(QStringLiteral("UPDATE datei_abrechnung SET korrektur = 'k' WHERE Abrechnungs_Nr = ?"), {januar[5]});
    // The run starts with no employee chosen. It has to find its payrolls through the company and
    // not through the employee the Session stands on.
    s->setzePersonal(0);
    auto e = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen());
    EXPECT_TRUE(e.gelaufen);
    EXPECT_FALSE(e.abgebrochen);
    // Of 20 payrolls the correction is not counted at all, which leaves 19. The signed-off
    // employee 3 is counted but skipped, which leaves 18 calculated.
    EXPECT_EQ(e.gesamt, 19);
    EXPECT_EQ(e.erledigt.size(), 18);
    EXPECT_EQ(e.uebersprungen, QStringList{QStringLiteral("Muster03,Eva 1/2025")});
    // A skipped payroll is no refused one: Muster03 stands in uebersprungen, and abgelehnt stays
    // empty.
    EXPECT_TRUE(e.abgelehnt.isEmpty()) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    // Index 2 is the signed-off employee 3, index 5 the correction payroll of employee 6. Both
    // must have neither the mark nor a single result position.
    for (int i = 0; i < 20; ++i) ganzOderGarNicht(januar[static_cast<std::size_t>(i)], i != 2 && i != 5);
    // Employees 1 and 5 have the same salary and tax class, so the locked payroll must come to the
    // same payout as the unlocked one.
    EXPECT_EQ(auszahlung(januar[0]), auszahlung(januar[4]));

    // The question as the user reads it, and the lines of the message form.
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().text, payroll::NeuBerechnenFrage(2025));
    EXPECT_EQ(dialogs.shown().front().buttonCaptions,
              (QStringList{QStringLiteral("Berechnen"), QStringLiteral("Abbrechen"), QStringLiteral("Drucken")}));
    EXPECT_TRUE(protokoll.startsWith(QStringLiteral("Mandant : 1\n\n\nMuster01,Eva 1/2025 berechnet.\n")))
        << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Muster03,Eva 1/2025 ausgetreten/abgemeldet.")));
    // The correction payroll of Muster06 is left out before the run begins, so not even a line
    // about skipping it appears.
    EXPECT_FALSE(protokoll.contains(QStringLiteral("Muster06")));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("18 von 19 Abrechnungen berechnet.")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Fertig")));
    // Afterwards the new payout list is offered.
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Berechnung aller Abrechnungen ist erfolgt.\n\rJetzt die neue Auszahlungsliste drucken?"));
    EXPECT_EQ(auszahlungslisten, 1);
}

TEST_F(Stapel, AbgebrochenerLaufLaesstFertigeUndUnberuehrte) {
    firma20();
    payroll::Stapelsteuerung st;
    // Returning false stops the run. The callback gets the number of payrolls finished so far: 0
    // to 6 let the next one start, 7 ends the run with 13 of 20 left over.
    st.fortschritt = [](int erledigt, int, const QString&) { return erledigt < 7; };
    auto e = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen(), st);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_EQ(e.erledigt.size(), 7);
    // The calculated payrolls are the first seven in employee order. The one at which the run
    // stopped must be as untouched as the last.
    for (std::size_t i = 0; i < januar.size(); ++i) ganzOderGarNicht(januar[i], i < 7);
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Abgebrochen: 13 Abrechnungen wurden nicht mehr bearbeitet.")))
        << protokoll.toStdString();
    // Run again, the rest is done and the first seven are recalculated.
    auto zweiter = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen());
    EXPECT_EQ(zweiter.erledigt.size(), 20);
    for (qint64 nr : januar) ganzOderGarNicht(nr, true);
}

TEST_F(Stapel, AbgelehnteAbrechnungInDerZusammenfassung) {
    firma20();
    // A payroll the calculation refuses keeps its state; the run goes on.
    exec(QStringLiteral("UPDATE datei_abrechnung SET SV_Gruppe = '6111' WHERE Abrechnungs_Nr = ?"), {januar[9]});
    auto e = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen());
    EXPECT_EQ(e.erledigt.size(), 19);
    ASSERT_EQ(e.abgelehnt.size(), 1);
    // An entry reads "name,first name month/year: reason". The group '6111' set above comes back
    // in the reason with its first digit as KV = 6. Only the beginning is compared, so the rest of
    // the wording may change.
    EXPECT_TRUE(e.abgelehnt.front().startsWith(QStringLiteral("Muster10,Eva 1/2025: Fehler: Die Beitragsgruppe KV = 6")))
        << e.abgelehnt.front().toStdString();
    ganzOderGarNicht(januar[9], false);
    // The payroll right after the refused one is calculated, so the refusal did not end the run.
    ganzOderGarNicht(januar[10], true);
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Nicht berechnet:\nMuster10,Eva 1/2025: ")));
}

TEST_F(Stapel, NeuBerechnenFragtZuerst) {
    firma20();
    // "Abbrechen" changes nothing.
    dialogs.queueButton(Button::No);
    auto e = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen());
    EXPECT_FALSE(e.gelaufen);
    for (qint64 nr : januar) ganzOderGarNicht(nr, false);
    // "Drucken" prints the payout list, the run's start prints it once more
    // and asks again; then "Abbrechen".
    dialogs.queueButton(Button::Cancel);
    // Answers are used up in the order they were queued. The captions are Berechnen, Abbrechen,
    // Drucken for Yes, No, Cancel, so Cancel prints here and No stops. In the payslip question the
    // same No means "PDF erstellen".
    dialogs.queueButton(Button::No);
    e = payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen());
    EXPECT_FALSE(e.gelaufen);
    EXPECT_EQ(auszahlungslisten, 2);
    // While the year-end run is in progress the recalculation does nothing.
    auto ohne = neuBerechnen();
    ohne.OhneRueckfragen = true;
    dialogs.clear();
    EXPECT_FALSE(payroll::AlleAbrechnungenNeuBerechnen(*s, ohne).gelaufen);
    // No question at all may appear in this mode. The queue and the list of shown dialogs were
    // emptied just before, so a single dialog would be seen.
    EXPECT_TRUE(dialogs.shown().empty());
    for (qint64 nr : januar) ganzOderGarNicht(nr, false);
}

// --- Payslip runs ------------------------------------------------------------------

TEST_F(Stapel, AlleLohnzettelDesJahresAlsPdf) {
    firma20();
    lohnzettelVorlagen();
    // The payslips are printed from calculated payrolls. The calculation happens here, ahead of
    // the run, and its messages are cleared below so that the first dialog seen is the run's own
    // question.
    for (qint64 nr : januar) ASSERT_TRUE(payroll::BerechneAbrechnung(*s, nr).ok());
    dialogs.clear();
    log.clear();
    const QString ordner = dir.filePath(QStringLiteral("pdf"));
    payroll::DrucklaufAuftrag a;
    a.art = payroll::Drucklauf::Jahr;
    a.jahr = 2025;
    a.PdfZielordner = ordner;
    a.dienste = pdfDienste();
    dialogs.queueButton(Button::No);  // "PDF erstellen"
    // Collects each count the run reports. For 20 payslips these are 21 calls, from 0 before the
    // first payslip to 20 after the last.
    std::vector<int> gemeldet;
    payroll::Stapelsteuerung st;
    st.fortschritt = [&gemeldet](int erledigt, int, const QString&) {
        gemeldet.push_back(erledigt);
        return true;
    };
    auto e = payroll::DruckeAbrechnungen(*s, a, st);
    EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("Alle Abrechnungen von 2025 drucken,\roder PDF Datei erstellen?"));
    EXPECT_EQ(dialogs.shown().front().buttonCaptions,
              (QStringList{QStringLiteral("Drucken"), QStringLiteral("PDF erstellen"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(e.erledigt.size(), 20) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    // With "PDF erstellen" chosen the print service must stay unused, although the order offers
    // both.
    EXPECT_EQ(gedruckt, 0);
    EXPECT_EQ(QDir(ordner).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 20);
    // The name is built from month, year, surname and employee number. It is spelled out here
    // because other tests find a payslip's file by the same pattern.
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("Lohnabrechnung_1_2025_Muster13_13_1.pdf"))));
    EXPECT_EQ(gemeldet.size(), 21u);
    EXPECT_EQ(gemeldet.back(), 20);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Fertig")));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("20 von 20 Abrechnungen als PDF geschrieben."));
}

// A log that checks, at the moment the line comes, that a file announced as
// saved is there whole.
class GespeichertPruefung : public core::ActionLog {
public:
    // The wrapped log is held by reference and has to outlive this object. laufe() meets that with
    // the fixture's log.
    GespeichertPruefung(core::ActionLog& innen, QString ordner) : m_innen(innen), m_ordner(std::move(ordner)) {}
    void add(const QString& line) override {
        static const QString gespeichert = QStringLiteral("PDF gespeichert:");
        if (line.startsWith(gespeichert)) {
            // The file name follows the colon without a space, so everything after the prefix is
            // the name, relative to the folder of the run.
            QFile f(QDir(m_ordner).filePath(line.mid(gespeichert.size())));
            // A file that is missing or cannot be opened gives empty content, which fails the next
            // check and is noted as announced too early.
            const QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            // A complete PDF begins with %PDF and ends with %%EOF, perhaps followed by line ends,
            // hence trimmed(). A file still being written has the beginning but not the end.
            if (!inhalt.startsWith("%PDF") || !inhalt.trimmed().endsWith("%%EOF")) vorzeitig << line;
        }
        // The line is passed on whatever the check found, so the log of a run can still be
        // compared line by line.
        m_innen.add(line);
    }
    QStringList lines() const override { return m_innen.lines(); }
    QStringList vorzeitig;

private:
    core::ActionLog& m_innen;
    QString m_ordner;
};

// What a PDF run left: its lines, messages, result and files with their pages.
struct Pdflauf {
    // Plain copies of what the run left, so that two runs can be compared after the second has
    // emptied the folder, the log and the dialogs of the first.
    QStringList log, gezeigt, erledigt, abgelehnt;
    QStringList dateien;  // "name: pages"
    // Counts the attempts, failed ones included; it can therefore be higher than the number of
    // files.
    int exporte = 0;
    QStringList vorzeitig;
};

class PdfStapel : public Stapel {
protected:
    // The year run as PDF files into `ordner` (emptied first), one after the
    // other or with the export on the run's threads; the export of a file
    // whose name holds `scheitert` fails; cancelled before payslip
    // `abbrechenVor` (counted from 0) unless it is negative.
    Pdflauf laufe(bool parallel, const QString& scheitert = QString(), int abbrechenVor = -1,
                  const std::vector<Button>& antworten = {}) {
        const QString ordner = dir.filePath(QStringLiteral("pdf"));
        // Files of the run before would be counted as results of this one.
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        dialogs.clear();
        log.clear();
        // In the parallel run the export may be called on several threads at once, so a plain int
        // would not do as a counter.
        std::atomic<int> exporte = 0;
        // The lambda refers to the local counter, and the services below refer to the lambda. Both
        // live only until laufe() returns, so the run must have finished its exports when
        // DruckeAbrechnungen() comes back.
        const auto exportiere = [this, scheitert, &exporte](platform::report::Report& b, const QString& o,
                                                            const QString& datei) {
            // Counted before the failure is decided, so a failing export counts as an attempt:
            // with Muster05 failing there are 20 exports and 19 files.
            ++exporte;
            if (!scheitert.isEmpty() && datei.contains(scheitert))
                return platform::Result::failure(QStringLiteral("Die Datei ") + datei +
                                                 QStringLiteral(" konnte nicht geschrieben werden"));
            return platform::ExportiereBerichtAlsPDF(b, o, datei, {}, installation.programFolder());
        };
        payroll::DrucklaufAuftrag a;
        a.art = payroll::Drucklauf::Jahr;
        a.jahr = 2025;
        a.PdfZielordner = ordner;
        a.dienste = pdfDienste();
        a.dienste.exportierePdf = exportiere;
        // Setting bereitePdfExportVor is the whole difference between the two kinds of run. Left
        // unset, the run has only exportierePdf to write with.
        if (parallel)
            a.dienste.bereitePdfExportVor = [&exportiere](std::shared_ptr<platform::report::Report> b, const QString& o,
                                                          const QString& datei) -> std::function<platform::Result()> {
                // The returned task may run later and on another thread. It takes folder and file
                // name by value, since the references end with the call, and its shared pointer
                // keeps the report alive until the export is done.
                return [b, o, datei, &exportiere] { return exportiere(*b, o, datei); };
            };
        dialogs.queueButton(Button::No);  // "PDF erstellen"
        // The first queued answer chooses the PDF files; these follow it for the questions about
        // changed payrolls, in the order of the run.
        for (Button b : antworten) dialogs.queueButton(b);
        GespeichertPruefung pruefung(log, ordner);
        // From here on the Session writes its lines through the checking log, which looks at each
        // announced file at the very moment of its line.
        s->leiteLogUm(&pruefung);
        payroll::Stapelsteuerung st;
        // The count starts at 0, so the default -1 matches nothing and the run goes to its end.
        // With 13 it stops once 13 payslips have been handled.
        st.fortschritt = [abbrechenVor](int erledigt, int, const QString&) { return erledigt != abbrechenVor; };
        const auto e = payroll::DruckeAbrechnungen(*s, a, st);
        // The redirection has to be undone before pruefung goes out of scope; otherwise the
        // Session would keep a pointer to a destroyed log.
        s->leiteLogUm(nullptr);
        Pdflauf l;
        l.log = log.lines();
        l.gezeigt = dialogs.texts();
        l.erledigt = e.erledigt;
        l.abgelehnt = e.abgelehnt;
        l.exporte = exporte;
        l.vorzeitig = pruefung.vorzeitig;
        // Counts the page objects of a PDF. The lookahead leaves out "/Type /Pages", the node that
        // groups the pages, which would otherwise add one to the count.
        static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page(?!s)"));
        // Sorted by name, so that the lists of two runs can be compared whatever order the files
        // were finished in.
        for (const QString& name : QDir(ordner).entryList(QDir::Files, QDir::Name)) {
            QFile f(QDir(ordner).filePath(name));
            // Latin-1 maps each byte to one character, so binary parts of the file cannot disturb
            // the search.
            const QString inhalt = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
            l.dateien << name + QStringLiteral(": %1").arg(inhalt.count(seite));
        }
        return l;
    }
    // Compares everything a clerk could notice, the lists in their order and not only by content.
    // The run one after the other gives the expected values; the early announcements are checked
    // for both runs.
    void erwarteGleich(const Pdflauf& nacheinander, const Pdflauf& parallel) {
        EXPECT_EQ(parallel.log, nacheinander.log);
        EXPECT_EQ(parallel.gezeigt, nacheinander.gezeigt);
        EXPECT_EQ(parallel.erledigt, nacheinander.erledigt);
        EXPECT_EQ(parallel.abgelehnt, nacheinander.abgelehnt);
        EXPECT_EQ(parallel.dateien, nacheinander.dateien);
        EXPECT_EQ(parallel.exporte, nacheinander.exporte);
        EXPECT_TRUE(parallel.vorzeitig.isEmpty()) << parallel.vorzeitig.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(nacheinander.vorzeitig.isEmpty());
    }
    // The salary of the 10th and 16th payroll after their calculation: both are stale.
    void aendereZwei(int betrag) {
        // Indexes 9 and 15 are employees 10 and 16. The salary position is changed directly in the
        // table, past the calculation, so the stored results no longer fit it and the run has to
        // ask.
        for (std::size_t i : {9u, 15u})
            exec(QStringLiteral("UPDATE datei_position SET LohnsatzEUR = ?, BetragEUR = ? WHERE Abrechnungs_Nr = ? AND "
                                "Lohnart_Nr = 10000"),
                 {betrag, betrag, januar[i]});
    }
    // Each test starts with 20 calculated payrolls. The messages from preparing them are not
    // cleared here; laufe() does it before each run.
    void SetUp() override {
        Stapel::SetUp();
        firma20();
        lohnzettelVorlagen();
        for (qint64 nr : januar) ASSERT_TRUE(payroll::BerechneAbrechnung(*s, nr).ok());
    }
};

// Written on the run's threads, the files, the lines of "Letzte Aktionen" in
// their order, the messages and the result are those of the run that writes
// one file after the other; a failing export is refused for its employee only.
TEST_F(PdfStapel, ParallelWieNacheinander) {
    struct Fall {
        const char* name;
        QString scheitert;  // part of the file name whose export fails
        int abbrechenVor;
        int dateien;
        QString abgelehnt;
    };
    // In the last case the run stops after 13 payslips. Muster12 is among them and fails, so 12
    // files remain and 20 - 13 = 7 payrolls are not handled. Failure and cancelling are thus
    // tested together.
    const std::vector<Fall> faelle = {
        {"alle", QString(), -1, 20, QString()},
        {"einer_scheitert", QStringLiteral("_Muster05_"), -1, 19,
         QStringLiteral("Muster05,Eva 1/2025: Die Datei Lohnabrechnung_1_2025_Muster05_5_1.pdf konnte nicht geschrieben werden")},
        {"abgebrochen", QStringLiteral("_Muster12_"), 13, 12,
         QStringLiteral("Muster12,Eva 1/2025: Die Datei Lohnabrechnung_1_2025_Muster12_12_1.pdf konnte nicht geschrieben werden")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Pdflauf nacheinander = laufe(false, f.scheitert, f.abbrechenVor);
        const Pdflauf parallel = laufe(true, f.scheitert, f.abbrechenVor);
        erwarteGleich(nacheinander, parallel);
        // The number of payslips that were started. Exports and the lines "Abrechnung drucken"
        // follow it, while files and finished entries are fewer by the one that failed.
        const int gelaufen = f.abbrechenVor < 0 ? 20 : f.abbrechenVor;
        EXPECT_EQ(parallel.exporte, gelaufen);
        EXPECT_EQ(parallel.dateien.size(), f.dateien);
        // Each payslip here fits on one page; a count of 0 would point to an unreadable or
        // incomplete file.
        for (const QString& d : parallel.dateien) EXPECT_TRUE(d.endsWith(QStringLiteral(": 1"))) << d.toStdString();
        EXPECT_EQ(parallel.log.count(QStringLiteral("Abrechnung drucken")), gelaufen);
        EXPECT_EQ(parallel.log.filter(QStringLiteral("PDF gespeichert:")).size(), f.dateien);
        EXPECT_EQ(parallel.erledigt.size(), f.dateien);
        EXPECT_EQ(parallel.abgelehnt, f.abgelehnt.isEmpty() ? QStringList() : QStringList{f.abgelehnt});
        // The part of the name begins with an underscore, so joined to the prefix it gives
        // "…_2025_Muster05_": a failed file must not be announced as saved.
        if (!f.scheitert.isEmpty())
            EXPECT_FALSE(parallel.log.join(QLatin1Char('\n')).contains(QStringLiteral("PDF gespeichert:Lohnabrechnung_1_2025") + f.scheitert));
        if (f.abbrechenVor >= 0)
            EXPECT_TRUE(parallel.gezeigt.last().contains(QStringLiteral("Abgebrochen: 7 Abrechnungen wurden nicht mehr bearbeitet.")))
                << parallel.gezeigt.last().toStdString();
    }
}

// A payroll changed after its calculation asks before its payslip: the
// payslips before it are through first, so the lines keep their order.
TEST_F(PdfStapel, FrageImParallelenLauf) {
    // Yes: calculated, then written; No: not written.
    aendereZwei(4000);
    // The 10th payroll comes up first and gets Yes, the 16th gets No.
    const Pdflauf nacheinander = laufe(false, QString(), -1, {Button::Yes, Button::No});
    // The Yes of the first run has recalculated the 10th payroll, so it is up to date again. A
    // second change, to another amount, makes both stale for the parallel run and lets it meet the
    // same two questions.
    aendereZwei(4100);
    const Pdflauf parallel = laufe(true, QString(), -1, {Button::Yes, Button::No});
    erwarteGleich(nacheinander, parallel);
    // Muster10 is written after its recalculation and only Muster16 is missing: 20 - 1 = 19.
    EXPECT_EQ(parallel.dateien.size(), 19);
    EXPECT_EQ(parallel.gezeigt.filter(payroll::VeralteteAbrechnungFrage(januar[9])).size(), 1);
    EXPECT_EQ(parallel.gezeigt.filter(payroll::VeralteteAbrechnungFrage(januar[15])).size(), 1);
    // The two answers leave different lines in the log. Their positions are compared below with
    // those of the saved files.
    const QString neu = QStringLiteral("Abrechnung %1 vor dem Druck neu berechnet.").arg(januar[9]);
    const QString nicht = payroll::VeralteteAbrechnungNichtGedrucktText(januar[15]);
    ASSERT_TRUE(parallel.log.contains(neu));
    ASSERT_TRUE(parallel.log.contains(nicht));
    // The files of the employees before them were announced before the question.
    EXPECT_LT(parallel.log.indexOf(QStringLiteral("PDF gespeichert:Lohnabrechnung_1_2025_Muster09_9_1.pdf")),
              parallel.log.indexOf(neu));
    // Muster10, recalculated in the middle of the run, has its file announced before the run turns
    // to the 16th payroll.
    EXPECT_LT(parallel.log.indexOf(QStringLiteral("PDF gespeichert:Lohnabrechnung_1_2025_Muster10_10_1.pdf")),
              parallel.log.indexOf(nicht));
    // A payslip the clerk declines counts as refused and appears with its employee in the result,
    // just like one that could not be written.
    EXPECT_EQ(parallel.abgelehnt.size(), 1);
    EXPECT_TRUE(parallel.abgelehnt.front().startsWith(QStringLiteral("Muster16,Eva 1/2025: ")))
        << parallel.abgelehnt.front().toStdString();
}

// A second payroll of an employee in the month writes the same file: the
// later payslip's stays, however the run writes them.
TEST_F(PdfStapel, ZweiAbrechnungenEineDatei) {
    // The first half of January and the second, each a payroll of its own.
    exec(QStringLiteral("UPDATE datei_abrechnung SET Abrechnungs_Zeitraum_Bis = '2025-01-15' WHERE Abrechnungs_Nr = ?"),
         {januar[2]});
    // The January payroll of employee 3 now ends on the 15th, so the new one from the 16th to the
    // 31st does not overlap it. The new payroll is created for the employee the Session stands on.
    s->setzePersonal(3);
    payroll::NeueAbrechnungAuftrag a;
    a.von = QDate(2025, 1, 16);
    a.bis = QDate(2025, 1, 31);
    const auto r = payroll::NeueAbrechnung(*s, a);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    const qint64 zweite = *r;
    ASSERT_GT(zweite, januar[2]);
    // The amount serves as a mark: it belongs to the second payroll only, so finding it in the
    // file shows whose payslip was kept.
    exec(QStringLiteral("UPDATE datei_position SET LohnsatzEUR = 1234.56, BetragEUR = 1234.56 WHERE Abrechnungs_Nr = ? AND "
                        "Lohnart_Nr = 10000"),
         {zweite});
    // Calculated after the change, so that the payroll is not stale and the run does not stop to
    // ask.
    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, zweite).ok());
    const QString datei = dir.filePath(QStringLiteral("pdf/Lohnabrechnung_1_2025_Muster03_3_1.pdf"));
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel);
        const Pdflauf l = laufe(parallel);
        // 21 payslips are exported and 21 reported as done, but two share one name, so 20 files
        // are left.
        EXPECT_EQ(l.exporte, 21);
        EXPECT_EQ(l.erledigt.size(), 21);
        EXPECT_EQ(l.dateien.size(), 20);
        QProcess p;
        // Needs the program pdftotext on the machine. The last argument "-" sends the text to
        // standard output; if the program cannot be started, the wait below returns false and the
        // test ends there.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // 1234.56 as the payslip prints it, with a point for the thousands and a comma for the
        // decimals.
        EXPECT_TRUE(text.contains(QStringLiteral("1.234,56"))) << text.toStdString();
    }
}

// What a print run left: its lines, messages and result, and what reached
// the printer, payslip by payslip in its order.
struct Drucklauf {
    // Shares its name with payroll::Drucklauf, which the tests therefore write with its namespace.
    QStringList log, gezeigt, erledigt, abgelehnt;
    QStringList gedruckt;  // "<employee>: <pages>"
    // Calls of the print service including failed ones, how many of them ran on the Session's
    // thread, and the largest number seen at the same time.
    int aufrufe = 0, imSitzungsthread = 0, hoechstGleichzeitig = 0;
};

// Takes over the calculated payrolls and aendereZwei() from PdfStapel. Its laufe() and
// erwarteGleich() hide those of the base class and work on printed payslips instead of files.
class DruckStapel : public PdfStapel {
protected:
    // The year run onto a printer, through drucke or on the run's printer
    // thread; the print of a payslip whose page names `scheitert` fails.
    Drucklauf laufe(bool parallel, const QString& scheitert = QString(), int abbrechenVor = -1,
                    const std::vector<Button>& antworten = {}) {
        dialogs.clear();
        log.clear();
        Drucklauf l;
        std::mutex m;
        std::atomic<int> gleichzeitig = 0;
        // laufe() is called on the thread the Session works on; the print service compares its own
        // thread with this one.
        const QThread* sitzung = QThread::currentThread();
        static const QRegularExpression name(QStringLiteral("Muster\\d\\d"));
        const auto drucke = [&](platform::report::Report& b, int) {
            // Raised before the lock is taken. Were it inside, a second print would wait at the
            // mutex and an overlap could not be seen.
            const int jetzt = ++gleichzeitig;
            QString wer;
            // The print service is not told the employee, so his name is looked up in the text of
            // the prepared pages: the first item holding "Muster" and two digits decides. Without
            // prepared pages the name stays empty.
            if (b.isPrepared())
                for (const auto& seite : b.prepared().pages)
                    for (const auto& item : seite.items)
                        if (wer.isEmpty()) wer = name.match(item.text).captured();
            std::lock_guard lock(m);
            ++l.aufrufe;
            l.hoechstGleichzeitig = std::max(l.hoechstGleichzeitig, jetzt);
            if (QThread::currentThread() == sitzung) ++l.imSitzungsthread;
            --gleichzeitig;
            // A failing print has already been counted in aufrufe but does not enter gedruckt,
            // which lists only what reached the printer.
            if (!scheitert.isEmpty() && wer == scheitert)
                return platform::Result::failure(QStringLiteral("Der Bericht konnte nicht gedruckt werden"));
            l.gedruckt << wer + QStringLiteral(": %1").arg(b.isPrepared() ? b.prepared().pages.size() : 0);
            return platform::Result::success();
        };
        payroll::DrucklaufAuftrag a;
        a.art = payroll::Drucklauf::Jahr;
        a.jahr = 2025;
        a.dienste = pdfDienste();
        a.dienste.drucke = drucke;
        if (parallel)
            a.dienste.bereiteDruckVor = [&drucke](std::shared_ptr<platform::report::Report> b,
                                                  int kopien) -> std::function<platform::Result()> {
                // The task holds the report by shared pointer until it has been printed. The
                // service is captured by reference and ends with laufe(), so the run must have
                // emptied its printer thread before it returns.
                return [b, kopien, &drucke] { return drucke(*b, kopien); };
            };
        dialogs.queueButton(Button::Yes);  // "Drucken"
        for (Button b : antworten) dialogs.queueButton(b);
        payroll::Stapelsteuerung st;
        st.fortschritt = [abbrechenVor](int erledigt, int, const QString&) { return erledigt != abbrechenVor; };
        const auto e = payroll::DruckeAbrechnungen(*s, a, st);
        l.log = log.lines();
        l.gezeigt = dialogs.texts();
        l.erledigt = e.erledigt;
        l.abgelehnt = e.abgelehnt;
        return l;
    }
    void erwarteGleich(const Drucklauf& nacheinander, const Drucklauf& parallel) {
        EXPECT_EQ(parallel.log, nacheinander.log);
        EXPECT_EQ(parallel.gezeigt, nacheinander.gezeigt);
        EXPECT_EQ(parallel.erledigt, nacheinander.erledigt);
        EXPECT_EQ(parallel.abgelehnt, nacheinander.abgelehnt);
        EXPECT_EQ(parallel.gedruckt, nacheinander.gedruckt);
        EXPECT_EQ(parallel.aufrufe, nacheinander.aufrufe);
        // The counter-check for the run one after the other: each of its prints happened on the
        // Session's thread. Without it the 0 expected for the parallel run would prove little.
        EXPECT_EQ(nacheinander.imSitzungsthread, nacheinander.aufrufe);
        // Printed apart from the Session, and never two at once.
        EXPECT_EQ(parallel.imSitzungsthread, 0);
        EXPECT_EQ(parallel.hoechstGleichzeitig, 1);
    }
};

// Printed on the run's printer thread, the payslips reach the printer in the
// run's order, with the lines, messages and result of the run that prints
// one after the other; a failing print is refused for its employee only.
TEST_F(DruckStapel, AufDemDruckerthreadWieNacheinander) {
    struct Fall {
        const char* name;
        QString scheitert;
        int abbrechenVor;
        int gedruckt;
        QString abgelehnt;
    };
    // The numbers follow the PDF cases: stopped after 13 payslips, one of them failed, 12 printed.
    // The failure is matched by the name on the page, so it is given without underscores.
    const std::vector<Fall> faelle = {
        {"alle", QString(), -1, 20, QString()},
        {"einer_scheitert", QStringLiteral("Muster05"), -1, 19,
         QStringLiteral("Muster05,Eva 1/2025: Der Bericht konnte nicht gedruckt werden")},
        {"abgebrochen", QStringLiteral("Muster12"), 13, 12,
         QStringLiteral("Muster12,Eva 1/2025: Der Bericht konnte nicht gedruckt werden")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Drucklauf nacheinander = laufe(false, f.scheitert, f.abbrechenVor);
        const Drucklauf parallel = laufe(true, f.scheitert, f.abbrechenVor);
        erwarteGleich(nacheinander, parallel);
        // Ends the test on a wrong number, since front() on an empty list would crash.
        ASSERT_EQ(parallel.gedruckt.size(), f.gedruckt);
        EXPECT_EQ(parallel.gedruckt.front(), QStringLiteral("Muster01: 1"));
        // Each entry has to be greater than the one before. As text this works because the numbers
        // have two digits: "Muster09: 1" comes before "Muster10: 1". Equal neighbours, a payslip
        // printed twice, would fail as well.
        for (int i = 1; i < parallel.gedruckt.size(); ++i)
            EXPECT_LT(parallel.gedruckt[i - 1], parallel.gedruckt[i]);
        EXPECT_EQ(parallel.erledigt.size(), f.gedruckt);
        EXPECT_EQ(parallel.abgelehnt, f.abgelehnt.isEmpty() ? QStringList() : QStringList{f.abgelehnt});
        EXPECT_TRUE(parallel.gezeigt.last().contains(QStringLiteral("Abrechnungen gedruckt")))
            << parallel.gezeigt.last().toStdString();
    }
}

// A changed payroll asks before its payslip, as in the PDF run; the answer
// No leaves it unprinted, Yes calculates and prints it.
TEST_F(DruckStapel, FrageImDrucklauf) {
    // The first answer, Yes, goes to Muster10 and the second, No, to Muster16. Before the parallel
    // run both are changed again, because the first run brought Muster10 up to date.
    aendereZwei(4000);
    const Drucklauf nacheinander = laufe(false, QString(), -1, {Button::Yes, Button::No});
    aendereZwei(4100);
    const Drucklauf parallel = laufe(true, QString(), -1, {Button::Yes, Button::No});
    erwarteGleich(nacheinander, parallel);
    EXPECT_EQ(parallel.gedruckt.size(), 19);
    EXPECT_FALSE(parallel.gedruckt.contains(QStringLiteral("Muster16: 1")));
    EXPECT_TRUE(parallel.gedruckt.contains(QStringLiteral("Muster10: 1")));
}

// The program's own services print a run on the printer thread; without a
// printer every payslip is refused with the printer's reason, in the run's
// order, as when printed one after the other.
TEST_F(DruckStapel, ProgrammdiensteOhneDrucker) {
    // On a machine with a printer the 20 payslips would really be printed, and the expected reason
    // would not appear.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is set up here; nothing is printed";
    const auto lauf = [this](bool parallel) {
        dialogs.clear();
        log.clear();
        payroll::DrucklaufAuftrag a;
        a.art = payroll::Drucklauf::Jahr;
        a.jahr = 2025;
        a.dienste = shell::LohnzettelDiensteFuer(*s, {});
        // Taking the prepared print away leaves the run with the plain print service, the way that
        // prints one after the other.
        if (!parallel) a.dienste.bereiteDruckVor = nullptr;
        // Confirms that the program's services do bring the prepared print along. If they stopped
        // doing so, both runs would take the same way and the comparison would show nothing.
        EXPECT_EQ(static_cast<bool>(a.dienste.bereiteDruckVor), parallel);
        dialogs.queueButton(Button::Yes);  // "Drucken"
        const auto e = payroll::DruckeAbrechnungen(*s, a);
        // The order of the tuple matters for the reads below: 0 holds the finished entries, 1 the
        // refused ones, 2 the log and 3 the messages.
        return std::make_tuple(e.erledigt, e.abgelehnt, log.lines(), dialogs.texts());
    };
    const auto nacheinander = lauf(false);
    const auto parallel = lauf(true);
    EXPECT_EQ(parallel, nacheinander);
    const QStringList& abgelehnt = std::get<1>(parallel);
    // A missing printer does not end the run at the first payslip; each employee gets an entry of
    // his own.
    ASSERT_EQ(abgelehnt.size(), 20);
    EXPECT_TRUE(std::get<0>(parallel).isEmpty());
    EXPECT_EQ(abgelehnt.front(), QStringLiteral("Muster01,Eva 1/2025: Es ist kein Drucker eingerichtet"));
    EXPECT_EQ(abgelehnt.back(), QStringLiteral("Muster20,Eva 1/2025: Es ist kein Drucker eingerichtet"));
}

TEST_F(Stapel, AbgebrochenerDrucklaufUndAbbrechenDerFrage) {
    firma20();
    payroll::DrucklaufAuftrag a;
    a.art = payroll::Drucklauf::Monat;
    a.jahr = 2025;
    a.monat = 1;
    a.dienste = pdfDienste();
    lohnzettelVorlagen();
    // "Abbrechen" runs nothing.
    dialogs.queueButton(Button::Cancel);
    EXPECT_FALSE(payroll::DruckeAbrechnungen(*s, a).gelaufen);
    EXPECT_EQ(gedruckt, 0);
    // "Drucken", cancelled before the fourth payslip.
    payroll::Stapelsteuerung st;
    // The counts 0, 1 and 2 let a payslip start and 3 stops the run, so 3 are printed and 20 - 3 =
    // 17 are left.
    st.fortschritt = [](int erledigt, int, const QString&) { return erledigt < 3; };
    const auto e = payroll::DruckeAbrechnungen(*s, a, st);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_EQ(gedruckt, 3);
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("Abgebrochen: 17 Abrechnungen wurden nicht mehr bearbeitet.")));
}

// 45 payslips of a month: a pause before the 21st and the 42nd, none more; the
// year and period runs do not pause; correction payrolls are never printed.
TEST_F(Stapel, MonatslaufPausiertVorJedemEinundzwanzigsten) {
    // No firma20() here: the number of payslips is what counts, so 45 payrolls are made for one
    // month, each with a single salary position.
    stammdaten();
    lohnzettelVorlagen();
    for (int i = 0; i < 45; ++i) position(abrechnung(2025, 3), 10000, "1000.00");
    abrechnung(2025, 3, {{QStringLiteral("korrektur"), QStringLiteral("K")}});
    payroll::DrucklaufAuftrag a;
    a.art = payroll::Drucklauf::Monat;
    a.jahr = 2025;
    a.monat = 3;
    a.dienste = pdfDienste();
    // Filled by the waiting callback below. The run reports its progress before it waits, so
    // letzter is current when the pause comes.
    std::vector<int> pausenVor;
    int letzter = 0;
    payroll::Stapelsteuerung st;
    st.fortschritt = [&letzter](int erledigt, int, const QString&) {
        letzter = erledigt;
        return true;
    };
    // Replaces the real waiting: the run hands over the 20000 milliseconds and goes straight on.
    // With 20 payslips done it notes 21, with 41 done it notes 42.
    st.warte = [&](int ms) {
        EXPECT_EQ(ms, 20000);
        pausenVor.push_back(letzter + 1);  // the number of the payslip that follows
    };
    const auto e = payroll::DruckeAbrechnungen(*s, a, st);
    // The 46th payroll is the correction; it is not in the total.
    EXPECT_EQ(e.gesamt, 45);
    EXPECT_EQ(gedruckt, 45);
    // The pauses lie before multiples of 21. The next one, 63, is beyond the 45 payslips.
    EXPECT_EQ(pausenVor, (std::vector<int>{21, 42}));

    // Same payrolls, same callbacks, only the kind of run changed, so the missing pauses come from
    // the kind alone.
    a.art = payroll::Drucklauf::Jahr;
    pausenVor.clear();
    EXPECT_EQ(payroll::DruckeAbrechnungen(*s, a, st).pausen, 0);
    EXPECT_TRUE(pausenVor.empty());
}

TEST_F(Stapel, ZeitraumlaufInMonatsfolge) {
    stammdaten();
    lohnzettelVorlagen();
    // Created out of order on purpose: a run that followed the payroll numbers would give 5, 3, 4
    // instead of 3, 4, 5. February and June lie outside the period and must not appear.
    for (int m : {5, 3, 4, 6, 2}) position(abrechnung(2025, m), 10000, "1000.00");
    payroll::DrucklaufAuftrag a;
    a.art = payroll::Drucklauf::Zeitraum;
    a.jahr = 2025;
    a.vonMonat = 3;
    a.bisMonat = 5;
    a.dienste = pdfDienste();
    EXPECT_EQ(payroll::DrucklaufFrage(a),
              QStringLiteral("Alle Abrechnungen von 3/2025 bis 5/2025 drucken,\roder PDF Datei erstellen?"));
    auto e = payroll::DruckeAbrechnungen(*s, a);
    ASSERT_EQ(e.erledigt.size(), 3);
    EXPECT_TRUE(e.erledigt[0].endsWith(QStringLiteral(" 3/2025")));
    EXPECT_TRUE(e.erledigt[1].endsWith(QStringLiteral(" 4/2025")));
    EXPECT_TRUE(e.erledigt[2].endsWith(QStringLiteral(" 5/2025")));
    // A first month after the last prints nothing but ends as usual.
    a.vonMonat = 6;
    a.bisMonat = 2;
    log.clear();
    // From June to February matches no month. The result is an empty run and not an error, and its
    // only line is "Fertig".
    e = payroll::DruckeAbrechnungen(*s, a);
    EXPECT_EQ(e.gesamt, 0);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Fertig")});
}

// The output switches come back as they were, also when the payslip throws.
TEST_F(Stapel, AusgabeschalterNachDemLauf) {
    stammdaten();
    lohnzettelVorlagen();
    position(abrechnung(2025, 1), 10000, "1000.00");
    // The switches are set to values the mail run has to change for its duration, so that putting
    // them back can be seen: the preview on, the mail mode off.
    s->laufzeit.Vorschau = true;
    s->laufzeit.EMailModus = false;
    s->laufzeit.MitRueckfrage = false;
    // A mail run without a mail host stops with a message before the first payslip and would not
    // reach the export.
    exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = '127.0.0.1'"));
    payroll::DrucklaufAuftrag a;
    a.art = payroll::Drucklauf::Mail;
    a.jahr = 2025;
    a.monat = 1;
    a.dienste = pdfDienste();
    // Looks at the switches in the middle of the run, the only moment at which they differ, and
    // then throws. The exception has to pass through the run to the test while the switches are
    // still put back.
    a.dienste.exportierePdf = [this](platform::report::Report&, const QString&, const QString&) -> platform::Result {
        EXPECT_TRUE(s->laufzeit.EMailModus);
        EXPECT_FALSE(s->laufzeit.Vorschau);
        throw std::runtime_error("Platte voll");
    };
    // Without the mail confirmation the mail run asks nothing and mails.
    EXPECT_THROW(payroll::DruckeAbrechnungen(*s, a), std::runtime_error);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(s->laufzeit.Vorschau);
    EXPECT_FALSE(s->laufzeit.EMailModus);
    // This one does not return to its old value: it was false before the run.
    EXPECT_TRUE(s->laufzeit.MitRueckfrage);  // on again after every mail run

    // With the year-end run in progress the print run asks nothing and prints.
    a.art = payroll::Drucklauf::Monat;
    a.OhneRueckfragen = true;
    // The services are built anew, since the order still holds the export that throws.
    a.dienste = pdfDienste();
    EXPECT_EQ(payroll::DruckeAbrechnungen(*s, a).erledigt.size(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(gedruckt, 1);
}

// Every run walks the company's employees; afterwards the Session stands on the
// employee and payroll the clerk had chosen, with that employee's rows, so that
// an edit goes to the employee the window shows.
TEST_F(Stapel, JederLaufEndetBeimGewaehltenArbeitnehmer) {
    firma20();
    lohnzettelVorlagen();
    s->zeitraum.von = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    struct Lauf {
        const char* name;
        std::function<void()> starte;
    };
    // The runs are kept as functions so that all three go through the same checks. Each queues its
    // own answer: Yes prints, No writes PDF files, and the recalculation goes on with the default
    // answer.
    const std::vector<Lauf> laeufe = {
        {"monat_drucken",
         [this] {
             payroll::DrucklaufAuftrag a;
             a.jahr = 2025;
             a.monat = 1;
             a.dienste = pdfDienste();
             dialogs.queueButton(Button::Yes);
             payroll::DruckeAbrechnungen(*s, a);
         }},
        {"jahr_als_pdf",
         [this] {
             payroll::DrucklaufAuftrag a;
             a.art = payroll::Drucklauf::Jahr;
             a.jahr = 2025;
             a.PdfZielordner = dir.filePath(QStringLiteral("pdf"));
             a.dienste = pdfDienste();
             dialogs.queueButton(Button::No);
             payroll::DruckeAbrechnungen(*s, a);
         }},
        {"neu_berechnen", [this] { payroll::AlleAbrechnungenNeuBerechnen(*s, neuBerechnen()); }},
    };
    for (const Lauf& l : laeufe) {
        SCOPED_TRACE(l.name);
        // Chosen anew before each run, so that a run which leaves the Session elsewhere fails
        // alone and does not spoil the next case.
        s->setzePersonal(5);
        ASSERT_TRUE(s->GeheZuMandantPersonal(s->arbeitsdatum()));
        s->setzeAbrechnung(januar[4]);
        l.starte();
        EXPECT_EQ(s->personalNr(), 5);
        // The number alone is not enough: the loaded row has to belong to employee 5 as well,
        // because the window shows and edits that row.
        ASSERT_TRUE(s->personal().has_value());
        EXPECT_EQ(s->personal()->Nachname.value_or(QString()), QStringLiteral("Muster05"));
        EXPECT_EQ(s->abrechnungsNr(), januar[4]);
        // The edit the window makes next: a position of the payroll shown.
        const auto abrechnung = social::LadeAbrechnung(*s, s->abrechnungsNr());
        ASSERT_TRUE(abrechnung.ok());
        const auto zeile = payroll::FuegePositionEin(
            *s, *abrechnung,
            payroll::Position(10000, QStringLiteral("Gehalt"), core::Decimal::of("1"), std::nullopt,
                              core::Decimal::of("10.00")));
        ASSERT_TRUE(zeile.ok());
        // Reads back by row id which employee the new position landed with. The insert only knew
        // the payroll of the Session, so 5 means that the Session was back in place.
        EXPECT_EQ(wert(QStringLiteral("SELECT a.Personal_Nr FROM datei_position p JOIN datei_abrechnung a ON "
                                      "a.Abrechnungs_Nr = p.Abrechnungs_Nr WHERE p.rowid = ?"),
                       QVariantList{*zeile})
                      .toLongLong(),
                  5);
    }
}

TEST_F(Stapel, MonatslaufOhneFirma) {
    stammdaten();
    // Company 0 means that none is chosen. The run answers with the message and does not get as
    // far as a payslip.
    s->setzeMandant(0);
    payroll::DrucklaufAuftrag a;
    a.jahr = 2025;
    a.monat = 1;
    a.dienste = pdfDienste();
    payroll::DruckeAbrechnungen(*s, a);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Firma ist nicht ausgewählt. Bitte zuvor links in der Übersicht oben die Firma "
                             "anklicken. Ggf. die Übersicht oben im Hauptmenü unter Übersicht öffnen."));
    EXPECT_EQ(gedruckt, 0);
}

// --- Correction run over one employee's payrolls ------------------------------------

class Aufrollen : public payrolltest::AbrechnungTest {
protected:
    // Calculated and locked payrolls of January to March 2025 of employee 7;
    // the working month then moves on to June.
    void dreiMonate() {
        // The employee's data have to be valid from January on, since payrolls are made for each
        // month from then.
        stammdaten({}, {}, QStringLiteral("1"), 2025, 1);
        lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
        for (int m = 1; m <= 3; ++m) {
            // The working month moves along with the payroll being made, as if the clerk had
            // worked month by month.
            arbeitsmonat(2025, m);
            payroll::NeueAbrechnungAuftrag a;
            a.von = QDate(2025, m, 1);
            a.bis = a.von.addMonths(1).addDays(-1);
            auto nr = payroll::NeueAbrechnung(*s, a);
            ASSERT_TRUE(nr.ok()) << nr.fehler().toStdString();
            ASSERT_TRUE(payroll::BerechneAbrechnung(*s, *nr).ok());
            // Locked only after the calculation, so the correction meets payrolls that are
            // finished and closed.
            exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt' WHERE Abrechnungs_Nr = ?"), {*nr});
            // In the order of the months: index 0 is January, 1 February, 2 March.
            monate.push_back(*nr);
        }
        arbeitsmonat(2025, 6);
        dialogs.clear();
        log.clear();
    }
    // The order for a correction from the given date. The first callback keeps heading and list
    // for the test and then accepts or cancels through bestaetigen; the second counts how often
    // the source of the positions is asked for.
    payroll::AufrollenAuftrag auftrag(const QDate& datum, bool bestaetigen = true) {
        payroll::AufrollenAuftrag a;
        a.datum = datum;
        a.bestaetigeListe = [this, bestaetigen](const QString& k, const std::vector<payroll::Aufrollposten>& l) {
            kopf = k;
            liste = l;
            return bestaetigen;
        };
        a.waehlePositionenUebernehmen = [this] {
            ++gewaehlt;
            return true;
        };
        return a;
    }
    // The kind of a payroll: "Abrechnung" for a valid one, "alt" once a correction has replaced
    // it.
    QString art(qint64 nr) {
        return wert(QStringLiteral("SELECT AbTyp FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr}).toString();
    }
    std::vector<qint64> monate;
    QString kopf;
    std::vector<payroll::Aufrollposten> liste;
    int gewaehlt = 0;
};

TEST_F(Aufrollen, KorrigiertAbDemMarkiertenMonat) {
    dreiMonate();
    exec(QStringLiteral("UPDATE datei_personal_datum SET Vorname = 'Eva', Nachname = 'Muster'"));
    // The name was changed in the table, so the employee is loaded again; the heading of the list
    // is expected with the new name.
    s->GeheZuMandantPersonal(QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    const int vorher = anzahl(QStringLiteral("datei_abrechnung"));
    // From 1 February on, February and March are to be corrected while January stays. Two
    // corrections add two payrolls each, which gives the four more checked below.
    auto e = payroll::KorrekturAbrechnungenAufrollen(*s, auftrag(QDate(2025, 2, 1)));
    EXPECT_EQ(kopf, QStringLiteral("(7) Eva Muster"));
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Abrechnungs_Nr, monate[1]);
    EXPECT_EQ(liste[0].Von, QStringLiteral("01.02.2025"));
    EXPECT_EQ(liste[1].Abrechnungs_Nr, monate[2]);
    EXPECT_EQ(gewaehlt, 1);  // the positions' source is chosen once for the run
    EXPECT_EQ(e.erledigt.size(), 2) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(art(monate[0]), QStringLiteral("Abrechnung"));
    EXPECT_EQ(art(monate[1]), QStringLiteral("alt"));
    EXPECT_EQ(art(monate[2]), QStringLiteral("alt"));
    // Each correction adds its cancellation and its new payroll.
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), vorher + 4);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("2 von 2 Abrechnungen korrigiert."));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Fertig")));
}

TEST_F(Aufrollen, AbbrechenLeereListeUndFehlendeAbfrage) {
    dreiMonate();
    const int vorher = anzahl(QStringLiteral("datei_abrechnung"));
    // Cancelling the list changes nothing.
    EXPECT_FALSE(payroll::KorrekturAbrechnungenAufrollen(*s, auftrag(QDate(2025, 1, 1), false)).gelaufen);
    // The list was already shown when it was cancelled, with all three months from January on.
    EXPECT_EQ(liste.size(), 3u);
    // The source of the positions is asked for only after the list has been accepted.
    EXPECT_EQ(gewaehlt, 0);
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), vorher);
    // Nothing after the date.
    liste.clear();
    // All payrolls end before 1 April, so there is nothing to list.
    EXPECT_FALSE(payroll::KorrekturAbrechnungenAufrollen(*s, auftrag(QDate(2025, 4, 1))).gelaufen);
    EXPECT_TRUE(liste.empty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es wurden keine zu korrigierenden Abrechnungen gefunden."));
    // A missing query file is named, then the list counts as empty.
    loescheAbfrage(QStringLiteral("SQL_GET_STORNO_LISTE.TXT"));
    dialogs.clear();
    payroll::KorrekturAbrechnungenAufrollen(*s, auftrag(QDate(2025, 1, 1)));
    // The order counts: first the error about the query, then the message for an empty list.
    // Without the first one a broken installation would look like a month without corrections.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Fehler in SQL Abfrage. Konnte nicht ermitteln, welche Abrechnungen korrigiert "
                                          "werden müssen!"),
                           QStringLiteral("Es wurden keine zu korrigierenden Abrechnungen gefunden.")}));
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), vorher);
}

// --- Corrections after a change of a health-insurance fund -------------------------

// The fund's rate row from February: the payrolls of February and March that
// name it are listed with their company and employee and corrected; a payroll
// of another fund and January stay; the clerk is back where he was.
TEST_F(Aufrollen, KorrekturNachAenderungDerKrankenkasse) {
    dreiMonate();
    exec(QStringLiteral("UPDATE datei_personal SET Vorname = 'Eva', Nachname = 'Muster'"));
    einfuegen("datei_krankenkasse_datum", {{QStringLiteral("Krankenkassen_Nr"), 200},
                                           {QStringLiteral("DatumZeit"), QStringLiteral("2025-02-01 08:00:00.000")},
                                           {QStringLiteral("DATUM"), QStringLiteral("2025-02-01")},
                                           {QStringLiteral("KrankenkassenKey"), QStringLiteral("KK200b")},
                                           {QStringLiteral("Krankenkassen_Name1"), QStringLiteral("AOK Bayern")},
                                           {QStringLiteral("KV_allgemeiner_Beitrag"), QStringLiteral("14.6")},
                                           {QStringLiteral("Zusatzbeitrag"), QStringLiteral("2.7")}});
    // March is moved to fund 300 in all five fund columns, so that none of them still names 200.
    // It lies after the change of the rates, which leaves the fund as the only reason to pass it
    // over.
    const qint64 andereKasse = monate[2];
    exec(QStringLiteral("UPDATE datei_abrechnung SET Krankenkasse_KV = 300, Krankenkasse_PV = 300, Krankenkasse_AV = 300, "
                        "Krankenkasse_RV = 300, Krankenkasse_UV = 300 WHERE Abrechnungs_Nr = ?"),
         {andereKasse});
    // The working period is June, later than all payrolls, and January's payroll is the chosen
    // one. Neither is touched by the correction, so the checks at the end can tell whether the
    // Session was brought back.
    s->zeitraum = {QDateTime(QDate(2025, 6, 1), QTime(0, 0)), QDateTime(QDate(2025, 6, 30), QTime(0, 0))};
    s->setzeKrankenkasse(200);
    s->setzeAbrechnung(monate[0]);
    const int vorher = anzahl(QStringLiteral("datei_abrechnung"));
    payroll::KassenkorrekturAuftrag a;
    a.bestaetigeListe = [this](const QString& k, const std::vector<payroll::Aufrollposten>& l) {
        kopf = k;
        liste = l;
        return true;
    };
    a.waehlePositionenUebernehmen = [this] {
        ++gewaehlt;
        return true;
    };
    const auto e = payroll::KorrekturAbrechnungenKrankenkasse(*s, a);
    EXPECT_EQ(kopf, QStringLiteral("Krankenkasse 200 AOK Bayern, geändert ab 01.02.2025"));
    // January lies before the change and March has another fund, so February alone is listed.
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].Abrechnungs_Nr, monate[1]);
    EXPECT_EQ(liste[0].Mandanten_Nr, 1);
    EXPECT_EQ(liste[0].Name, QStringLiteral("Muster, Eva"));
    EXPECT_EQ(liste[0].Von, QStringLiteral("01.02.2025"));
    EXPECT_EQ(gewaehlt, 1);
    EXPECT_EQ(e.erledigt.size(), 1) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(art(monate[0]), QStringLiteral("Abrechnung"));
    EXPECT_EQ(art(monate[1]), QStringLiteral("alt"));
    EXPECT_EQ(art(andereKasse), QStringLiteral("Abrechnung"));
    // One correction adds two payrolls, the cancellation and the new one; the old one stays in the
    // table marked "alt".
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), vorher + 2);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("1 von 1 Abrechnungen korrigiert."));
    EXPECT_EQ(s->mandantenNr(), 1);
    EXPECT_EQ(s->personalNr(), 7);
    EXPECT_EQ(s->abrechnungsNr(), monate[0]);

    // Cancelling the list, no payrolls after the date, no fund chosen: nothing written.
    const int danach = anzahl(QStringLiteral("datei_abrechnung"));
    a.bestaetigeListe = [](const QString&, const std::vector<payroll::Aufrollposten>&) { return false; };
    EXPECT_FALSE(payroll::KorrekturAbrechnungenKrankenkasse(*s, a).gelaufen);
    // The rate row now begins in July, after the last payroll, and the working period moves there
    // with it. The date of the row decides from when payrolls are listed.
    exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET DATUM = '2025-07-01' WHERE KrankenkassenKey = 'KK200b'"));
    s->zeitraum = {QDateTime(QDate(2025, 7, 1), QTime(0, 0)), QDateTime(QDate(2025, 7, 31), QTime(0, 0))};
    EXPECT_FALSE(payroll::KorrekturAbrechnungenKrankenkasse(*s, a).gelaufen);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es wurden keine zu korrigierenden Abrechnungen gefunden."));
    s->setzeKrankenkasse(0);
    EXPECT_FALSE(payroll::KorrekturAbrechnungenKrankenkasse(*s, a).gelaufen);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Bitte zuerst auf der Seite Krankenkasse die Krankenkasse wählen, deren Daten geändert wurden."));
    // Three refused starts in a row, compared with the count taken before the first, so that a
    // payroll written by one of them would be noticed.
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), danach);
}

// --- Stored hours into the payrolls of a period ------------------------------------

TEST_F(Aufrollen, ArbeitszeitenDesZeitraumsInDieAbrechnungen) {
    dreiMonate();
    // Five rows give employee 7 the hours 8 to 16 from Monday to Friday. Saturday and Sunday have
    // no row and must not produce days in a payroll.
    for (const char* t : {"1-Montag", "2-Dienstag", "3-Mittwoch", "4-Donnerstag", "5-Freitag"})
        exec(QStringLiteral("INSERT INTO datei_arbeitszeit (personal_nr, mandanten_nr, tag_Nr, von1, bis1) "
                            "VALUES (7, 1, ?, '08:00', '16:00')"),
             {QString::fromLatin1(t)});
    exec(QStringLiteral("UPDATE datei_personal_datum SET Nachname = 'Muster'"));
    s->GeheZuMandantPersonal(QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    // Counts the days entered in a payroll, one row for each day.
    const auto tage = [this](qint64 nr) {
        return wert(QStringLiteral("SELECT COUNT(*) FROM datei_arbeitszeit_position WHERE abrechnungs_nr = ?"), {nr}).toInt();
    };
    // Cancelling the question changes nothing.
    dialogs.queueButton(Button::Cancel);
    // The question comes before the first write: after "Abbrechen" February still has no day.
    EXPECT_FALSE(payroll::ArbeitszeitenInAbrechnungenUebernehmen(*s, QDate(2025, 2, 1), QDate(2025, 3, 31)).gelaufen);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Muster: Sollen für alle erstellten Abrechnungen, vom 01.02.2025 bis zum 31.03.2025, die im "
                             "Personalstamm hinterlegten Arbeitszeiten hinzugefügt werden ?"));
    EXPECT_EQ(tage(monate[1]), 0);
    // February and March get their working days, January stays as it was; the
    // payroll list's year follows the payrolls'.
    s->monat.ComboBoxJahr1 = 2024;
    dialogs.clear();
    const auto e = payroll::ArbeitszeitenInAbrechnungenUebernehmen(*s, QDate(2025, 2, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(e.gelaufen);
    EXPECT_EQ(e.erledigt.size(), 2) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tage(monate[0]), 0);
    EXPECT_EQ(tage(monate[1]), 20);  // Monday to Friday of February 2025
    // March 2025 begins on a Saturday: four full weeks give 20 working days, and of the 29th to
    // the 31st only Monday the 31st is added.
    EXPECT_EQ(tage(monate[2]), 21);
    EXPECT_EQ(s->monat.ComboBoxJahr1, 2025);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("2 von 2 Abrechnungen übernommen."));
    // A second run asks per payroll, as the single import does; "Abbrechen" there leaves that payroll alone.
    dialogs.clear();
    dialogs.queueButton(Button::Ok);
    // Ok answered the question for the whole period. This Cancel is for February and the No after
    // it for March, where it means adding to the days already there.
    dialogs.queueButton(Button::Cancel);
    dialogs.queueButton(Button::No);
    const auto zwei = payroll::ArbeitszeitenInAbrechnungenUebernehmen(*s, QDate(2025, 2, 1), QDate(2025, 3, 31));
    EXPECT_EQ(zwei.erledigt.size(), 1);
    // Cancelling one payroll makes it a refused entry and lets the run go on to the next.
    EXPECT_EQ(zwei.abgelehnt, QStringList{QStringLiteral("Abrechnung %1: abgebrochen").arg(monate[1])});
    EXPECT_EQ(tage(monate[1]), 20);
    // The 21 days of the first run plus the same 21 again.
    EXPECT_EQ(tage(monate[2]), 42);  // "Nein, zufügen"
}

TEST_F(Aufrollen, ArbeitszeitenOhneAbrechnungenOderAbfrage) {
    dreiMonate();
    s->GeheZuMandantPersonal(QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    // June has no payroll, so a message comes in place of the question.
    payroll::ArbeitszeitenInAbrechnungenUebernehmen(*s, QDate(2025, 6, 1), QDate(2025, 6, 30));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Es wurden keine Abrechnungen gefunden.")});
    // With the query file gone the error names it, and the run goes on as if nothing had been
    // found. The period now does contain payrolls, so the second message comes from the missing
    // query.
    loescheAbfrage(QStringLiteral("SQL_GET_ArbeitszeitenSetzen_LISTE.TXT"));
    dialogs.clear();
    payroll::ArbeitszeitenInAbrechnungenUebernehmen(*s, QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Fehler in SQL_GET_ArbeitszeitenSetzen_LISTE.txt Abfrage."),
                                            QStringLiteral("Es wurden keine Abrechnungen gefunden.")}));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_arbeitszeit_position")).toInt(), 0);
}

// --- Deleting a past year ----------------------------------------------------------

class JahrLoeschen : public payrolltest::AbrechnungTest {
protected:
    void SetUp() override {
        AbrechnungTest::SetUp();
        stammdaten();
        // A fixed day makes retention and backup checks independent of the date on which the tests
        // run.
        s->heute = [] { return QDate(2025, 3, 14); };
    }
    // A payroll of June of the given year with one position and one row of working hours, so that
    // a deletion has something to remove in three tables. The date stands for the last entry and
    // may lie in a later year than the payroll itself.
    qint64 alte(int jahr, const QString& datum) {
        const qint64 nr = abrechnung(jahr, 6, {{QStringLiteral("Datum"), datum}});
        position(nr, 10000, "1000.00");
        exec(QStringLiteral("INSERT INTO datei_arbeitszeit_position (abrechnungs_nr) VALUES (?)"), {nr});
        return nr;
    }
    payroll::JahrLoeschenAuftrag auftrag(int jahr) {
        payroll::JahrLoeschenAuftrag a;
        a.jahr = jahr;
        // The backup is from the same day as heute, so orders built here pass that guard; tests of
        // the guard replace the value.
        a.letzteSicherung = QDateTime(QDate(2025, 3, 14), QTime(8, 15));
        return a;
    }
    // Table and column are put into the text because SQL placeholders can take values only; the
    // number is bound.
    int zahl(const char* tabelle, qint64 nr, const char* spalte = "Abrechnungs_Nr") {
        return wert(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(tabelle), QLatin1String(spalte)),
                    {nr})
            .toInt();
    }
};

// § 41 Abs. 1 Satz 9 EStG: kept until the end of the sixth year after the last
// entry; a payroll of 2018 may go in 2025, one of 2019 not before 2026, and a
// 2015 payroll changed in 2019 not before 2026 either.
TEST_F(JahrLoeschen, AufbewahrungsfristUndSicherung) {
    const qint64 a2018 = alte(2018, QStringLiteral("2018-12-20T10:00:00"));
    alte(2019, QStringLiteral("2019-06-30T10:00:00"));
    alte(2015, QStringLiteral("2019-02-01T09:00:00"));
    // The later of payroll year and year of the last entry counts, plus seven: 2018 gives 2025,
    // 2019 gives 2026, and the payroll of 2015 changed in 2019 gives 2026 as well.
    EXPECT_EQ(payroll::FruehestesLoeschjahr(*s, 2018), 2025);
    EXPECT_EQ(payroll::FruehestesLoeschjahr(*s, 2019), 2026);
    EXPECT_EQ(payroll::FruehestesLoeschjahr(*s, 2015), 2026);
    EXPECT_EQ(payroll::FruehestesLoeschjahr(*s, 2025), 2032);  // no payroll: the year itself

    for (int jahr : {2019, 2015, 2025}) {
        SCOPED_TRACE(jahr);
        // The backup in these orders is of today, so the retention alone refuses. It answers as an
        // error, unlike a "Nein" of the clerk.
        auto r = payroll::LoescheJahr(*s, auftrag(jahr));
        EXPECT_EQ(r.fehler(), payroll::LoeschenAufbewahrungText(jahr, payroll::FruehestesLoeschjahr(*s, jahr)));
    }
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("Löschen ist frühestens ab dem 01.01.2032 möglich.")));

    // A backup of yesterday, or none, is not enough.
    auto a = auftrag(2018);
    // Less than a day old at 18:00 the evening before, but the calendar day counts and not the
    // hours passed.
    a.letzteSicherung = QDateTime(QDate(2025, 3, 13), QTime(18, 0));
    EXPECT_EQ(payroll::LoescheJahr(*s, a).fehler(), payroll::LoeschenSicherungText(a.letzteSicherung));
    a.letzteSicherung.reset();
    EXPECT_EQ(payroll::LoescheJahr(*s, a).fehler(),
              QStringLiteral("Vor dem Löschen muss heute eine Datensicherung gemacht werden. Es ist noch keine "
                             "Datensicherung bekannt.\r\nBitte zuerst unter Tools die interne Datensicherung ausführen."));
    // After five refused attempts all three payrolls are still there, the one of 2018 included,
    // whose retention is over.
    EXPECT_EQ(zahl("datei_abrechnung", a2018), 1);
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 3);
}

TEST_F(JahrLoeschen, LoeschtAlleAbrechnungenDesJahresAllerFirmen) {
    const qint64 eins = alte(2017, QStringLiteral("2017-03-01T10:00:00"));
    // Belongs to company 2, while the Session works on company 1. The deletion goes by year and
    // has to take it along.
    const qint64 zwei = abrechnung(2017, 8, {{QStringLiteral("Mandanten_Nr"), 2}});
    position(zwei, 10000, "500.00");
    // The neighbouring year is filled in the same way, so the checks show that positions and hours
    // go with their payroll and not by table.
    const qint64 bleibt = alte(2018, QStringLiteral("2018-03-01T10:00:00"));
    // "Nein" leaves everything.
    dialogs.queueButton(Button::No);
    auto r = payroll::LoescheJahr(*s, auftrag(2017));
    // Declining is a normal end: the result is ok and only gelaufen tells that nothing happened.
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->gelaufen);
    EXPECT_EQ(dialogs.letzteMeldung(), payroll::LoeschenFrage(QStringLiteral("2017")));
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 3);

    dialogs.queueButton(Button::Yes);
    r = payroll::LoescheJahr(*s, auftrag(2017));
    ASSERT_TRUE(r.ok());
    // Payrolls are counted, not the rows deleted with them.
    EXPECT_EQ(r->erledigt.size(), 2);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fertig"));
    for (qint64 nr : {eins, zwei}) {
        EXPECT_EQ(zahl("datei_abrechnung", nr), 0);
        EXPECT_EQ(zahl("datei_position", nr), 0);
    }
    EXPECT_EQ(zahl("datei_arbeitszeit_position", eins, "abrechnungs_nr"), 0);
    EXPECT_EQ(zahl("datei_abrechnung", bleibt), 1);
    EXPECT_EQ(zahl("datei_position", bleibt), 1);
    EXPECT_EQ(zahl("datei_arbeitszeit_position", bleibt, "abrechnungs_nr"), 1);

    // A year without payrolls ends with "Fertig" too.
    dialogs.queueButton(Button::Yes);
    // 2016 + 7 = 2023 has passed, so the question is asked and answered although there is nothing
    // to delete.
    ASSERT_TRUE(payroll::LoescheJahr(*s, auftrag(2016)).ok());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fertig"));
}

// A failing step rolls its payroll back whole: the positions of the first
// payroll stay with it, and the run ends there.
TEST_F(JahrLoeschen, FehlerLaesstDieAbrechnungGanz) {
    const qint64 eins = alte(2017, QStringLiteral("2017-03-01T10:00:00"));
    const qint64 zwei = alte(2017, QStringLiteral("2017-04-01T10:00:00"));
    // Without this query the hours of a payroll cannot be deleted, so the deletion fails within
    // the first payroll.
    loescheAbfrage(QStringLiteral("SQL_DELETE_Ergebnis_Zeiten.TXT"));
    dialogs.queueButton(Button::Yes);
    auto r = payroll::LoescheJahr(*s, auftrag(2017));
    EXPECT_EQ(r.fehler(), QStringLiteral("Konnte Abfrage SQL_DELETE_Ergebnis_Zeiten.TXT nicht ausführen"));
    EXPECT_EQ(dialogs.letzteMeldung(), r.fehler());
    // The first payroll was begun and rolled back, the second not reached. Both must still have
    // their positions.
    for (qint64 nr : {eins, zwei}) {
        EXPECT_EQ(zahl("datei_abrechnung", nr), 1);
        EXPECT_EQ(zahl("datei_position", nr), 1);
    }
}

TEST_F(JahrLoeschen, AbbruchZwischenZweiAbrechnungenUndNurLesezugriff) {
    const qint64 eins = alte(2017, QStringLiteral("2017-03-01T10:00:00"));
    const qint64 zwei = alte(2017, QStringLiteral("2017-04-01T10:00:00"));
    payroll::Stapelsteuerung st;
    // Called with 0 the run goes on and deletes the first payroll; called with 1 it stops before
    // the second. Each payroll is complete or gone.
    st.fortschritt = [](int erledigt, int, const QString&) { return erledigt < 1; };
    dialogs.queueButton(Button::Yes);
    auto r = payroll::LoescheJahr(*s, auftrag(2017), st);
    // A cancelled deletion is ok as a result; abgebrochen tells it apart from a finished one.
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->abgebrochen);
    EXPECT_EQ(zahl("datei_abrechnung", eins), 0);
    EXPECT_EQ(zahl("datei_abrechnung", zwei), 1);
    EXPECT_EQ(zahl("datei_position", zwei), 1);

    // With read access only, the call ends before the question and without an error. The emptied
    // dialog list shows that the clerk is not asked about something that cannot be done.
    s->laufzeit.NurLesezugriff = true;
    dialogs.clear();
    ASSERT_TRUE(payroll::LoescheJahr(*s, auftrag(2017)).ok());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(zahl("datei_abrechnung", zwei), 1);
}

// --- The month's payslips by e-mail ----------------------------------------------

class StapelMail : public Stapel {
protected:
    // The certificates are made once for all tests of the class. They lie in a temporary folder
    // that must exist as long as a server uses them.
    static void SetUpTestSuite() {
        certFolder = new QTemporaryDir;
        certificates = new smtpstub::Certificates(smtpstub::makeCertificates(certFolder->path()));
    }
    static void TearDownTestSuite() {
        // The certificates go before the folder that holds their files.
        delete certificates;
        delete certFolder;
    }
    // The 20 calculated January payrolls, each employee with an address of his
    // own, and the account of the local server in the settings.
    void vorbereiten(const smtpstub::Options& o, quint16 port) {
        // The employees must exist before the addresses are written, as these are formed from the
        // employee numbers. Two digits in the address let a test read the number back from a
        // received mail.
        firma20();
        lohnzettelVorlagen();
        for (qint64 nr : januar) ASSERT_TRUE(payroll::BerechneAbrechnung(*s, nr).ok());
        for (const char* t : {"datei_personal", "datei_personal_datum"})
            exec(QStringLiteral("UPDATE %1 SET email = printf('muster%02d@example.org', Personal_Nr)").arg(QLatin1String(t)));
        // The account points to the local server with the port it was given at its start, so the
        // server has to be running before vorbereiten() is called.
        exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = '127.0.0.1', emailport = ?, emailusername = ?, "
                            "emaildirekt = 1, emailindirekt = 0, emailprogramm = ''"),
             {port, o.user});
        QString fehler;
        const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(installation), &fehler);
        ASSERT_TRUE(box) << fehler.toStdString();
        // The password is stored through the same function and key file that belong to the
        // installation and not put into the table by hand; the run has to find it there.
        ASSERT_TRUE(shell::speichereMailPasswort(s->lohn(), *box, o.password).ok());
        dialogs.clear();
        log.clear();
    }
    payroll::DrucklaufAuftrag auftrag() {
        // Uses the program's own services with a real transport, so mails pass through the whole
        // way to the server. The file of the issuing authority lets the transport accept the test
        // certificate.
        shell::LohnzettelUmgebung u;
        u.transport = std::make_shared<platform::CurlMailTransport>();
        u.caFile = certificates->caFile;
        payroll::DrucklaufAuftrag a;
        a.jahr = 2025;
        a.monat = 1;
        a.dienste = shell::LohnzettelDiensteFuer(*s, u);
        return a;
    }
    static smtpstub::Options optionen() {
        smtpstub::Options o;
        o.certFile = certificates->certFile;
        o.keyFile = certificates->keyFile;
        // The server refuses one address: that payslip fails, the others go out.
        o.refusedRecipients = {QStringLiteral("muster05@example.org")};
        return o;
    }
    static QTemporaryDir* certFolder;
    static smtpstub::Certificates* certificates;
};
// Static members declared in the class need a definition outside it. They stay null until
// SetUpTestSuite() has run.
QTemporaryDir* StapelMail::certFolder = nullptr;
smtpstub::Certificates* StapelMail::certificates = nullptr;

TEST_F(StapelMail, JedeAbrechnungDesMonatsMitIhremPdf) {
    const smtpstub::Options o = optionen();
    // Started first because its port goes into the settings. It keeps the mails it receives for
    // the checks below.
    smtpstub::Server server(o);
    vorbereiten(o, server.port());
    s->laufzeit.MitRueckfrage = true;
    dialogs.queueButton(Button::No);  // "Mit Bestätigung ?" Nein: no question per mail, none about "Senden"
    const auto e = payroll::AlleAbrechnungenMailen(*s, auftrag());

    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().text,
              QStringLiteral("Alle Abrechnungen vom gewählten Monat per E-Mail senden. Mit Bestätigung ?"));
    EXPECT_EQ(dialogs.shown().front().buttons, (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_TRUE(e.gelaufen);
    EXPECT_EQ(e.gesamt, 20);
    EXPECT_EQ(e.erledigt.size(), 19) << e.abgelehnt.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(e.abgelehnt.size(), 1);
    EXPECT_TRUE(e.abgelehnt[0].startsWith(QStringLiteral("Muster05,Eva 1/2025: "))) << e.abgelehnt[0].toStdString();
    // The text must go on after the name: an entry without a reason would not help the clerk.
    EXPECT_GT(e.abgelehnt[0].size(), QStringLiteral("Muster05,Eva 1/2025: ").size());

    // Every other employee has his own payslip as the one attachment, as written.
    const auto mails = server.messages();
    // 20 payslips less the refused address. The test ends here on another number, since the loop
    // reads the recipients of each mail.
    ASSERT_EQ(mails.size(), 19u);
    QStringList empfaenger;
    for (const auto& mail : mails) {
        ASSERT_EQ(mail.recipients.size(), 1);
        const QString an = mail.recipients[0];
        empfaenger << an;
        // Six letters precede the number in the address, so the characters 6 and 7 are the
        // employee. The expected file name follows from it, which ties recipient and payslip
        // together.
        const int nr = an.mid(6, 2).toInt();
        const auto m = smtpstub::parseWithPython(mail.data);
        ASSERT_TRUE(m.ok) << m.error.toStdString();
        ASSERT_EQ(m.attachments.size(), 1u) << an.toStdString();
        const QString name = QStringLiteral("Lohnabrechnung_1_2025_Muster%1_%2_1.pdf").arg(nr, 2, 10, QLatin1Char('0')).arg(nr);
        EXPECT_EQ(m.attachments[0].fileName, name);
        QFile pdf(QDir(s->programmOrdner()).filePath(QStringLiteral("PDF Abrechnungen/") + name));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdf.fileName().toStdString();
        // Compared byte for byte with the file on disk, so damage by the encoding of the mail
        // would be noticed.
        EXPECT_EQ(m.attachments[0].data, pdf.readAll());
        EXPECT_TRUE(m.attachments[0].data.startsWith("%PDF"));
    }
    empfaenger.sort();
    EXPECT_EQ(empfaenger.size(), 19);
    // removeDuplicates() returns how many entries it took out. 0 means that nobody received two
    // mails.
    EXPECT_EQ(empfaenger.removeDuplicates(), 0);
    EXPECT_FALSE(empfaenger.contains(QStringLiteral("muster05@example.org")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Fertig")));
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("19 von 20 Abrechnungen per E-Mail ausgegeben.")))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("Muster05,Eva 1/2025")));
    // The confirmation is on again for the next single mail, the mail mode off.
    EXPECT_TRUE(s->laufzeit.MitRueckfrage);
    EXPECT_FALSE(s->laufzeit.EMailModus);
}

// Ja asks "Senden" / "PDF erstellen" / "Abbrechen" and, before each mail, the
// mail service's question; Abbrechen at either question sends nothing; without
// mail settings the run says so and writes nothing.
TEST_F(StapelMail, FragenAbbruchUndFehlendeZugangsdaten) {
    const smtpstub::Options o = optionen();
    smtpstub::Server server(o);
    vorbereiten(o, server.port());
    const QString pdfOrdner = QDir(s->programmOrdner()).filePath(QStringLiteral("PDF Abrechnungen"));
    // One case gives the switch before the run, the answers, and whether the mail settings are
    // missing, then what is expected: the number of dialogs, the switch afterwards and whether the
    // run took place.
    struct Fall {
        const char* name;
        bool mitRueckfrageVorher;
        std::vector<Button> antworten;
        bool ohneZugang;
        int fragen;           // questions and messages shown
        bool mitRueckfrageDanach;
        bool gelaufen;
    };
    // Cancelling the first question leaves the confirmation switch at false. Once it has been
    // answered the switch ends at true, whether the run is cancelled later or lacks its settings.
    // In the third case the second dialog is the message about these settings.
    const Fall faelle[] = {
        {"Abbrechen der ersten Frage", false, {Button::Cancel}, false, 1, false, false},
        {"Ja, dann Abbrechen", false, {Button::Yes, Button::Cancel}, false, 2, true, false},
        {"Nein ohne Zugangsdaten", true, {Button::No}, true, 2, true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Only the last case removes the settings. They stay removed after the loop and are set
        // again below.
        if (f.ohneZugang) exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = '', emailprogramm = ''"));
        dialogs.clear();
        s->laufzeit.MitRueckfrage = f.mitRueckfrageVorher;
        for (Button b : f.antworten) dialogs.queueButton(b);
        const auto e = payroll::AlleAbrechnungenMailen(*s, auftrag());
        EXPECT_EQ(e.gelaufen, f.gelaufen);
        EXPECT_EQ(int(dialogs.shown().size()), f.fragen) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s->laufzeit.MitRueckfrage, f.mitRueckfrageDanach);
        EXPECT_FALSE(s->laufzeit.EMailModus);
        // The server is the same for all cases, so this also covers the ones before.
        EXPECT_TRUE(server.messages().empty());
        EXPECT_TRUE(QDir(pdfOrdner).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    }
    // The dialogs are cleared at the start of each case, so index 1 is the second dialog of the
    // last one.
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Es wurden unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt."));

    // Ja and "Senden": each mail is asked for; the first is sent, the second not.
    exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = '127.0.0.1'"));
    dialogs.clear();
    // In this order: Yes to the confirmation, Yes for "Senden", Yes to the first mail and No to
    // the second.
    for (Button b : {Button::Yes, Button::Yes, Button::Yes, Button::No}) dialogs.queueButton(b);
    payroll::Stapelsteuerung st;
    // Stops after two payslips, as no answers are queued for a third.
    st.fortschritt = [](int erledigt, int, const QString&) { return erledigt < 2; };
    const auto e = payroll::AlleAbrechnungenMailen(*s, auftrag(), st);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Alle Abrechnungen von 1/2025 per E-Mail senden,\roder PDF Dateien erstellen?"));
    EXPECT_EQ(dialogs.shown()[1].buttonCaptions,
              (QStringList{QStringLiteral("Senden"), QStringLiteral("PDF erstellen"), QStringLiteral("Abbrechen")}));
    EXPECT_TRUE(dialogs.shown()[2].text.startsWith(QStringLiteral("Die Datei "))) << dialogs.shown()[2].text.toStdString();
    EXPECT_EQ(e.erledigt, QStringList{QStringLiteral("Muster01,Eva 1/2025")});
    // A mail the clerk declines is listed as refused with its employee, and the server has
    // received just the one before it.
    ASSERT_EQ(e.abgelehnt.size(), 1);
    EXPECT_TRUE(e.abgelehnt[0].startsWith(QStringLiteral("Muster02,Eva 1/2025")));
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_TRUE(s->laufzeit.MitRueckfrage);
}

}  // namespace

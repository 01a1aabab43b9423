/*
 * Batch runs over many payrolls: printing, exporting or mailing payslips, recalculating a year,
 * correcting a confirmed list and taking over stored working hours. A run selects its payrolls,
 * walks them on the one shared Session and sorts them into finished, skipped and refused in a
 * Stapelergebnis, whose summary closes the run. Guard objects put back what a run changes on the
 * Session, such as its position and output switches. Dialogs are mostly redirected while a payroll
 * is handled, so that its last message can explain a refusal. PDF and print runs prepare payslips
 * on the Session's thread and write them on a thread pool.
 */
#include "payroll/stapellaeufe.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <deque>
#include <future>
#include <memory>
#include <optional>

#include "core/dialogs.h"
#include "db/queryfile.h"
#include "payroll/berechnung.h"
#include "payroll/korrektur.h"
#include "payroll/ohnerueckfrage.h"
#include "payroll/stundenzettel.h"
#include "session/session.h"

namespace payroll {

namespace {

using core::Button;
using core::MessageKind;

using core::Mitschrift;

// The program's output switches as they were before the run, put back on
// every way out (an early return and an exception included).
class Ausgabeschutz {
public:
    // The switches are read here, so the guard must stand before the first change to them.
    // AlleAbrechnungenMailen sets MitRueckfrage before this guard exists; that change is undone
    // through bestaetigungDanach and not through the saved value.
    explicit Ausgabeschutz(session::Session& s)
        : m_s(s), m_email(s.laufzeit.EMailModus), m_vorschau(s.laufzeit.Vorschau), m_bestaetigung(s.laufzeit.MitRueckfrage) {}
    ~Ausgabeschutz() {
        m_s.laufzeit.EMailModus = m_email;
        m_s.laufzeit.Vorschau = m_vorschau;
        m_s.laufzeit.MitRueckfrage = m_bestaetigungDanach.value_or(m_bestaetigung);
    }
    // Not copyable, because a second destructor would write the saved switches back at another
    // moment.
    Ausgabeschutz(const Ausgabeschutz&) = delete;
    Ausgabeschutz& operator=(const Ausgabeschutz&) = delete;
    // The mail run leaves the mail confirmation on, whatever the caller set.
    void bestaetigungDanach(bool wert) { m_bestaetigungDanach = wert; }

private:
    session::Session& m_s;
    bool m_email, m_vorschau, m_bestaetigung;
    std::optional<bool> m_bestaetigungDanach;
};

// "Nachname,Vorname m/yyyy" of the employee's validity at the first of the month.
QString nameUndMonat(session::Session& s, const Stapelposten& p) {
    // The name comes from the Session and not from p, so positioniere has to run first. Without a
    // personnel row the label reads, for instance, "Personal Nr. 17 3/2024".
    const QString name = s.personal() ? s.personal()->Nachname.value_or(QString()).trimmed() + QLatin1Char(',') +
                                            s.personal()->Vorname.value_or(QString()).trimmed()
                                      : QStringLiteral("Personal Nr. %1").arg(p.Personal_Nr);
    // The arguments are applied to the month part alone, before it is joined to the name, so a
    // percent sign in a name is not taken for a place marker.
    return name + QStringLiteral(" %1/%2").arg(p.Abrechnungs_Monat).arg(p.Abrechnungs_Jahr);
}

// Puts the Session on the payroll's employee, positioned at the first of its month.
void positioniere(session::Session& s, qint64 mandant, const Stapelposten& p) {
    // The employee number is compared after the company has been set, so a change it brings to the
    // employee is noticed. The move to the date runs for every payroll, even when company and
    // employee stay the same, because the month may differ.
    if (s.mandantenNr() != mandant) s.setzeMandant(mandant);
    if (s.personalNr() != p.Personal_Nr) s.setzePersonal(p.Personal_Nr);
    s.GeheZuMandantPersonal(QDateTime(QDate(p.Abrechnungs_Jahr, p.Abrechnungs_Monat, 1), QTime(0, 0)));
    s.setzeAbrechnung(p.Abrechnungs_Nr);
}

// A run moves the Session from payroll to payroll; the window shows the
// employee the clerk had chosen, so every way out puts the Session back on
// that company, employee and payroll, with the rows in force at the working
// date. Otherwise an edit after the run would go to the last employee handled.
class Stellungsschutz {
public:
    explicit Stellungsschutz(session::Session& s)
        : m_s(s), m_mandant(s.mandantenNr()), m_personal(s.personalNr()), m_abrechnung(s.abrechnungsNr()) {}
    ~Stellungsschutz() {
        // The steps follow the order of positioniere: company, employee, date, payroll.
        if (m_s.mandantenNr() != m_mandant) m_s.setzeMandant(m_mandant);
        if (m_s.personalNr() != m_personal) m_s.setzePersonal(m_personal);
        // Without a chosen company or a valid working date there is nothing to move to, and only
        // the numbers are put back.
        if (m_mandant != 0 && m_s.arbeitsdatum().isValid()) m_s.GeheZuMandantPersonal(m_s.arbeitsdatum());
        m_s.setzeAbrechnung(m_ersatz.value_or(m_abrechnung));
    }
    Stellungsschutz(const Stellungsschutz&) = delete;
    Stellungsschutz& operator=(const Stellungsschutz&) = delete;
    // Lets the correction run notice that the payroll it has just replaced is the one the clerk
    // had chosen.
    qint64 abrechnung() const { return m_abrechnung; }
    // A correction replaced the chosen payroll: its successor is shown.
    void ersetzeAbrechnung(qint64 nr) { m_ersatz = nr; }

private:
    session::Session& m_s;
    qint64 m_mandant, m_personal, m_abrechnung;
    std::optional<qint64> m_ersatz;
};

// A missing progress callback means "go on"; a callback that returns false stops the run before
// the named payroll is handled. The closing call of a run passes erledigt equal to gesamt with an
// empty name, and its answer is not used.
bool weiter(const Stapelsteuerung& st, int erledigt, int gesamt, const QString& naechster) {
    return !st.fortschritt || st.fortschritt(erledigt, gesamt, naechster);
}

const QString kFertig = QStringLiteral("Fertig");

// Hands `log` to the Session and gives back what it had on every way out.
class LogUmleitung {
public:
    // The former target is remembered before the switch, so redirections can nest. That happens
    // when a question during one payslip's preparation finishes earlier payslips: each redirects
    // to its own buffer and then gives the log back to the one that asked.
    LogUmleitung(session::Session& s, core::ActionLog& log) : m_s(s), m_vorher(s.umgeleitetesLog()) {
        m_s.leiteLogUm(&log);
    }
    ~LogUmleitung() { m_s.leiteLogUm(m_vorher); }
    LogUmleitung(const LogUmleitung&) = delete;
    LogUmleitung& operator=(const LogUmleitung&) = delete;

private:
    session::Session& m_s;
    core::ActionLog* m_vorher;
};

// What one payslip of the parallel PDF run writes to the log and shows while
// the payslips before it are not through yet: held back and given on in the
// order it came, to where it was meant to go, when its turn comes. A question
// cannot wait: before it is asked the payslips before it are finished and
// what this one holds is given on.
class Zurueckgehalten : public core::Dialogs, public core::ActionLog {
public:
    // The callback is handed this very buffer, so that the run can find the asking payslip in its
    // queue by address.
    explicit Zurueckgehalten(std::function<void(Zurueckgehalten&)> vorFrage) : m_vorFrage(std::move(vorFrage)) {}
    // Where what comes from now on belongs.
    void richte(core::Dialogs& dialoge, core::ActionLog& log) {
        // Entries already held keep the target they were stored with; only later ones go to the
        // new one. Both pointers start out null, so this has to be called before the first
        // message, question or log line.
        m_dialoge = &dialoge;
        m_log = &log;
    }
    void gibWeiter() {
        // A line given on may bring the next (the run's dialogs log their messages).
        std::vector<Eintrag> eintraege;
        // The held entries are moved out before they are given on. Whatever reaches this buffer
        // meanwhile lands in the emptied member and waits for the next call; looping over the
        // member itself would break as soon as it grew.
        eintraege.swap(m_eintraege);
        for (const Eintrag& e : eintraege) {
            // The log pointer decides the kind of entry: set for a log line, null for a message.
            if (e.log) e.log->add(e.text);
            else e.dialoge->message(e.kind, e.text, e.caption);
        }
    }

    void add(const QString& line) override { m_eintraege.push_back({m_log, nullptr, {}, line, {}}); }
    QStringList lines() const override {
        // Code that reads the log back sees its own lines although they are still held: first what
        // the current target already has, then the held lines meant for that same target. Messages
        // drop out of the loop because their log pointer is null.
        QStringList l = m_log->lines();
        for (const Eintrag& e : m_eintraege)
            if (e.log == m_log) l << e.text;
        return l;
    }
    void message(core::MessageKind kind, const QString& text, const QString& caption = {}) override {
        m_eintraege.push_back({nullptr, m_dialoge, kind, text, caption});
    }
    core::Button ask(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                     core::Button vorgabe, const QString& caption = {}) override {
        // The callback has to come first: it finishes the earlier payslips and gives on what this
        // one holds, so the clerk reads the messages that led to the question before answering it.
        // The question itself then goes straight to the target dialogs, and the answer returns at
        // once.
        m_vorFrage(*this);
        return m_dialoge->ask(kind, text, buttons, vorgabe, caption);
    }
    core::Button askWithCaptions(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                                 const QStringList& captions, core::Button vorgabe, const QString& caption = {}) override {
        m_vorFrage(*this);
        return m_dialoge->askWithCaptions(kind, text, buttons, captions, vorgabe, caption);
    }
    core::Button askAlways(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                           core::Button vorgabe, const QString& caption = {}) override {
        m_vorFrage(*this);
        return m_dialoge->askAlways(kind, text, buttons, vorgabe, caption);
    }
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override {
        // Text input and the file and folder choosers below need an answer just as a question
        // does, so they too bring the output up to date first.
        m_vorFrage(*this);
        return m_dialoge->prompt(caption, label, initial);
    }
    std::optional<QString> chooseOpenFile(const QString& c, const QString& f, const QString& filter = {}) override {
        m_vorFrage(*this);
        return m_dialoge->chooseOpenFile(c, f, filter);
    }
    std::optional<QString> chooseSaveFile(const QString& c, const QString& f, const QString& filter = {}) override {
        m_vorFrage(*this);
        return m_dialoge->chooseSaveFile(c, f, filter);
    }
    std::optional<QString> chooseFolder(const QString& c, const QString& f) override {
        m_vorFrage(*this);
        return m_dialoge->chooseFolder(c, f);
    }

private:
    // The target is stored with the entry because richte may change it between two entries. For a
    // log line kind and caption carry no meaning.
    struct Eintrag {
        core::ActionLog* log;    // a log line, or
        core::Dialogs* dialoge;  // a message
        core::MessageKind kind;
        QString text, caption;
    };
    std::function<void(Zurueckgehalten&)> m_vorFrage;
    core::Dialogs* m_dialoge = nullptr;
    core::ActionLog* m_log = nullptr;
    std::vector<Eintrag> m_eintraege;
};

}  // namespace

social::Ergebnis<std::vector<Stapelposten>> WaehleStapel(const session::Session& s, qint64 mandant, int jahr,
                                                        int vonMonat, int bisMonat) {
    using R = social::Ergebnis<std::vector<Stapelposten>>;
    // The order of the result matters to the callers: months ascend, which the recalculation's
    // protocol uses for its month gaps, and within a month employee and payroll number fix the
    // sequence of the output.
    std::vector<Stapelposten> liste;
    // A reversed period such as 5 to 3 is an empty selection and not an error.
    if (vonMonat > bisMonat) return R::wert(std::move(liste));
    QSqlQuery q(s.lohn());
    // The left join keeps a payroll whose employee row is missing; its ELStAMStatus is then empty.
    // Rows marked K in korrektur are left out whatever the letter case, and a null there counts as
    // unmarked.
    q.prepare(QStringLiteral(
        "SELECT a.Abrechnungs_Nr, a.Personal_Nr, a.Abrechnungs_Monat, a.Abrechnungs_Jahr, p.ELStAMStatus "
        "FROM datei_abrechnung a LEFT JOIN datei_personal p "
        "ON p.Mandanten_Nr = a.Mandanten_Nr AND p.Personal_Nr = a.Personal_Nr "
        "WHERE a.Mandanten_Nr = ? AND a.Abrechnungs_Jahr = ? AND a.Abrechnungs_Monat BETWEEN ? AND ? "
        "AND UPPER(COALESCE(a.korrektur, '')) <> 'K' "
        "ORDER BY a.Abrechnungs_Monat, a.Personal_Nr, a.Abrechnungs_Nr"));
    q.addBindValue(mandant);
    q.addBindValue(jahr);
    q.addBindValue(vonMonat);
    q.addBindValue(bisMonat);
    if (!q.exec()) return R::fehler(q.lastError().text());
    // Columns are read by position, so the SELECT list and the fields of Stapelposten must keep
    // the same order. The status is trimmed because the recalculation compares it exactly with
    // "Abgemeldet".
    while (q.next())
        liste.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt(), q.value(3).toInt(),
                         q.value(4).toString().trimmed()});
    return R::wert(std::move(liste));
}

QString StapelZusammenfassung(const Stapelergebnis& e, const QString& getan) {
    QStringList zeilen;
    zeilen << QStringLiteral("%1 von %2 Abrechnungen %3.").arg(e.erledigt.size()).arg(e.gesamt).arg(getan);
    if (!e.uebersprungen.isEmpty())
        zeilen << QStringLiteral("%1 Abrechnungen unverändert (ausgetreten/abgemeldet).").arg(e.uebersprungen.size());
    // What is left after a stop is the total less the three lists: of 10 payrolls with 4 finished,
    // 1 skipped and 2 refused, 3 were not handled. A run must therefore put a payroll into at most
    // one list.
    if (e.abgebrochen)
        zeilen << QStringLiteral("Abgebrochen: %1 Abrechnungen wurden nicht mehr bearbeitet.")
                      .arg(e.gesamt - e.erledigt.size() - e.uebersprungen.size() - e.abgelehnt.size());
    if (!e.abgelehnt.isEmpty()) {
        // The empty string makes a blank line between the counts and the refused payrolls, which
        // follow one per line with their reasons.
        zeilen << QString() << QStringLiteral("Nicht %1:").arg(getan);
        zeilen << e.abgelehnt;
    }
    return zeilen.join(QLatin1Char('\n'));
}

// --- Payslip runs ------------------------------------------------------------

QString DrucklaufFrage(const DrucklaufAuftrag& a) {
    const QString jahr = QString::number(a.jahr);
    switch (a.art) {
    case Drucklauf::Mail:
        return QStringLiteral("Alle Abrechnungen von %1/%2 per E-Mail senden,\roder PDF Dateien erstellen?")
            .arg(a.monat)
            .arg(jahr);
    case Drucklauf::Monat:
        return QStringLiteral("Alle Abrechnungen von %1/%2 drucken,\roder PDF Datei erstellen?").arg(a.monat).arg(jahr);
    case Drucklauf::Jahr:
        return QStringLiteral("Alle Abrechnungen von %1 drucken,\roder PDF Datei erstellen?").arg(jahr);
    case Drucklauf::Zeitraum:
        // The year's marker stands twice and is filled by a single argument, so the arguments are
        // first month, year, last month: "1/2024 bis 3/2024".
        return QStringLiteral("Alle Abrechnungen von %1/%2 bis %3/%2 drucken,\roder PDF Datei erstellen?")
            .arg(a.vonMonat)
            .arg(jahr)
            .arg(a.bisMonat);
    }
    // Reached only by a value that none of the cases names.
    return {};
}

Stapelergebnis DruckeAbrechnungen(session::Session& s, const DrucklaufAuftrag& auftrag, const Stapelsteuerung& st) {
    // An empty result with gelaufen false means the clerk cancelled or mail access was lacking.
    // Once gelaufen is set, a missing company or a failed selection still ends the run early, with
    // gesamt at 0.
    Stapelergebnis e;
    const bool mail = auftrag.art == Drucklauf::Mail;
    // Mail and month runs share two traits below: they pass no PDF target folder, and they pause
    // at intervals.
    const bool monatslauf = mail || auftrag.art == Drucklauf::Monat;
    Ausgabeschutz schutz(s);
    Stellungsschutz stellung(s);
    // This also takes effect when the clerk cancels below, since the guard's destructor runs on
    // that return too.
    if (mail) schutz.bestaetigungDanach(true);

    LohnzettelAuftrag lz;
    lz.Filter = auftrag.Filter;
    lz.Druckvorschau = false;
    lz.PdfZielordner = monatslauf ? QString() : auftrag.PdfZielordner;

    // "Drucken" (mail: "Senden"), "PDF erstellen" or "Abbrechen".
    Button antwort = Button::Yes;
    // Without a question the preset Yes stands: a mail run sends and the others print. A mail run
    // also skips the question when MitRueckfrage is off, which is how AlleAbrechnungenMailen
    // passes on the answer "No".
    if (!auftrag.OhneRueckfragen && (!mail || s.laufzeit.MitRueckfrage))
        antwort = s.dialogs().askWithCaptions(
            MessageKind::Confirmation, DrucklaufFrage(auftrag), {Button::Yes, Button::No, Button::Cancel},
            {mail ? QStringLiteral("Senden") : QStringLiteral("Drucken"), QStringLiteral("PDF erstellen"),
             QStringLiteral("Abbrechen")},
            Button::Yes);
    if (antwort != Button::Yes && antwort != Button::No) return e;
    // For a mail run both answers set PdfModus, and only "Senden" adds EmailModus. For the other
    // runs "Drucken" sets neither, and "PDF erstellen" sets PdfModus alone.
    lz.PdfModus = mail || antwort == Button::No;
    lz.EmailModus = mail && antwort == Button::Yes;
    // Mailing needs an account or a mail program; without one no payslip is made.
    if (lz.EmailModus && !MailZugangHinterlegt(s)) {
        s.dialogs().information(kKeineMailZugangsdaten);
        return e;
    }
    s.laufzeit.EMailModus = lz.EmailModus;
    s.laufzeit.Vorschau = false;
    s.monat.ComboBoxJahr1 = auftrag.jahr;
    e.gelaufen = true;

    const qint64 mandant = s.mandantenNr();
    if (monatslauf && mandant == 0) {
        s.dialogs().information(QStringLiteral(
            "Die Firma ist nicht ausgewählt. Bitte zuvor links in der Übersicht oben die Firma anklicken. Ggf. die "
            "Übersicht oben im Hauptmenü unter Übersicht öffnen."));
        return e;
    }
    // A year run covers 1 to 12, a period run its own bounds; month and mail runs use the same
    // month twice, so May becomes 5 to 5.
    const int von = auftrag.art == Drucklauf::Jahr ? 1 : auftrag.art == Drucklauf::Zeitraum ? auftrag.vonMonat : auftrag.monat;
    const int bis = auftrag.art == Drucklauf::Jahr ? 12 : auftrag.art == Drucklauf::Zeitraum ? auftrag.bisMonat : auftrag.monat;
    const auto stapel = WaehleStapel(s, mandant, auftrag.jahr, von, bis);
    if (!stapel) {
        s.dialogs().information(stapel.fehler());
        return e;
    }
    e.gesamt = static_cast<int>(stapel->size());

    // One of these two receives the dialogs of the payslips: still when the run may not ask,
    // otherwise mitschrift, which is built on the Session's dialogs. Either one can name its last
    // message, and that becomes the reason for a refused payslip.
    OhneRueckfrage still(s.log(), QString());
    Mitschrift mitschrift(s.dialogs());
    core::Dialogs& laufDialoge = auftrag.OhneRueckfragen ? static_cast<core::Dialogs&>(still) : mitschrift;
    const QString getan = lz.EmailModus ? QStringLiteral("per E-Mail ausgegeben")
                          : lz.PdfModus ? QStringLiteral("als PDF geschrieben")
                                        : QStringLiteral("gedruckt");
    int zaehler = 0;
    // Files and the printer: the payslips are made ready here one after the
    // other (the Session and its database belong to this thread) while their
    // PDFs are laid out and written on the other cores, or, printed, go to the
    // printer one after the other on a thread of their own. Each payslip's
    // lines and result follow in the run's order once it is written or printed.
    const bool druck = !lz.PdfModus && !lz.EmailModus && !lz.CloudModus && !lz.Druckvorschau && !lz.BerichtDesigner &&
                       auftrag.dienste.bereiteDruckVor;
    // Without the matching preparing service from the caller, and whenever mail is sent, the plain
    // loop after this block handles the payslips one after the other.
    const bool parallel =
        druck || (lz.PdfModus && !lz.EmailModus && !lz.CloudModus && auftrag.dienste.bereitePdfExportVor);
    if (parallel) {
        // One payslip on its way through the run. An empty vorlauf means it could not be prepared;
        // then no task was started and datei holds nothing to wait for. The buffer sits behind a
        // pointer, so its address, which redirections and vorFrage use, stays fixed.
        struct Platz {
            QString wer;
            std::unique_ptr<Zurueckgehalten> puffer;
            std::optional<Lohnzettelvorlauf> vorlauf;
            std::future<platform::Result> datei;
            bool begonnen = false;
        };
        QThreadPool pool;
        // One printer thread keeps the payslips' order on the printer.
        const int kerne = druck ? 1 : std::max(1, QThread::idealThreadCount());
        // With 8 cores a PDF run gets 8 threads and keeps up to 16 payslips in the queue between
        // two rounds; a print run gets 1 thread and keeps up to 4.
        pool.setMaxThreadCount(kerne);
        // Bounded, so that memory does not grow with the run.
        const std::size_t hoechstens = static_cast<std::size_t>(druck ? 4 : 2 * kerne);
        // A run left by an exception writes no file that has not begun.
        struct Abraeumen {
            QThreadPool& pool;
            // Declared after the pool and so destroyed before it: the tasks still waiting are
            // dropped first, then the pool's destructor waits for those already running.
            ~Abraeumen() { pool.clear(); }
        } abraeumen{pool};
        // The front is the oldest payslip. Adding at the back and removing at the front of a deque
        // leaves references to the other elements valid; the loop needs this, because a question
        // during preparation may remove earlier payslips while pl is in use.
        std::deque<Platz> laufend;
        // The settings stay as they are while the run goes: read once, not per payslip.
        Lohnzettellauf lauf{LeseLohnzettelschalter(s), {}};
        // Both targets are fetched before the run redirects anything, so that the buffers lead to
        // the real log and dialogs and not to one another.
        core::ActionLog& log = s.log();
        core::Dialogs& aussen = s.dialogs();
        // Opens a payslip's turn. Name and last message are reset on the first call only; a later
        // call, after a question for example, just gives on what has gathered since and keeps the
        // reason recorded so far.
        const auto beginne = [&](Platz& pl) {
            if (!pl.begonnen) {
                pl.begonnen = true;
                still.setzeName(pl.wer);
                mitschrift.vergiss();
            }
            pl.puffer->gibWeiter();
        };
        // Brings one payslip to its end and books it as finished or refused. It does not take the
        // payslip out of the queue; the caller removes the front afterwards. Callers pass the
        // front element, which keeps log lines and results in the run's order.
        const auto vollende = [&](Platz& pl) {
            beginne(pl);
            LohnzettelErgebnis r;
            if (pl.vorlauf) {
                // Blocks until the pool has written or printed this payslip. An exception thrown
                // in the task comes out here, on the Session's thread. The future gives its result
                // once, so a payslip must not be finished twice.
                const platform::Result geschrieben = pl.datei.get();
                pl.puffer->richte(laufDialoge, log);
                {
                    LogUmleitung logUmleitung(s, *pl.puffer);
                    DialogUmleitung umleitung(s, *pl.puffer);
                    r = druck ? SchliesseLohnzettelDruckAb(s, geschrieben)
                              : SchliesseLohnzettelPdfAb(s, *pl.vorlauf, lz, auftrag.dienste, geschrieben);
                }
                // The closing messages must be given on before the reason is read below, because
                // still and mitschrift learn of a message only when it reaches them.
                pl.puffer->gibWeiter();
            }
            // A print run goes by the printed flag, a PDF run by whether a file path came back.
            // Without a vorlauf, r is still as it was constructed.
            if (druck ? r.gedruckt : !r.pdf.isEmpty()) {
                e.erledigt << pl.wer;
            } else {
                // The last message serves as the reason; if there was none, the text becomes, for
                // instance, "nicht gedruckt". Line breaks in the message are folded into blanks,
                // so each refusal stays on one line of the summary.
                const QString grund = auftrag.OhneRueckfragen ? still.letzter() : mitschrift.letzter();
                e.abgelehnt << pl.wer + QStringLiteral(": ") +
                                   (grund.isEmpty() ? QStringLiteral("nicht ") + getan : QString(grund).simplified());
            }
        };
        // Finishes the payslips ahead of the asking one, oldest first, and then opens the asking
        // one's turn. That one stays in the queue, since it is still being prepared or closed.
        // When it already is the front, the loop does nothing and only its held output is given
        // on.
        const auto vorFrage = [&](Zurueckgehalten& fragt) {
            while (!laufend.empty() && laufend.front().puffer.get() != &fragt) {
                vollende(laufend.front());
                laufend.pop_front();
            }
            if (!laufend.empty()) beginne(laufend.front());
        };
        // A wait of zero seconds asks for the state without blocking. The test for vorlauf has to
        // come first, because waiting on a future that was never set is not allowed.
        const auto fertig = [](const Platz& pl) {
            return !pl.vorlauf || pl.datei.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        for (int i = 0; i < e.gesamt; ++i) {
            const Stapelposten& p = (*stapel)[static_cast<std::size_t>(i)];
            Platz& pl = laufend.emplace_back();
            pl.puffer = std::make_unique<Zurueckgehalten>(vorFrage);
            // While the Session is being positioned, messages are meant for the ordinary dialogs,
            // as in the plain loop; the run's own dialogs take over further down, once the payslip
            // itself begins.
            pl.puffer->richte(aussen, log);
            {
                LogUmleitung logUmleitung(s, *pl.puffer);
                DialogUmleitung umleitung(s, *pl.puffer);
                positioniere(s, mandant, p);
                pl.wer = nameUndMonat(s, p);
            }
            if (!weiter(st, i, e.gesamt, pl.wer)) {
                e.abgebrochen = true;
                // After a stop the payslips already prepared are still finished. The last place
                // belongs to the payslip just announced: only its positioning output is given on,
                // and it enters no list, so the summary counts it as not handled.
                while (laufend.size() > 1) {
                    vollende(laufend.front());
                    laufend.pop_front();
                }
                laufend.front().puffer->gibWeiter();
                laufend.pop_front();
                break;
            }
            // The payslip that triggers the pause is not counted towards the next one, so pauses
            // fall before the 21st, 42nd and 63rd payslip. A run of 100 pauses four times. They
            // are counted in pausen even when no waiting callback is set.
            if (monatslauf && ++zaehler > 20) {
                if (st.warte) st.warte(20000);
                ++e.pausen;
                zaehler = 0;
            }
            pl.puffer->richte(laufDialoge, log);
            std::function<platform::Result()> schreibe;
            {
                LogUmleitung logUmleitung(s, *pl.puffer);
                DialogUmleitung umleitung(s, *pl.puffer);
                // Preparation reads through the Session and so stays on this thread; lauf carries
                // the settings from one payslip to the next.
                pl.vorlauf = BereiteLohnzettelVor(s, p.Abrechnungs_Nr, lz, &lauf);
                if (pl.vorlauf && druck) {
                    // A payslip that cannot be laid out is not printed.
                    schreibe = BereiteLohnzettelDruckVor(s, *pl.vorlauf, auftrag.dienste);
                    // Dropping the vorlauf keeps the payslip out of the pool, and vollende later
                    // closes it without waiting for a task.
                    if (!schreibe) pl.vorlauf.reset();
                } else if (pl.vorlauf) {
                    schreibe = auftrag.dienste.bereitePdfExportVor(pl.vorlauf->bericht, pl.vorlauf->ordner,
                                                                   pl.vorlauf->datei);
                }
            }
            if (pl.vorlauf) {
                // If the export service returns nothing to run, a task that reports failure takes
                // its place. The payslip then goes the usual way through pool and closing, and
                // there is always a valid future to wait for.
                if (!schreibe) schreibe = [] { return platform::Result::failure(QStringLiteral("Kein PDF Export")); };
                // Two payslips of one file: the later one's stays, as when written one after the other.
                const QString pfad = pl.vorlauf->pdf();
                const auto belegt = [&] {
                    // The bound leaves out the last place, which is the current payslip itself.
                    // Printing writes no files, so the search does not run there.
                    for (std::size_t k = 0; !druck && k + 1 < laufend.size(); ++k)
                        if (laufend[k].vorlauf && laufend[k].vorlauf->pdf() == pfad) return true;
                    return false;
                };
                // Payslips are finished from the front until the one with the same path is gone,
                // which also closes those queued before it and keeps the order.
                while (belegt()) {
                    vollende(laufend.front());
                    laufend.pop_front();
                }
                // A packaged task can only be moved, while the pool's function object must be
                // copyable; the shared pointer bridges that and keeps the task alive until it has
                // run.
                auto aufgabe = std::make_shared<std::packaged_task<platform::Result()>>(std::move(schreibe));
                // The future has to be taken before the task is handed over, because the pool may
                // start it at once.
                pl.datei = aufgabe->get_future();
                // The export holds the report now; it is freed on the pool, not here.
                pl.vorlauf->bericht.reset();
                pool.start([aufgabe = std::move(aufgabe)] { (*aufgabe)(); });
            }
            // Only the front is examined: a later payslip that is ready waits for those before it.
            // Above the limit the call blocks; in a print run the fifth payslip in the queue makes
            // the loop wait for the oldest.
            while (!laufend.empty() && (laufend.size() > hoechstens || fertig(laufend.front()))) {
                vollende(laufend.front());
                laufend.pop_front();
            }
        }
        // Waits for the remaining payslips at the end of the run. After a stop the queue is
        // already empty here.
        while (!laufend.empty()) {
            vollende(laufend.front());
            laufend.pop_front();
        }
    }
    // As in the parallel run: the settings read once, each payslip query prepared once.
    std::optional<Lohnzettellauf> folge;
    // Filled only for the plain loop, which is also the only place that dereferences it.
    if (!parallel) folge.emplace(Lohnzettellauf{LeseLohnzettelschalter(s), {}});
    for (int i = 0; !parallel && i < e.gesamt; ++i) {
        const Stapelposten& p = (*stapel)[static_cast<std::size_t>(i)];
        positioniere(s, mandant, p);
        const QString wer = nameUndMonat(s, p);
        if (!weiter(st, i, e.gesamt, wer)) {
            e.abgebrochen = true;
            break;
        }
        if (monatslauf && ++zaehler > 20) {
            if (st.warte) st.warte(20000);
            ++e.pausen;
            zaehler = 0;
        }
        // Name and last message are reset before each payslip; otherwise a refusal without a
        // message of its own would show the reason of an earlier one.
        still.setzeName(wer);
        mitschrift.vergiss();
        LohnzettelErgebnis r;
        {
            DialogUmleitung umleitung(s, laufDialoge);
            r = DruckeLohnzettel(s, p.Abrechnungs_Nr, lz, auftrag.dienste, &*folge);
        }
        // A mailed payslip is sent directly, or handed to the mail program when
        // no direct mail was tried; a refused address counts as not mailed.
        const bool ok = lz.EmailModus ? r.mailGesendet || (!r.mailVersucht && r.mailprogrammGestartet)
                        : lz.PdfModus ? !r.pdf.isEmpty()
                                      : r.gedruckt;
        if (ok) {
            e.erledigt << wer;
        } else {
            const QString grund = auftrag.OhneRueckfragen ? still.letzter() : mitschrift.letzter();
            e.abgelehnt << wer + QStringLiteral(": ") +
                               (grund.isEmpty() ? QStringLiteral("nicht ") + getan : QString(grund).simplified());
        }
    }
    weiter(st, e.gesamt, e.gesamt, QString());
    s.log().add(kFertig);
    const QString zusammenfassung = StapelZusammenfassung(e, getan);
    // A run without questions ends without a closing dialog, and its summary goes to the log.
    if (auftrag.OhneRueckfragen) s.log().add(zusammenfassung);
    else s.dialogs().information(zusammenfassung);
    return e;
}

QString MailMitBestaetigungFrage() {
    return QStringLiteral("Alle Abrechnungen vom gewählten Monat per E-Mail senden. Mit Bestätigung ?");
}

Stapelergebnis AlleAbrechnungenMailen(session::Session& s, DrucklaufAuftrag auftrag, const Stapelsteuerung& st) {
    // "Yes" sends with confirmation, so DruckeAbrechnungen puts its own question unless the order
    // forbids questions; "No" sends without it. Cancelling returns before any switch is touched.
    const Button b = s.dialogs().ask(MessageKind::Confirmation, MailMitBestaetigungFrage(),
                                     {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
    if (b != Button::Yes && b != Button::No) return {};
    // The run turns the confirmation on again when it ends.
    s.laufzeit.MitRueckfrage = b == Button::Yes;
    // The order was passed by value, so setting the kind here does not reach the caller's copy.
    auftrag.art = Drucklauf::Mail;
    return DruckeAbrechnungen(s, auftrag, st);
}

// --- Recalculation -------------------------------------------------------------

QString NeuBerechnenFrage(int jahr) {
    const QString zeile = QStringLiteral("\n\r");
    return QStringLiteral("Vor dieser Aktion sollte eine Datensicherung gemacht werden.") + zeile + zeile +
           QStringLiteral("Von allen ArbeitnehmernInnen, die im Personalstamm unter dem Eintrittsdatum nicht als "
                          "\"Abgemeldet\"") +
           zeile + QStringLiteral("gesetzt sind, werden die bisherigen Abrechnungen neu berechnet und überschrieben. ") +
           zeile + zeile + QStringLiteral("Tipp 1: Zuvor im Personalstamm unter dem Eintrittsdatum den ELStAM Status prüfen!") +
           zeile + zeile + QStringLiteral("Tipp 2: Zuvor eine Auszahlungsliste drucken.") + zeile + zeile +
           QStringLiteral("Bemerkung: Diese Funktion kann lange dauern, bitte warten bis die \"Fertig\" Meldung kommt.") +
           zeile + zeile + QStringLiteral("Alle Abrechnungen von %1 neu berechnen?").arg(jahr);
}

Stapelergebnis AlleAbrechnungenNeuBerechnen(session::Session& s, const NeuBerechnenAuftrag& auftrag,
                                            const Stapelsteuerung& st) {
    Stapelergebnis e;
    // The run overwrites existing payrolls and needs the clerk's explicit confirmation, so it does
    // not start when questions are ruled out.
    if (s.laufzeit.NurLesezugriff || auftrag.OhneRueckfragen) return e;
    Ausgabeschutz schutz(s);
    Stellungsschutz stellung(s);
    // The captions give the buttons other meanings than their names: Yes calculates, No leaves,
    // and Cancel is "Drucken". Printing returns to the question, so the loop ends only with
    // calculating or leaving.
    for (;;) {
        const Button b = s.dialogs().askWithCaptions(
            MessageKind::Confirmation, NeuBerechnenFrage(auftrag.jahr), {Button::Yes, Button::No, Button::Cancel},
            {QStringLiteral("Berechnen"), QStringLiteral("Abbrechen"), QStringLiteral("Drucken")}, Button::Yes);
        if (b == Button::Yes) break;
        // Without a callback for the payout list "Drucken" has nothing to call and ends the run
        // like "Abbrechen".
        if (b != Button::Cancel || !auftrag.auszahlungsliste) return e;
        // "Drucken": the payout list, then the start of the run again, which
        // prints it once more before it asks.
        auftrag.auszahlungsliste();
        auftrag.auszahlungsliste();
    }
    s.monat.ComboBoxJahr1 = auftrag.jahr;
    s.laufzeit.Vorschau = false;
    e.gelaufen = true;

    const qint64 mandant = s.mandantenNr();
    QStringList protokoll{QStringLiteral("Mandant : %1").arg(mandant), QString()};
    const auto stapel = WaehleStapel(s, mandant, auftrag.jahr, 1, 12);
    if (!stapel) {
        s.dialogs().information(stapel.fehler());
        return e;
    }
    e.gesamt = static_cast<int>(stapel->size());
    Berechnungsoptionen o;
    // Locked payrolls are to be recalculated as well; the lock does not hold back this run.
    o.SperreIgnorieren = true;
    o.Mindestlohnwarnung = s.laufzeit.Optionen.Mindestlohn;
    Mitschrift mitschrift(s.dialogs());
    int monat = 0;
    for (int i = 0; i < e.gesamt; ++i) {
        const Stapelposten& p = (*stapel)[static_cast<std::size_t>(i)];
        // One blank line per month step sets the months apart in the protocol. The first payroll
        // of January brings one; going from January straight to March brings two. This relies on
        // the selection being sorted by month.
        while (monat < p.Abrechnungs_Monat) {
            protokoll << QString();
            ++monat;
        }
        positioniere(s, mandant, p);
        const QString wer = nameUndMonat(s, p);
        if (!weiter(st, i, e.gesamt, wer)) {
            e.abgebrochen = true;
            break;
        }
        // The status was read with the selection, so a change made during the run does not count.
        // Skipped payrolls have a list of their own and are not reported as refused.
        if (p.ELStAMStatus == QLatin1String("Abgemeldet")) {
            protokoll << wer + QStringLiteral(" ausgetreten/abgemeldet.");
            e.uebersprungen << wer;
            continue;
        }
        // Written before the calculation, so a failure does not replace this line but adds one
        // with the reason beneath it.
        protokoll << wer + QStringLiteral(" berechnet.");
        mitschrift.vergiss();
        // Declared outside the inner block, so that the dialog redirection has ended by the time
        // the result is judged.
        social::Status r = social::erledigt();
        {
            DialogUmleitung umleitung(s, mitschrift);
            r = BerechneAbrechnung(s, p.Abrechnungs_Nr, o);
        }
        if (r) {
            e.erledigt << wer;
        } else {
            // The reason is taken from the returned status first, then from the last message shown
            // during the calculation; with neither, a fixed text stands in the list.
            const QString grund = r.fehler().isEmpty() ? mitschrift.letzter() : r.fehler();
            const QString zeile = wer + QStringLiteral(": ") +
                                  (grund.isEmpty() ? QStringLiteral("nicht berechnet") : QString(grund).simplified());
            e.abgelehnt << zeile;
            protokoll << QStringLiteral("  Nicht berechnet: ") + (grund.isEmpty() ? QString() : QString(grund).simplified());
        }
    }
    // Completes the month steps up to December: if the last payroll was for October, two blank
    // lines follow. A stopped run leaves them out.
    while (!e.abgebrochen && monat < 12) {
        protokoll << QString();
        ++monat;
    }
    weiter(st, e.gesamt, e.gesamt, QString());
    s.log().add(kFertig);
    protokoll << QString() << StapelZusammenfassung(e, QStringLiteral("berechnet"));
    const QString text = protokoll.join(QLatin1Char('\n'));
    // With a callback the whole protocol goes to the caller's display; otherwise it appears as one
    // information.
    if (auftrag.zeigeProtokoll) auftrag.zeigeProtokoll(text);
    else s.dialogs().information(text);
    // Offered only when the caller can print the payout list, and after the protocol has been
    // handed over.
    if (auftrag.auszahlungsliste &&
        s.dialogs().ask(MessageKind::Confirmation,
                        QStringLiteral("Die Berechnung aller Abrechnungen ist erfolgt.\n\rJetzt die neue "
                                       "Auszahlungsliste drucken?"),
                        {Button::Yes, Button::No}, Button::Yes) == Button::Yes)
        auftrag.auszahlungsliste();
    return e;
}

// --- Correction run over one employee's payrolls ---------------------------------

namespace {

// Each payroll of a confirmed correction list corrected without a question of
// its own (locked ones too), the positions taken over or built from the
// master data as chosen once; the summary at the end.
Stapelergebnis korrigiereListe(session::Session& s, const std::vector<Aufrollposten>& liste,
                               const std::function<bool()>& waehlePositionenUebernehmen, const Stapelsteuerung& st) {
    Stapelergebnis e;
    // Stands before the first correction, since the corrections move the Session and the guard
    // must remember where the clerk was.
    Stellungsschutz stellung(s);
    KorrekturAuftrag k;
    k.SperreIgnorieren = true;
    // Asked once before the first payroll and then used for the whole list. Without a chooser the
    // positions are not taken over.
    k.PositionenUebernehmen = waehlePositionenUebernehmen ? waehlePositionenUebernehmen() : false;
    e.gelaufen = true;
    e.gesamt = static_cast<int>(liste.size());
    Mitschrift mitschrift(s.dialogs());
    for (int i = 0; i < e.gesamt; ++i) {
        const Aufrollposten& p = liste[static_cast<std::size_t>(i)];
        QString wer = QStringLiteral("Abrechnung %1 (%2/%3)").arg(p.Abrechnungs_Nr).arg(p.Monat).arg(p.Jahr);
        // The fund's list fills the name, because its payrolls belong to different employees; the
        // run over a single employee leaves it empty.
        if (!p.Name.isEmpty()) wer += QLatin1Char(' ') + p.Name;
        if (!weiter(st, i, e.gesamt, wer)) {
            e.abgebrochen = true;
            break;
        }
        mitschrift.vergiss();
        // Starts as a failure without text merely to have a value before the block assigns the
        // real result.
        social::Ergebnis<Korrektur> r = social::Ergebnis<Korrektur>::fehler(QString());
        {
            DialogUmleitung umleitung(s, mitschrift);
            r = KorrigiereAbrechnung(s, p.Abrechnungs_Nr, k);
        }
        if (r) {
            // Recorded at once, so that the guard shows the successor even if the run is stopped
            // later or left by an exception.
            if (p.Abrechnungs_Nr == stellung.abrechnung()) stellung.ersetzeAbrechnung(r->neu);
            // The entry names the old and the new number, for instance "Abrechnung 812 (3/2024) →
            // 905".
            e.erledigt << wer + QStringLiteral(" → %1").arg(r->neu);
        } else {
            const QString grund = r.fehler().isEmpty() ? mitschrift.letzter() : r.fehler();
            e.abgelehnt << wer + QStringLiteral(": ") +
                               (grund.isEmpty() ? QStringLiteral("nicht korrigiert") : QString(grund).simplified());
        }
    }
    weiter(st, e.gesamt, e.gesamt, QString());
    s.log().add(kFertig);
    s.dialogs().information(StapelZusammenfassung(e, QStringLiteral("korrigiert")));
    return e;
}

}  // namespace

Stapelergebnis KorrekturAbrechnungenAufrollen(session::Session& s, const AufrollenAuftrag& auftrag,
                                              const Stapelsteuerung& st) {
    Stapelergebnis e;
    // The selection is tied to one employee, so without a chosen one there is nothing to look for.
    if (s.laufzeit.NurLesezugriff || s.personalNr() == 0) return e;
    std::vector<Aufrollposten> liste;
    db::AbfrageFehler fehler;
    if (auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_GET_STORNO_LISTE.TXT"),
                                        {{QStringLiteral("ParameterMandant"), s.mandantenNr()},
                                         {QStringLiteral("ParameterPersonal"), s.personalNr()},
                                         {QStringLiteral("ParameterDatum"), QDateTime(auftrag.datum, QTime(0, 0))}},
                                        &fehler)) {
        // Columns are read by name here. The last two fields, company and employee name, stay at 0
        // and empty, as the query was given the Session's own company and employee.
        while (q->next())
            liste.push_back({q->value(QStringLiteral("Abrechnungs_Nr")).toLongLong(), q->value(QStringLiteral("Monat")).toInt(),
                             q->value(QStringLiteral("Jahr")).toInt(), q->value(QStringLiteral("Art")).toString(),
                             q->value(QStringLiteral("Von")).toString(), q->value(QStringLiteral("Bis")).toString(), 0, {}});
    } else {
        s.dialogs().information(QStringLiteral("Fehler in SQL Abfrage. Konnte nicht ermitteln, welche Abrechnungen "
                                               "korrigiert werden müssen!"));
    }
    // The list is also empty after a failed query, so this return ends the run in both cases.
    if (liste.empty()) {
        s.dialogs().information(QStringLiteral("Es wurden keine zu korrigierenden Abrechnungen gefunden."));
        return e;
    }
    QString kopf = QStringLiteral("(%1)").arg(s.personalNr());
    if (const auto& p = s.personal())
        kopf += QLatin1Char(' ') + p->Vorname.value_or(QString()).trimmed() + QLatin1Char(' ') +
                p->Nachname.value_or(QString()).trimmed();
    // A missing callback counts as "not confirmed", so no payroll is corrected without the list
    // having been accepted.
    if (!auftrag.bestaetigeListe || !auftrag.bestaetigeListe(kopf, liste)) return e;
    return korrigiereListe(s, liste, auftrag.waehlePositionenUebernehmen, st);
}

// --- Correction run after a change of a health-insurance fund -----------------

Stapelergebnis KorrekturAbrechnungenKrankenkasse(session::Session& s, const KassenkorrekturAuftrag& auftrag,
                                                 const Stapelsteuerung& st) {
    Stapelergebnis e;
    if (s.laufzeit.NurLesezugriff) return e;
    const qint64 kasse = s.krankenkassenNr();
    // The fund's entry is looked up for the working date. With no fund chosen, no entry found or
    // an entry without a date, the run cannot tell from when to correct and ends here.
    const auto stand = kasse != 0 ? s.SucheKrankenkasse(s.arbeitsdatum(), kasse) : std::nullopt;
    if (!stand || !stand->DATUM) {
        s.dialogs().information(QStringLiteral("Bitte zuerst auf der Seite Krankenkasse die Krankenkasse wählen, deren "
                                               "Daten geändert wurden."));
        return e;
    }
    // The query and the heading use the date of the entry itself and not the working date, which
    // only served to find it.
    const QDate ab = *stand->DATUM;
    std::vector<Aufrollposten> liste;
    if (auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_GET_STORNO_LISTE_KK.TXT"),
                                        {{QStringLiteral("ParameterKrankenkassenNummer"), kasse},
                                         {QStringLiteral("ParameterDatum"), QDateTime(ab, QTime(0, 0))}})) {
        // Company and name are filled for each row, because the query is limited by fund and date
        // and not by company or employee.
        while (q->next()) {
            liste.push_back({q->value(QStringLiteral("Abrechnungs_Nr")).toLongLong(), q->value(QStringLiteral("Monat")).toInt(),
                             q->value(QStringLiteral("Jahr")).toInt(), q->value(QStringLiteral("Art")).toString(),
                             q->value(QStringLiteral("Von")).toString(), q->value(QStringLiteral("Bis")).toString(),
                             q->value(QStringLiteral("Mandanten_Nr")).toLongLong(), q->value(QStringLiteral("Name")).toString()});
        }
    } else {
        s.dialogs().information(QStringLiteral("Fehler SQL Abfrage Krankenkassenliste. Konnte nicht ermitteln, welche "
                                               "Abrechnungen verbessert werden müssen!"));
        return e;
    }
    if (liste.empty()) {
        s.dialogs().information(QStringLiteral("Es wurden keine zu korrigierenden Abrechnungen gefunden."));
        return e;
    }
    // Name and date are inserted by one call, so characters in the fund's name that look like a
    // place marker are not replaced by the date.
    const QString kopf = QStringLiteral("Krankenkasse %1 %2, geändert ab %3")
                             .arg(kasse)
                             .arg(stand->Krankenkassen_Name1.value_or(QString()).trimmed(), ab.toString(QStringLiteral("dd.MM.yyyy")));
    if (!auftrag.bestaetigeListe || !auftrag.bestaetigeListe(kopf, liste)) return e;
    // Each correction moves to its payroll's company and employee; the list
    // run puts the clerk back where the run began.
    return korrigiereListe(s, liste, auftrag.waehlePositionenUebernehmen, st);
}

// --- Stored-hours run over one employee's payrolls ----------------------------

Stapelergebnis ArbeitszeitenInAbrechnungenUebernehmen(session::Session& s, const QDate& von, const QDate& bis,
                                                      const Stapelsteuerung& st) {
    Stapelergebnis e;
    if (s.laufzeit.NurLesezugriff || s.personalNr() == 0) return e;
    // The year is kept beside the number because the Session's year has to follow each payroll
    // before its hours are read.
    struct Posten {
        qint64 nr;
        int jahr;
    };
    std::vector<Posten> liste;
    db::AbfrageFehler fehler;
    if (auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_GET_ArbeitszeitenSetzen_LISTE.TXT"),
                                        {{QStringLiteral("ParameterMandant"), s.mandantenNr()},
                                         {QStringLiteral("ParameterPersonal"), s.personalNr()},
                                         {QStringLiteral("ParameterDatumVon"), QDateTime(von, QTime(0, 0))},
                                         {QStringLiteral("ParameterDatumBis"), QDateTime(bis, QTime(0, 0))}},
                                        &fehler)) {
        while (q->next())
            liste.push_back({q->value(QStringLiteral("Abrechnungs_Nr")).toLongLong(),
                             q->value(QStringLiteral("Abrechnungs_Jahr")).toInt()});
    } else {
        s.dialogs().information(QStringLiteral("Fehler in SQL_GET_ArbeitszeitenSetzen_LISTE.txt Abfrage."));
    }
    // Covers a failed query as well, which leaves the list empty.
    if (liste.empty()) {
        s.dialogs().information(QStringLiteral("Es wurden keine Abrechnungen gefunden."));
        return e;
    }
    const QString name = s.personal() ? s.personal()->Nachname.value_or(QString()).trimmed() : QString();
    const QString frage = name + QStringLiteral(": Sollen für alle erstellten Abrechnungen, vom ") +
                          von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis zum ") +
                          bis.toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral(", die im Personalstamm hinterlegten Arbeitszeiten hinzugefügt werden ?");
    if (s.dialogs().ask(MessageKind::Confirmation, frage, {Button::Ok, Button::Cancel}, Button::Ok) != Button::Ok)
        return e;
    e.gelaufen = true;
    e.gesamt = static_cast<int>(liste.size());
    // Set up only after the confirmation, because nothing before it moves the Session.
    Stellungsschutz stellung(s);
    for (int i = 0; i < e.gesamt; ++i) {
        const Posten& p = liste[static_cast<std::size_t>(i)];
        const QString wer = QStringLiteral("Abrechnung %1").arg(p.nr);
        if (!weiter(st, i, e.gesamt, wer)) {
            e.abgebrochen = true;
            break;
        }
        // The selected period may cross a year's end, so the Session's year is brought in line
        // with the payroll before the hours are taken over.
        if (p.jahr != s.monat.ComboBoxJahr1) s.monat.ComboBoxJahr1 = p.jahr;
        // Dialogs are not redirected in this run: questions and messages of the take-over reach
        // the clerk directly, and the reason for a refusal comes from the result alone.
        const auto r = ArbeitszeitenEinlesen(s, p.nr, Zeitquelle::Personalstamm);
        if (r) {
            // The finished entry carries the count returned, for instance "Abrechnung 812: 21
            // Tage".
            e.erledigt << wer + QStringLiteral(": %1 Tage").arg(r->zeilen);
        } else {
            // An empty reason is the user's "Abbrechen" of that payroll's own question.
            e.abgelehnt << wer + QStringLiteral(": ") +
                               (r.fehler().isEmpty() ? QStringLiteral("abgebrochen") : QString(r.fehler()).simplified());
        }
    }
    weiter(st, e.gesamt, e.gesamt, QString());
    s.log().add(kFertig);
    s.dialogs().information(StapelZusammenfassung(e, QStringLiteral("übernommen")));
    return e;
}

}  // namespace payroll

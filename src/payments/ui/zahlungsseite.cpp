/*
 * Builds the payments page and connects its buttons and labels to the exports and reports. SEPA
 * exports go through starte, which applies the period, hands the writer its window, progress bar
 * and opener, and runs it. Most reports go through drucke, which passes a handler to the lauf
 * callback; where a report depends on the options, druckauswahl copies them from the controls
 * first. The callbacks and the opener in m_umgebung may be unset, and the step concerned is then
 * left out. FibuExportMitOptionen stands apart from the page and takes its month from the session.
 */
#include "payments/ui/zahlungsseite.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "documents/ui/klick.h"
#include "payments/fibuexport.h"
#include "payments/sepaexport.h"
#include "payments/ui/tformbank.h"
#include "payments/ui/tformsepasave.h"
#include "platform/urlopener.h"
#include "session/session.h"

namespace payments {

using documents::Klick;

Zahlungsseite::Zahlungsseite(session::Session& session, ZahlungsseiteUmgebung umgebung, QWidget* parent)
    : QWidget(parent), m_session(session), m_umgebung(std::move(umgebung)) {
    setObjectName(QStringLiteral("Zahlungsseite"));
    // One window for all three writers, owned by the page, so the user's choice and check box
    // carry over from one export to the next.
    m_sepaSave = new TFormSEPASave(session.dialogs(), this);
    // Two columns, so that the page fits a screen of 768 lines.
    auto* zweispaltig = new QHBoxLayout(this);
    // The left column takes the SEPA and tax-office groups, the right one the Ravolta and advance
    // groups.
    auto* spalte = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    zweispaltig->addLayout(spalte, 1);
    zweispaltig->addLayout(rechts, 1);

    auto* sepa = new QGroupBox(QStringLiteral("Drucken und Export der Überweisungen im XML Format, für das Online Bankprogramm"),
                               this);
    sepa->setObjectName(QStringLiteral("GroupBoxSEPA"));
    auto* raster = new QGridLayout(sepa);
    // Each row ties a label and a button to one member function; the object names are looked up
    // again below.
    const struct {
        const char* label;
        const char* knopf;
        const char* text;
        void (Zahlungsseite::*befehl)();
    } sepaZeilen[] = {
        {"JLabel72", "SpeedButton197", "Ravolta, Pfändung, VWL und Riester Überweisungen", &Zahlungsseite::JLabel72Click},
        {"JLabel71", "SpeedButton202", "Finanzamt und Krankenkassen Überweisungen", &Zahlungsseite::SpeedButton202Click},
        {"JLabel73", "SpeedButton203", "Vorschuss Überweisungen", &Zahlungsseite::SpeedButton203Click},
        {"JLabel74", "SpeedButton199", "Ordner mit den erstellten SEPA XML Dateien öffnen", &Zahlungsseite::SpeedButton199Click},
    };
    int r = 0;
    for (const auto& z : sepaZeilen) {
        auto* knopf = new QPushButton(QStringLiteral("SEPA"), sepa);
        knopf->setObjectName(QLatin1String(z.knopf));
        auto* label = new QLabel(QString::fromUtf8(z.text), sepa);
        label->setObjectName(QLatin1String(z.label));
        // Copies the member pointer, because the table and the loop variable are gone by the time
        // of a click.
        auto befehl = [this, f = z.befehl] { (this->*f)(); };
        connect(knopf, &QPushButton::clicked, this, befehl);
        new Klick(label, befehl);
        raster->addWidget(knopf, r, 0);
        raster->addWidget(label, r, 1);
        ++r;
    }
    // These lookups work only after the loop has created the controls. The results are used
    // untested, so the names must match the table above.
    findChild<QLabel*>(QStringLiteral("JLabel74"))->setToolTip(QStringLiteral("um die Dateien in ein Bankprogramm zu importieren"));
    // Replaces the text "SEPA" that the loop gives each button.
    findChild<QPushButton*>(QStringLiteral("SpeedButton199"))->setText(QStringLiteral("Ordner"));
    m_fortschritt = new QProgressBar(sepa);
    m_fortschritt->setObjectName(QStringLiteral("ProgressBar2"));
    m_fortschritt->setRange(0, 100);
    m_fortschritt->setValue(0);
    // r is now 4, the first free row below the four commands; the bar spans both columns.
    raster->addWidget(m_fortschritt, r, 0, 1, 2);
    raster->setColumnStretch(1, 1);
    spalte->addWidget(sepa);

    // A label and the button beside it share one command.
    struct Druckzeile {
        const char* knopf;
        const char* label;
        const char* text;
        void (Zahlungsseite::*befehl)();
    };
    // Adds one row per entry starting at row ab and returns the next free row, so that the caller
    // can go on below.
    auto zeilen = [this](QGroupBox* box, QGridLayout* raster, int ab, std::initializer_list<Druckzeile> liste) {
        int r = ab;
        for (const Druckzeile& z : liste) {
            auto* knopf = new QPushButton(QStringLiteral("Drucken"), box);
            knopf->setObjectName(QLatin1String(z.knopf));
            auto* label = new QLabel(QString::fromUtf8(z.text), box);
            label->setObjectName(QLatin1String(z.label));
            label->setWordWrap(true);
            // The list lives only during the call, so the command is copied into the lambda.
            auto befehl = [this, f = z.befehl] { (this->*f)(); };
            connect(knopf, &QPushButton::clicked, this, befehl);
            new Klick(label, befehl);
            raster->addWidget(knopf, r, 0);
            raster->addWidget(label, r, 1, 1, 2);
            ++r;
        }
        return r;
    };

    auto* ravolta = new QGroupBox(QStringLiteral("Ravolta Überweisungen"), this);
    ravolta->setObjectName(QStringLiteral("GroupBoxRavolta"));
    auto* rr = new QGridLayout(ravolta);
    // Two entries from row 0 give zr = 2. The choice group then spans rows 2 to 4, and the options
    // follow in row 5 (zr + 3).
    int zr = zeilen(ravolta, rr, 0,
                    {{"SpeedButton32", "Label196", "Überweisungen drucken", &Zahlungsseite::Label196Click},
                     {"SpeedButton31", "Label199", "Überweisungsliste drucken", &Zahlungsseite::SpeedButton31Click}});
    auto* radio = new QGroupBox(QStringLiteral("Auswahl"), ravolta);
    radio->setObjectName(QStringLiteral("RadioGroupAuszahlung"));
    auto* radioSpalte = new QVBoxLayout(radio);
    m_auswahl = new QButtonGroup(this);
    const char* const punkte[] = {"Gehälter, Pfändung", "Vermögenswirksame Leistungen",
                                  "Riester Rente, Nettoabzüge Lohnart 99406"};
    for (int i = 0; i < 3; ++i) {
        auto* knopf = new QRadioButton(QString::fromUtf8(punkte[i]), radio);
        knopf->setObjectName(QStringLiteral("RadioGroupAuszahlung%1").arg(i));
        // The id equals the index; druckauswahl reads it back with checkedId and waehle uses it to
        // find the button.
        m_auswahl->addButton(knopf, i);
        radioSpalte->addWidget(knopf);
    }
    m_auswahl->button(0)->setChecked(true);
    rr->addWidget(radio, zr, 0, 3, 2);
    auto haken = [ravolta](const char* name, const char* text) {
        auto* k = new QCheckBox(QString::fromUtf8(text), ravolta);
        k->setObjectName(QLatin1String(name));
        return k;
    };
    m_ohneBar = haken("CheckBoxOhneBarauszahlungen", "ohne Barauszahlungen");
    m_nachName = haken("CheckBoxSortiertNachNachname", "sortiert nach Nachname");
    m_qr = haken("CheckBoxQR", "QR Code");
    auto* optionen = new QHBoxLayout;
    for (QCheckBox* k : {m_ohneBar, m_nachName, m_qr}) optionen->addWidget(k);
    optionen->addStretch();
    rr->addLayout(optionen, zr + 3, 0, 1, 3);
    rr->setColumnStretch(1, 1);
    rechts->addWidget(ravolta);

    auto* vorschuss = new QGroupBox(QStringLiteral("Vorschuß Überweisungen"), this);
    vorschuss->setObjectName(QStringLiteral("GroupBoxVorschuss"));
    auto* vr = new QGridLayout(vorschuss);
    // zr is set anew for this group's own grid: two entries again give 2, the row of the
    // single-sheet button.
    zr = zeilen(vorschuss, vr, 0,
                {{"SpeedButton37", "Label197",
                  "Vorschuß Überweisungen drucken, sofern ein Vorschuß bei den Lohnarten hinterlegt wurde",
                  &Zahlungsseite::SpeedButton37Click},
                 {"SpeedButton40", "Label201", "Vorschuß Liste drucken", &Zahlungsseite::SpeedButton40Click}});
    auto* einzelblatt = new QPushButton(QStringLiteral("Überweisungen drucken Einzelblattformular"), vorschuss);
    einzelblatt->setObjectName(QStringLiteral("BitBtn1"));
    // The button is connected but stays hidden, and a hidden widget takes up no room in the grid.
    einzelblatt->setVisible(false);
    connect(einzelblatt, &QPushButton::clicked, this, &Zahlungsseite::BitBtn1Click);
    vr->addWidget(einzelblatt, zr, 0);
    vr->setColumnStretch(1, 1);
    rechts->addWidget(vorschuss);
    rechts->addStretch();

    auto* finanzamt = new QGroupBox(QStringLiteral("Finanzamt + Krankenkassen Überweisungen"), this);
    finanzamt->setObjectName(QStringLiteral("GroupBoxFinanzamt"));
    auto* fr = new QGridLayout(finanzamt);
    zeilen(finanzamt, fr, 0,
           {{"SpeedButton11", "Label215", "Überweisungen auf Überweisungsformulare drucken",
             &Zahlungsseite::SpeedButton11Click},
            {"SpeedButton99", "Label110", "Überweisungsliste drucken", &Zahlungsseite::Label110Click},
            {"SpeedButton12", "Label216", "Überweisungen in einer Tabelle anschauen",
             &Zahlungsseite::SpeedButton12Click}});
    // Replaces the text "Drucken" from zeilen, because this command opens a window instead of
    // printing.
    findChild<QPushButton*>(QStringLiteral("SpeedButton12"))->setText(QStringLiteral("Tabelle"));
    fr->setColumnStretch(1, 1);
    spalte->addWidget(finanzamt);
    spalte->addStretch();
}

// Runs one writer to its end. The environment u is local, so a writer must not keep a reference to
// it after returning. The clock keeps its default, the current time. The result is dropped on
// purpose, since the writers inform the user themselves.
template <class Schreiber>
void Zahlungsseite::starte(Schreiber schreiber) {
    // Must come before the writer, which takes its payroll month from the applied period.
    if (m_umgebung.zeitraumAnwenden) m_umgebung.zeitraumAnwenden();
    SepaUmgebung u;
    u.fenster = [this](const SepaVorschlag& v) { return m_sepaSave->zeige(v); };
    u.fortschritt = [this](int wert) { m_fortschritt->setValue(wert); };
    u.opener = m_umgebung.opener;
    (void)schreiber(m_session, u);
}

// The three writers share one signature, so starte can take each of them as a plain function
// pointer.
void Zahlungsseite::JLabel72Click() { starte(&SepaExportZido); }
void Zahlungsseite::SpeedButton202Click() { starte(&SepaExportFinanzamt); }
void Zahlungsseite::SpeedButton203Click() { starte(&SepaExportVorschuss); }

void Zahlungsseite::SpeedButton199Click() {
    // The folder under the program folder, whatever sepapfad names.
    if (m_umgebung.opener) m_umgebung.opener->openUrl(QUrl::fromLocalFile(m_session.installation().workingFolder(QStringLiteral("SEPA"))));
    // Runs even when there is no opener and no folder was opened.
    m_session.DBImage2Exit();
}

// Takes a copy of the options at the time of the click, so that a report does not depend on the
// controls while it runs.
Zahlungsdruckauswahl Zahlungsseite::druckauswahl() const {
    Zahlungsdruckauswahl a;
    // checkedId is -1 when no button is checked; qMax turns that into 0, the first choice.
    a.RadioGroupAuszahlung = qMax(0, m_auswahl->checkedId());
    a.CheckBoxOhneBarauszahlungen = m_ohneBar->isChecked();
    a.CheckBoxSortiertNachNachname = m_nachName->isChecked();
    a.CheckBoxQR = m_qr->isChecked();
    return a;
}

// Sets the choice before running the command, because the command reads it through druckauswahl.
// For example, waehle(1, &Zahlungsseite::SpeedButton31Click) prints the list for
// "Vermögenswirksame Leistungen". The id must be 0 to 2, as the group has no button for others,
// and the choice stays set afterwards.
void Zahlungsseite::waehle(int auswahl, void (Zahlungsseite::*befehl)()) {
    m_auswahl->button(auswahl)->setChecked(true);
    (this->*befehl)();
}

// Applies the period first if asked to, then hands the handler to lauf. Without lauf nothing is
// printed, though the period has still been applied.
void Zahlungsseite::drucke(bool zeitraumAnwenden, const std::function<void(documents::Berichtsumgebung&)>& handler) {
    if (zeitraumAnwenden && m_umgebung.zeitraumAnwenden) m_umgebung.zeitraumAnwenden();
    if (m_umgebung.lauf) m_umgebung.lauf(handler);
}

void Zahlungsseite::BitBtn1Click() {
    const auto a = druckauswahl();
    // The qualifier payments:: is needed: inside the class the bare name would find this member
    // function instead of the report function. The options are captured by value, so the handler
    // has its own copy whenever lauf runs it.
    drucke(true, [a](documents::Berichtsumgebung& u) { payments::BitBtn1Click(u, a); });
}

void Zahlungsseite::SpeedButton31Click() {
    const auto a = druckauswahl();
    drucke(true, [a](documents::Berichtsumgebung& u) { payments::SpeedButton31Click(u, a); });
}

// These reports take no options, so the functions are passed directly. The flag decides whether
// the period is applied first: it is for SpeedButton37Click and Label110Click, but not for
// SpeedButton40Click and SpeedButton11Click.
void Zahlungsseite::SpeedButton37Click() { drucke(true, &payments::SpeedButton37Click); }
void Zahlungsseite::SpeedButton40Click() { drucke(false, &payments::SpeedButton40Click); }
void Zahlungsseite::SpeedButton11Click() { drucke(false, &payments::SpeedButton11Click); }
void Zahlungsseite::Label110Click() { drucke(true, &payments::Label110Click); }

// Creates a new window for each call, because closing it with its own button clears the model for
// good. exec blocks until it is closed, so the local object lives long enough.
void Zahlungsseite::SpeedButton12Click() {
    TFormBank fenster(m_session, this);
    fenster.exec();
}

// Exports the month in which the session's period begins: a period from 1 March to 31 May 2025
// gives year 2025 and month 3. The period is used as it stands, so a caller must have applied it
// before.
void FibuExportMitOptionen(session::Session& session, const QString& kostenstelle, bool sollHabenGetrennt,
                           bool firmenanschrift, platform::UrlOpener* opener) {
    const QDate von = session.zeitraum.von.date();
    // The values are assigned by position, so their order must follow the fields of FibuOptionen;
    // swapping the two flags would still compile.
    FibuOptionen o{von.year(), von.month(), kostenstelle, sollHabenGetrennt, firmenanschrift};
    const auto r = FibuExport(session, o);
    // Opens the file only when the export returned a path that is not empty; otherwise the
    // function ends without a message of its own.
    if (r && !r->isEmpty() && opener) opener->openUrl(QUrl::fromLocalFile(*r));
}

}  // namespace payments

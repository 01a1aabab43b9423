/*
 * Builds the page for contribution statements and starts everything on it from one fund list. A
 * click sets the current row, and lauf() turns that row, the payroll period and the options on the
 * right into an order, has the statement made, then prints it and may show the entry help. The
 * list reports and the history read the same current or marked rows. State shared between the
 * methods is the current row, m_laeuft, which bars a second run, and m_markiert, the size of a
 * batch. The callbacks in m_u may be empty, so they are tested before use.
 */
#include "reporting/ui/beitragsnachweisseite.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "db/fehlertexte.h"
#include "masterdata/krankenkasse.h"
#include "reporting/druck.h"
#include "reporting/nachweislisten.h"
#include "reporting/ui/tformausgabehilfe.h"
#include "reporting/ui/tformschaetzung.h"
#include "session/session.h"
#include "platform/hilfe.h"

namespace reporting::ui {

namespace {

// Column order of the fund list. The header labels and the four texts appended in fuelleKassen
// must follow it, and Anzahl is the column count, so a new column goes before it. Column Nr is
// more than display: its text is parsed back into the fund number by every action that needs one.
enum Spalte { Nr, Name1, Name2, Betriebsnummer, Anzahl };

// The object name is what other windows find a button by, so renaming one breaks such a lookup
// without a compile error. The parent owns the button; placing it in a layout is left to the
// caller.
QPushButton* knopf(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

Beitragsnachweisseite::Beitragsnachweisseite(session::Session& session, SeitenUmgebung umgebung, QWidget* parent)
    : QWidget(parent), m_session(session), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("TabSheetBeitragsnachweis"));
    auto* zeile = new QHBoxLayout(this);

    // Left: the fund list and the history of the statements made.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControlBNW"));
    auto* kassen = new QWidget(m_tabs);
    kassen->setObjectName(QStringLiteral("TabSheetKrankenkasseWaehlen"));
    auto* links = new QVBoxLayout(kassen);
    auto* hinweis = new QLabel(QStringLiteral("Krankenkasse auswählen. Liste enthält alle Krankenkassen, die im Kassenstamm "
                                              "nicht als deaktiviert gekennzeichnet sind.."),
                               kassen);
    hinweis->setWordWrap(true);
    links->addWidget(hinweis);
    m_modell = new QStandardItemModel(0, Anzahl, this);
    m_modell->setHorizontalHeaderLabels(
        {QStringLiteral("Kasse Nr"), QStringLiteral("Name"), QStringLiteral("Name 2"), QStringLiteral("Betriebsnummer")});
    m_liste = new QTableView(kassen);
    m_liste->setObjectName(QStringLiteral("DBGridPlus7"));
    m_liste->setModel(m_modell);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several funds can be marked for one batch. The marked rows and the current row are separate
    // things: SpeedButton29Click, JLabel42Click and SpeedButton25Click go by the marks, while
    // lauf(), the levy lists and the history go by the current row.
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->verticalHeader()->hide();
    m_liste->horizontalHeader()->setSectionResizeMode(Name1, QHeaderView::Stretch);
    m_liste->setColumnWidth(Nr, 80);
    m_liste->setColumnWidth(Name2, 180);
    m_liste->setColumnWidth(Betriebsnummer, 130);
    links->addWidget(m_liste, 1);
    m_tabs->addTab(kassen, QStringLiteral("Krankenkasse wählen"));

    auto* erstellt = new QWidget(m_tabs);
    erstellt->setObjectName(QStringLiteral("TabSheetErstellteBeitragsnachweise"));
    auto* lv = new QVBoxLayout(erstellt);
    // The seven columns are filled by position in BitBtn16Click, so a change here needs the same
    // change there.
    m_verlauf = new QStandardItemModel(0, 7, this);
    m_verlauf->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Jahr"), QStringLiteral("Typ"),
                                          QStringLiteral("Datum"), QStringLiteral("von"), QStringLiteral("bis"),
                                          QStringLiteral("Gesamtsumme")});
    m_verlaufListe = new QTableView(erstellt);
    m_verlaufListe->setObjectName(QStringLiteral("DBGridPlus8"));
    m_verlaufListe->setModel(m_verlauf);
    m_verlaufListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_verlaufListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_verlaufListe->verticalHeader()->hide();
    // The columns take the width of their texts at each refresh, the total the rest.
    m_verlaufListe->horizontalHeader()->setStretchLastSection(true);
    lv->addWidget(m_verlaufListe, 1);
    auto* verlaufKnoepfe = new QHBoxLayout;
    auto* verlaufNeu = knopf(erstellt, "BitBtn16", QStringLiteral("Anzeige aktualisieren"));
    auto* verlaufDruck = knopf(erstellt, "BitBtn17", QStringLiteral("Drucken"));
    verlaufKnoepfe->addWidget(verlaufNeu);
    verlaufKnoepfe->addWidget(verlaufDruck);
    verlaufKnoepfe->addStretch();
    lv->addLayout(verlaufKnoepfe);
    m_tabs->addTab(erstellt, QStringLiteral("Erstellte Beitragsnachweise"));
    zeile->addWidget(m_tabs, 3);

    auto* rechts = new QVBoxLayout;
    m_schonErstellt = new QCheckBox(QStringLiteral("Abrechnungen sind schon erstellt - keine Schätzung notwendig"), this);
    m_schonErstellt->setObjectName(QStringLiteral("DBCheckBox30"));
    m_schonErstellt->setEnabled(false);  // kept in the company master
    rechts->addWidget(m_schonErstellt);
    auto* erstattung = new QHBoxLayout;
    erstattung->addWidget(new QLabel(QStringLiteral("abzüglich Erstattung gemäß AAG "), this));
    m_erstattung = new QLineEdit(this);
    m_erstattung->setObjectName(QStringLiteral("EditBetragLFZG"));
    m_erstattung->setAlignment(Qt::AlignRight);
    m_erstattung->setMaximumWidth(120);
    erstattung->addWidget(m_erstattung);
    erstattung->addWidget(new QLabel(QStringLiteral("EUR"), this));
    erstattung->addStretch();
    rechts->addLayout(erstattung);
    m_bank = new QCheckBox(QStringLiteral("Überweisung auch mit erstellen"), this);
    m_bank->setObjectName(QStringLiteral("CheckBoxBankBNW"));
    rechts->addWidget(m_bank);
    m_eingabehilfe = new QCheckBox(QStringLiteral("Eingabehilfe für das SV-Meldeportal öffnen"), this);
    m_eingabehilfe->setObjectName(QStringLiteral("CheckBoxEingabehilfe"));
    m_eingabehilfe->setToolTip(QStringLiteral("Nach erstellen des Beitragsnachweises öffnet eine Eingabehilfe, für Beträge "
                                              "die im Meldeportal eingetragen werden müssen"));
    rechts->addWidget(m_eingabehilfe);
    // Never placed in a layout and hidden at once, yet lauf() still reads its state as the
    // annual-statement flag. It stays unchecked unless something sets it from outside the page.
    m_jahr = new QCheckBox(QStringLiteral("Jahres - Beitragsnachweis"), this);
    m_jahr->setObjectName(QStringLiteral("CheckBoxBNWJahr"));
    m_jahr->hide();
    auto* erstellen = knopf(this, "SpeedButton29", QStringLiteral("Beitragsnachweis erstellen und drucken"));
    erstellen->setToolTip(QStringLiteral("Beitragsnachweis erstellen"));
    auto* erstellenZeile = new QHBoxLayout;
    erstellenZeile->addWidget(erstellen, 1);
    erstellenZeile->addWidget(platform::hilfeknopf(this, QStringLiteral("SpeedButton106"), 7006));
    rechts->addLayout(erstellenZeile);
    auto* aktualisieren = knopf(this, "JLabel49", QStringLiteral("Anzeige aktualisieren"));
    rechts->addWidget(aktualisieren);
    auto* aag = knopf(this, "Label562", QStringLiteral("SV-Meldeportal : Erstattungsanträge nach AAG"));
    auto* bnaPortal = knopf(this, "Label567", QStringLiteral("SV-Meldeportal : Beitragsnachweis"));
    auto* senden = knopf(this, "LabelSVMeldeportalSenden", QStringLiteral("Mit dem SV-Meldeportal senden"));
    rechts->addWidget(aag);
    rechts->addWidget(bnaPortal);
    rechts->addWidget(senden);
    // The lists of the statement.
    auto* listen = new QLabel(QStringLiteral("Listen"), this);
    listen->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rechts->addSpacing(6);
    rechts->addWidget(listen);
    auto* grundlage = knopf(this, "SpeedButton25", QStringLiteral("Beitragsliste"));
    grundlage->setToolTip(QStringLiteral("Berechnungsgrundlage für den Beitragsnachweis erstellen"));
    auto* umlage = knopf(this, "JLabel3", QStringLiteral("Umlageliste"));
    umlage->setToolTip(QStringLiteral("Umlagejournal erstellen"));
    auto* umlageErstattung = knopf(this, "Label572", QStringLiteral("Umlageliste mit U1 Erstattung"));
    m_umlageJahr = new QCheckBox(QStringLiteral("Jahresauswertung"), this);
    m_umlageJahr->setObjectName(QStringLiteral("CheckBoxUmlageJahr"));
    auto* zugehoerigkeit = knopf(this, "SpeedButton2", QStringLiteral("Liste Krankenkassenzugehörigkeit"));
    auto* umlagezeile = new QHBoxLayout;
    umlagezeile->addWidget(umlage);
    umlagezeile->addWidget(m_umlageJahr);
    rechts->addWidget(grundlage);
    rechts->addLayout(umlagezeile);
    rechts->addWidget(umlageErstattung);
    rechts->addWidget(zugehoerigkeit);
    m_fortschritt = new QProgressBar(this);
    m_fortschritt->setObjectName(QStringLiteral("ProgressBar1"));
    m_fortschritt->setRange(0, 21);
    m_fortschritt->setValue(0);
    m_fortschritt->setTextVisible(false);
    rechts->addWidget(m_fortschritt);
    // The hidden buttons other windows and the menu press.
    auto* okBtn = knopf(this, "OKBtn", QStringLiteral("Beitragsnachweis"));
    auto* button7 = knopf(this, "Button7", QStringLiteral("ButtonMiniJobs"));
    auto* korrektur = knopf(this, "ButtonSonderfallKorrekturBeitragsnachweis", QStringLiteral("Korrektur BNW"));
    auto* korrekturMini = knopf(this, "ButtonSonderfallKorrekturBeitragsnachweisMinijobs", QStringLiteral("Korrektur BNW Mini"));
    auto* alle = knopf(this, "SpeedButton39", QStringLiteral("Von allen Krankenkassen"));
    auto* minijobs = knopf(this, "JLabel42", QStringLiteral("Beitragsnachweis Mini-Jobs\nan Bundesknappschaft"));
    auto* offene = knopf(this, "JLabel50", QStringLiteral("Nur Krankenkassen mit offenem Beitragsnachweis anzeigen"));
    // These buttons belong to no layout, so without hide() they would lie on top of each other in
    // the page's upper left corner. A hidden button still emits clicked when click() is called on
    // it.
    for (QPushButton* b : {okBtn, button7, korrektur, korrekturMini, alle, minijobs, offene}) b->hide();
    rechts->addStretch();
    zeile->addLayout(rechts, 2);

    // The buttons that are disabled while a run is active. Those that only open a portal page are
    // left out because they touch neither the fund list nor the run. A new button that starts a
    // run or refills the list belongs in here, since a refill would shift the row numbers a batch
    // is working through.
    m_befehle = {erstellen, aktualisieren, okBtn, button7, korrektur, korrekturMini, alle, minijobs,
                 grundlage, umlage, umlageErstattung, zugehoerigkeit, offene, verlaufNeu, verlaufDruck};
    m_eingabehilfe->setChecked(m_u.eingabehilfe);
    // clicked is emitted for the user's action only and not by setChecked(), so showing the stored
    // setting above does not write it back.
    connect(m_eingabehilfe, &QCheckBox::clicked, this, [this](bool an) {
        if (m_u.speichereEingabehilfe) m_u.speichereEingabehilfe(an);
    });
    connect(grundlage, &QPushButton::clicked, this, [this] { SpeedButton25Click(); });
    connect(umlage, &QPushButton::clicked, this, [this] { JLabel3Click(); });
    connect(umlageErstattung, &QPushButton::clicked, this, [this] { Label572Click(); });
    connect(zugehoerigkeit, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(offene, &QPushButton::clicked, this, [this] { JLabel50Click(); });
    connect(verlaufNeu, &QPushButton::clicked, this, [this] { BitBtn16Click(); });
    connect(verlaufDruck, &QPushButton::clicked, this, [this] { BitBtn17Click(); });
    // Connected after both tabs were added, because adding the first tab already emits
    // currentChanged. The history is refilled whenever its tab is entered; as the fund list is on
    // the other tab, choosing another fund there and coming back shows that fund's history.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, erstellt](int) {
        if (m_tabs->currentWidget() == erstellt) BitBtn16Click();
    });
    connect(minijobs, &QPushButton::clicked, this, [this] { JLabel42Click(); });
    connect(aag, &QPushButton::clicked, this, [this] { Label562Click(); });
    connect(bnaPortal, &QPushButton::clicked, this, [this] { Label567Click(); });
    // The portal's forms of the employer (the same page the company's portal button opens).
    connect(senden, &QPushButton::clicked, this, [this] {
        if (m_u.oeffnePortalseite) m_u.oeffnePortalseite(QStringLiteral("/de/formulare/dua/index"));
    });
    connect(erstellen, &QPushButton::clicked, this, [this] { SpeedButton29Click(); });
    connect(aktualisieren, &QPushButton::clicked, this, [this] { JLabel49Click(); });
    connect(okBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(korrektur, &QPushButton::clicked, this, [this] { ButtonSonderfallKorrekturBeitragsnachweisClick(); });
    connect(korrekturMini, &QPushButton::clicked, this, [this] { ButtonSonderfallKorrekturBeitragsnachweisMinijobsClick(); });
    connect(alle, &QPushButton::clicked, this, [this] { SpeedButton39Click(); });

    // The dialogs live while they are shown: their controls' names are those of
    // the original dialogs and must not be found among the main window's.
    schaetzen = [this](Nachweiszeile& z, const Schaetzvorgabe& v) {
        TFormSchaetzung dialog(m_session, this);
        dialog.oeffneMerkblatt = [this] {
            if (m_u.oeffneMerkblatt) m_u.oeffneMerkblatt();
        };
        return dialog.zeige(z, v);
    };
    zeigeAusgabehilfe = [this](const Nachweiszeile& z) {
        TFormAusgabehilfe hilfe(this);
        hilfe.oeffnePortal = [this] {
            if (m_u.oeffnePortal) m_u.oeffnePortal();
        };
        hilfe.FormShow(z);
        hilfe.exec();
    };
    // Both need the widgets built above: the first fills the list and sets the current row, the
    // second ticks the company's box. They come last for that reason.
    JLabel49Click();
    zeigeMandant();
}

// A failed query, a company without a row and a stored 0 all leave the box unchecked. The user
// cannot change the box, but its state is the schonErstellt value that OKBtnClick and Button7Click
// pass to lauf(), so this has to run again when the company changes.
void Beitragsnachweisseite::zeigeMandant() {
    QSqlQuery q(m_session.lohn());
    q.prepare(QStringLiteral("SELECT schaetzung FROM mandant WHERE Mandanten_Nr = ?"));
    q.addBindValue(m_session.mandantenNr());
    m_schonErstellt->setChecked(q.exec() && q.next() && q.value(0).toInt() != 0);
}

// Lists the funds as of the start of the payroll period, or as of today when no period is set, and
// puts the cursor on the first one.
void Beitragsnachweisseite::JLabel49Click() {
    const QDate datum = m_session.zeitraum.von.isValid() ? m_session.zeitraum.von.date() : m_session.heute();
    fuelleKassen(QStringLiteral("SQL_Krankenkassen_auflisten_alle.TXT"), {{QStringLiteral("ParameterDatum"), datum}}, false);
}

void Beitragsnachweisseite::JLabel50Click() {
    fuelleKassen(QStringLiteral("SQL_Krankenkassen_auflisten.TXT"),
                 {{QStringLiteral("ParameterMandant"), m_session.mandantenNr()}}, true);
}

// Refills the fund list from a query file. The old rows go first, so after a failed query the list
// is empty and aktuelleZeile() gives none, which makes the actions return early instead of working
// on a stale fund. Row numbers taken before a refill are no longer valid after it.
void Beitragsnachweisseite::fuelleKassen(const QString& datei, const db::AbfrageParameterListe& parameter, bool letzte) {
    m_modell->removeRows(0, m_modell->rowCount());
    auto q = m_session.abfragen().fuehreAusOderMelde(datei, parameter, m_session.dialogs());
    if (!q) return;
    QSqlQuery z = std::move(*q);
    while (z.next()) {
        QList<QStandardItem*> zeile;
        for (const char* spalte : {"Krankenkassen_Nr", "Krankenkassen_Name1", "Krankenkassen_Name2", "betriebsnummer"})
            zeile << new QStandardItem(z.value(QLatin1String(spalte)).toString());
        // The mini-job office orange, a professional pension scheme blue (before orange).
        const bool mini = z.value(QStringLiteral("betriebsnummer")).toString() == QLatin1String("98000006") &&
                          z.value(QStringLiteral("EinzugsstelleMini")).toInt() != 0;
        const bool versorgung = z.value(QStringLiteral("Versorgungswerk")).toInt() != 0;
        // The pension scheme wins when both hold: a row with number 98000006, EinzugsstelleMini 1
        // and Versorgungswerk 0 turns orange, the same row with Versorgungswerk 1 turns blue. The
        // number alone is not enough for orange, the flag must be set too.
        if (mini || versorgung)
            for (QStandardItem* i : zeile) i->setForeground(versorgung ? QColor(Qt::blue) : QColor(255, 128, 0));
        m_modell->appendRow(zeile);
    }
    // With letzte the cursor goes to the last row, otherwise to the first: of 5 rows, index 4 or
    // 0. An empty list gets no current row.
    if (m_modell->rowCount() > 0) m_liste->setCurrentIndex(m_modell->index(letzte ? m_modell->rowCount() - 1 : 0, 0));
}

std::optional<int> Beitragsnachweisseite::aktuelleZeile() const {
    const QModelIndex i = m_liste->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return i.row();
}

// Switches the page and, through laufAktiv, its surroundings between idle and running. Dialogs
// opened during a run process events, so without the lock a second statement could be started from
// within the first. Each call with true needs one with false on every way out.
void Beitragsnachweisseite::setzeLaufend(bool an) {
    m_laeuft = an;
    for (QPushButton* b : m_befehle) b->setEnabled(!an);
    if (m_u.laufAktiv) m_u.laufAktiv(an);
}

// Makes one statement for the current row; a batch therefore has to move the current row before
// each call. Without a row, or while another run is active, it returns silently. The steps are:
// collect the order, make the statement, log it, find the template for its year, print, and show
// the entry help.
void Beitragsnachweisseite::lauf(bool minijob, bool sonderfall, bool schonErstellt) {
    const auto zeile = aktuelleZeile();
    if (!zeile) return;
    if (m_laeuft) return;  // a run is active
    const auto [von, bis] = m_u.zeitraum ? m_u.zeitraum() : std::pair{m_session.zeitraum.von.date(), m_session.zeitraum.bis.date()};
    Nachweisauftrag a;
    a.mandant = m_session.mandantenNr();
    a.kasse = m_modell->item(*zeile, Nr)->text().toLongLong();
    a.von = von;
    a.bis = bis;
    a.schonErstellt = schonErstellt;
    a.jahresNachweis = m_jahr->isChecked();
    a.sonderfallKorrektur = sonderfall;
    // Passed on as typed. SpeedButton29Click has checked the text beforehand, but the other
    // buttons come here without that check, so an unreadable amount is left to the statement
    // functions.
    a.erstattung = m_erstattung->text();
    a.ueberweisung = m_bank->isChecked();
    a.protokollOeffnen = m_u.protokollOeffnen;
    Nachweisumgebung u;
    u.schaetzen = schaetzen;
    u.zeigeTextdatei = m_u.oeffne;
    u.druckeHtml = m_u.druckeHtml;
    u.svnetAdresse = m_u.svnetAdresse;
    u.zeigeHinweis = [this](const QStringList& zeilen) { m_session.dialogs().information(zeilen.join(QLatin1Char('\n'))); };
    setzeLaufend(true);
    m_fortschritt->setValue(1);
    const auto r = minijob ? BeitragsnachweisMinijob(m_session, a, u) : BeitragsnachweisKasse(m_session, a, u);
    m_fortschritt->setValue(0);
    if (!r) {
        m_session.dialogs().information(r.fehler());
        setzeLaufend(false);
        return;
    }
    m_session.log().add(QStringLiteral("Beitragsnachweis ") + QString::number(r->monat) + QLatin1Char('/') +
                        QString::number(r->jahr) + QStringLiteral(" für die Krankenkasse ") + QString::number(a.kasse) +
                        QStringLiteral(" erstellt."));
    // Year and month come from the result and not from the period of the order, so template and
    // report fit the statement that was made. From here on the statement exists and is logged; a
    // failure below only costs the printout.
    const auto vorlage = Nachweisvorlage(r->jahr, minijob);
    if (!vorlage) {
        m_session.dialogs().information(vorlage.fehler());
        setzeLaufend(false);
        return;
    }
    platform::report::Report bericht;
    if (const auto p = BereiteNachweisberichtVor(bericht, m_session, r->zeile, *vorlage, r->jahr, r->monat); !p.ok())
        m_session.dialogs().warning(minijob ? QStringLiteral("Beitragsnachweis bnw_minijob.fr3 konnte nicht geladen werden ")
                                            : QStringLiteral("Bericht bnw konnte nicht geladen werden."));
    else if (m_u.ausgeben)
        m_u.ausgeben(bericht);
    // The entry help opens for a single fund only: m_markiert is 0 when a button calls lauf()
    // directly and 1 for one marked row. With three marked rows it is 3, and the batch is not
    // halted by a dialog after each fund. A report that failed to load does not suppress it.
    if (m_markiert < 2 && m_eingabehilfe->isChecked() && zeigeAusgabehilfe) zeigeAusgabehilfe(r->zeile);
    setzeLaufend(false);
}

void Beitragsnachweisseite::OKBtnClick() { lauf(false, false, m_schonErstellt->isChecked()); }

void Beitragsnachweisseite::Button7Click() { lauf(true, false, m_schonErstellt->isChecked()); }

void Beitragsnachweisseite::ButtonSonderfallKorrekturBeitragsnachweisClick() { lauf(false, true, m_schonErstellt->isChecked()); }

// Without estimate, from the statement month's own payrolls.
void Beitragsnachweisseite::ButtonSonderfallKorrekturBeitragsnachweisMinijobsClick() { lauf(true, false, true); }

// The selection model promises no order of the rows, so they are sorted; a batch then works
// through the list from top to bottom however the rows were marked.
QList<int> Beitragsnachweisseite::markierteZeilen() const {
    QList<int> zeilen;
    for (const QModelIndex& i : m_liste->selectionModel()->selectedRows()) zeilen << i.row();
    std::sort(zeilen.begin(), zeilen.end());
    return zeilen;
}

// Lets a command on marked rows work when only a cursor is there: the current row is then marked
// in full, as selectedRows() counts only rows with all columns selected. False means there is
// neither a mark nor a current row, as with an empty list.
bool Beitragsnachweisseite::markiereAktuelleWennKeine() {
    if (!m_liste->selectionModel()->selectedRows().isEmpty()) return true;
    const auto zeile = aktuelleZeile();
    if (!zeile) return false;
    m_liste->selectionModel()->select(m_modell->index(*zeile, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

// Runs je once per marked row, with that row made current first, because the statement methods
// read the current row and not the index given to them. m_markiert holds the batch size meanwhile
// and must return to 0, or a later single run would still count as part of a batch.
void Beitragsnachweisseite::alleMarkierten(const std::function<void(int)>& je) {
    const QList<int> zeilen = markierteZeilen();
    m_markiert = static_cast<int>(zeilen.size());
    for (int z : zeilen) {
        m_liste->setCurrentIndex(m_modell->index(z, 0));
        // setCurrentIndex may clear the selection; the rows were taken before.
        je(z);
    }
    m_markiert = 0;
}

void Beitragsnachweisseite::SpeedButton29Click() {
    if (m_laeuft) return;
    // The refund is checked once, before any statement is made.
    if (const auto e = LiesErstattung(m_erstattung->text()); !e) {
        m_session.dialogs().information(e.fehler());
        return;
    }
    if (!markiereAktuelleWennKeine()) {
        db::ZeigeFehlergrund(m_session.abfragen(), m_session.dialogs(), QStringLiteral("73"));
        return;
    }
    // The kind of fund decides: the mini-job office gets the mini-job statement, a pension scheme
    // only the meldungBV callback and no statement, any other fund the normal one. Mini-job is
    // tested first. With two ordinary funds and the mini-job office marked, OKBtnClick runs twice
    // and Button7Click once, in list order.
    alleMarkierten([this](int z) {
        const qint64 kasse = m_modell->item(z, Nr)->text().toLongLong();
        if (masterdata::GetEinzugsstelleMini(m_session, kasse))
            Button7Click();
        else if (masterdata::IstVersorgungskasse(m_session, kasse)) {
            if (m_u.meldungBV) m_u.meldungBV();
        }
        else
            OKBtnClick();
    });
}

void Beitragsnachweisseite::SpeedButton39Click() {
    if (m_laeuft) return;
    m_markiert = m_modell->rowCount();
    // One print per fund, not one preview each: VorschauVorDruck is off for the run.
    const bool vorschauVorher = m_session.laufzeit.Vorschau;
    m_session.laufzeit.Vorschau = false;
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        m_liste->setCurrentIndex(m_modell->index(z, 0));
        // The mini-job office by its company number, whatever its name reads.
        masterdata::GetEinzugsstelleMini(m_session, m_modell->item(z, Nr)->text().toLongLong()) ? Button7Click()
                                                                                                 : OKBtnClick();
    }
    m_session.laufzeit.Vorschau = vorschauVorher;
    m_markiert = 0;
}

}  // namespace reporting::ui

namespace reporting::ui {

// Makes the mini-job statement for each marked row without testing the kind of fund. Unlike
// SpeedButton29Click it does not fall back to the current row but asks the user to mark one.
void Beitragsnachweisseite::JLabel42Click() {
    if (m_laeuft) return;
    if (m_liste->selectionModel()->selectedRows().isEmpty()) {
        m_session.dialogs().information(QStringLiteral("Keine Kasse markiert! Bitte im Lohnkonto unter Beitragsnachweis, in "
                                                       "der Tabelle rechts die Kasse auswählen."));
        return;
    }
    alleMarkierten([this](int) { Button7Click(); });
}

void Beitragsnachweisseite::Label562Click() {
    if (m_u.oeffnePortalseite) m_u.oeffnePortalseite(QStringLiteral("/de/formulare/aag/dser/40"));
}

void Beitragsnachweisseite::Label567Click() {
    if (m_u.oeffnePortalseite) m_u.oeffnePortalseite(QStringLiteral("/de/formulare/bna/index"));
}

}  // namespace reporting::ui

namespace reporting::ui {

std::optional<qint64> Beitragsnachweisseite::aktuelleKasse() const {
    const auto z = aktuelleZeile();
    if (!z) return std::nullopt;
    return m_modell->item(*z, Nr)->text().toLongLong();
}

// Start of the period for the lists and the history: the callback's date if there is one, then the
// session's period, then today.
QDate Beitragsnachweisseite::zeitraumVon() const {
    if (m_u.zeitraumVon) return m_u.zeitraumVon();
    return m_session.zeitraum.von.isValid() ? m_session.zeitraum.von.date() : m_session.heute();
}

// The only list here that covers all marked funds. The period printed comes from the dialog when
// it supplies one, whereas datum always follows zeitraumVon(), so the two can differ.
void Beitragsnachweisseite::SpeedButton25Click() {
    if (m_laeuft || !m_u.berichtsLauf) return;
    if (!markiereAktuelleWennKeine()) return;
    QList<qint64> kassen;
    for (int z : markierteZeilen()) kassen << m_modell->item(z, Nr)->text().toLongLong();
    const auto [von, bis] = m_u.dialogZeitraum ? m_u.dialogZeitraum() : std::pair{zeitraumVon(), m_session.zeitraum.bis.date()};
    const QDate datum = zeitraumVon();
    // The lambda holds references to local variables, so berichtsLauf has to call it before
    // returning; keeping it for later would leave them dangling. The same goes for the other
    // report calls below.
    m_u.berichtsLauf([&](documents::Berichtsumgebung& u) { DruckeBerechnungsgrundlage(u, von, bis, datum, kassen); });
}

void Beitragsnachweisseite::JLabel3Click() {
    const auto kasse = aktuelleKasse();
    if (m_laeuft || !kasse || !m_u.berichtsLauf) return;
    const QDate von = m_u.dialogZeitraum ? m_u.dialogZeitraum().first : zeitraumVon();
    const bool jahr = m_umlageJahr->isChecked();
    m_u.berichtsLauf([&](documents::Berichtsumgebung& u) { DruckeUmlagejournal(u, von, *kasse, jahr); });
}

void Beitragsnachweisseite::Label572Click() {
    const auto kasse = aktuelleKasse();
    if (m_laeuft || !kasse || !m_u.berichtsLauf) return;
    const QDate von = m_u.dialogZeitraum ? m_u.dialogZeitraum().first : zeitraumVon();
    m_u.berichtsLauf([&](documents::Berichtsumgebung& u) { DruckeUmlagejournalErstattung(u, von, *kasse); });
}

void Beitragsnachweisseite::SpeedButton2Click() {
    if (m_laeuft || !m_u.berichtsLauf) return;
    const QDate datum = zeitraumVon();
    m_u.berichtsLauf([&](documents::Berichtsumgebung& u) {
        // A progress bar ignores a value above its maximum. Capping it, for example 30 to 21,
        // shows a full bar instead of one that stands still.
        DruckeKrankenkassenzugehoerigkeit(u, datum, [this](int wert) { m_fortschritt->setValue(qMin(wert, m_fortschritt->maximum())); });
    });
}

// Shows the statements of the current fund for the year in which the period starts. The table is
// emptied before anything can fail, so another fund's history never stays on display.
void Beitragsnachweisseite::BitBtn16Click() {
    m_verlauf->removeRows(0, m_verlauf->rowCount());
    const auto kasse = aktuelleKasse();
    if (!kasse) return;
    const auto t = BNWVerlauf(m_session, *kasse, zeitraumVon().year());
    if (!t) return;
    const auto spalte = [&t](const char* name) { return t->columnIndex(QLatin1String(name)); };
    for (int z = 0; z < t->rowCount(); ++z) {
        const QString typ = t->value(z, spalte("Typ")).toString();
        QList<QStandardItem*> zeile;
        // The date may arrive as a date or as text, possibly with a time: "2024-03-27 00:00:00" is
        // cut to its first ten characters and shown as 27.03.2024. Text that is no ISO date is
        // shown unchanged.
        const auto datum = [&](const char* name) {
            const QVariant v = t->value(z, spalte(name));
            const QDate d = v.toDate().isValid() ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
        };
        zeile << new QStandardItem(t->value(z, spalte("Monat")).toString())
              << new QStandardItem(t->value(z, spalte("Jahr")).toString()) << new QStandardItem(typ)
              << new QStandardItem(datum("Datum")) << new QStandardItem(datum("vonDatum"))
              << new QStandardItem(datum("bisDatum"));
        bool ok = false;
        const auto summe = platform::report::toDecimal(t->value(z, spalte("Gesamtsumme")), &ok);
        // Rounded half up to two places and written with a decimal comma, so 12.345 becomes 12,35.
        // A value that cannot be read as a decimal appears as its own text.
        auto* betrag = new QStandardItem(summe ? QString::fromStdString(summe->setScale(2, core::RoundingMode::HalfUp).toString(','))
                                               : t->value(z, spalte("Gesamtsumme")).toString());
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        zeile << betrag;
        for (QStandardItem* i : zeile) i->setForeground(BNWVerlaufFarbe(typ));
        m_verlauf->appendRow(zeile);
    }
    m_verlaufListe->resizeColumnsToContents();
}

// Prints only when the table on screen has rows, but the report gets fund and year rather than
// those rows. The year of the history is chosen as in BitBtn16Click; vorlagenJahr is passed
// separately and follows the dialog's period when there is one.
void Beitragsnachweisseite::BitBtn17Click() {
    const auto kasse = aktuelleKasse();
    if (m_verlauf->rowCount() == 0 || !kasse || !m_u.berichtsLauf) return;
    const int vorlagenJahr = (m_u.dialogZeitraum ? m_u.dialogZeitraum().first : zeitraumVon()).year();
    m_u.berichtsLauf([&](documents::Berichtsumgebung& u) { DruckeBNWVerlauf(u, *kasse, zeitraumVon().year(), vorlagenJahr); });
}

}  // namespace reporting::ui

/*
 * Offers two runs in one dialog: the year-end reports on the left and the export of a period on
 * the right. The services passed in m_u decide which reports can be ticked, and auswahl() turns
 * the ticks into the order for Jahresabschluss. For the export, "Zeitraum setzen" fills the
 * period, the warning and a default folder, which the folder button can then replace. The PDF box
 * below both halves applies to both runs.
 */
#include "payroll/ui/tformonestep.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "payroll/ui/stapelfortschritt.h"
#include "session/session.h"

namespace payroll {

namespace {

QPushButton* knopf(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// A report that is not offered is both unticked and disabled, so the user cannot switch it on and
// auswahl() reports it as false. The box starts as a child of the dialog; adding it to the layout
// of a group moves it into that group.
QCheckBox* TFormOneStep::box(const char* name, const QString& text, bool angeboten) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(angeboten);
    c->setEnabled(angeboten);
    if (!angeboten) c->setToolTip(QStringLiteral("noch nicht verfügbar"));
    return c;
}

TFormOneStep::TFormOneStep(session::Session& session, OneStepUmgebung umgebung, QWidget* parent)
    : QDialog(parent), m_s(session), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("TFormOneStep"));
    setWindowTitle(QStringLiteral("Alles erstellen :"));
    // Refers to the member, because the parameter umgebung has already been moved from at this
    // point.
    const auto& d = m_u.dienste;

    auto* links = new QGroupBox(QStringLiteral("Jahresabschluss"), this);
    links->setObjectName(QStringLiteral("GroupBoxJahresabschluss"));
    auto* ll = new QVBoxLayout(links);
    // Each box is offered only if its service is set; the bool conversion tests for the service
    // without calling it. Offered reports start ticked, so a run without further clicks creates
    // all of them.
    m_uv = box("CheckBoxUVJahresmeldung", QStringLiteral("UV-Meldung (Lohnnachweis) als Liste"), bool(d.uvListe));
    m_lstb = box("CheckBoxLohnsteuerbescheinigung", QStringLiteral("Lohnsteuerbescheinigungen für Elster erstellen"),
                 bool(d.lohnsteuerbescheinigungen));
    auto* lstbText = new QLabel(QStringLiteral("und die Bescheinigungen für Mini-Jobs drucken oder exportieren"), this);
    lstbText->setObjectName(QStringLiteral("LabelLohnsteuerbescheinigung"));
    lstbText->setIndent(22);
    m_journal = box("CheckBox6", QStringLiteral("Lohnjournal"), bool(d.lohnjournal));
    m_fibu = box("CheckBoxFiBu", QStringLiteral("FiBu-Auswertung"), bool(d.fibu));
    m_lohnkonto = box("CheckBoxLohnkonto", QStringLiteral("Lohnkonto (viel Papier)"), bool(d.lohnkonten));
    m_sv = box("CheckBoxSVMeldung50", QStringLiteral("SV Jahresmeldung Grund 50 und 92"), bool(d.svMeldungen));
    // The element type is spelled out because the list mixes check boxes with a label, from which
    // the compiler could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_uv, m_lstb, lstbText, m_journal, m_fibu, m_lohnkonto, m_sv})
        ll->addWidget(w);
    ll->addStretch();
    auto* lk = new QHBoxLayout;
    lk->addStretch();
    auto* ausfuehren1 = knopf(links, QStringLiteral("Ausführen"), "BitBtn1");
    auto* schliessen1 = knopf(links, QStringLiteral("Schließen"), "BitBtn2");
    lk->addWidget(ausfuehren1);
    lk->addWidget(schliessen1);
    ll->addLayout(lk);

    auto* rechts = new QGroupBox(QStringLiteral("Lohnjournal, Lohnkonten, Abrechnungen und Anlagen exportieren"), this);
    rechts->setObjectName(QStringLiteral("GroupBoxExport"));
    auto* lr = new QVBoxLayout(rechts);
    auto* zeitraumSetzen = knopf(rechts, QStringLiteral("Zeitraum setzen"), "BitBtn3");
    m_zeitraum = new QLabel(QStringLiteral("Zeitraum:"), rechts);
    m_zeitraum->setObjectName(QStringLiteral("Label7"));
    // Stays empty until a period is set; BitBtn3Click then fills or clears it.
    m_warnung = new QLabel(rechts);
    m_warnung->setObjectName(QStringLiteral("Label8"));
    m_warnung->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* ordnerText = new QLabel(QStringLiteral("Ordner oder USB Stick wählen, indem die Dateien gespeichert werden "
                                                 "sollen"),
                                  rechts);
    ordnerText->setWordWrap(true);
    m_ordner = new QLineEdit(rechts);
    m_ordner->setObjectName(QStringLiteral("Ordner"));
    // The path cannot be typed. It changes only through the folder dialog or when a period is set.
    m_ordner->setReadOnly(true);
    auto* ordnerWahl = new QToolButton(rechts);
    ordnerWahl->setObjectName(QStringLiteral("SpeedButton148"));
    ordnerWahl->setText(QStringLiteral("…"));
    ordnerWahl->setToolTip(QStringLiteral("Ordner wählen"));
    auto* zeitZeile = new QHBoxLayout;
    zeitZeile->addWidget(zeitraumSetzen);
    zeitZeile->addWidget(m_zeitraum, 1);
    lr->addLayout(zeitZeile);
    lr->addWidget(m_warnung);
    lr->addWidget(ordnerText);
    auto* ordnerZeile = new QHBoxLayout;
    ordnerZeile->addWidget(m_ordner, 1);
    ordnerZeile->addWidget(ordnerWahl);
    lr->addLayout(ordnerZeile);
    lr->addStretch();
    auto* rk = new QHBoxLayout;
    rk->addStretch();
    auto* ausfuehren2 = knopf(rechts, QStringLiteral("Ausführen"), "BitBtn4");
    auto* schliessen2 = knopf(rechts, QStringLiteral("Schließen"), "BitBtn5");
    rk->addWidget(ausfuehren2);
    rk->addWidget(schliessen2);
    lr->addLayout(rk);

    // Passed as offered, since the PDF choice depends on no service. It belongs to neither group,
    // as BitBtn1Click and BitBtn4Click both use it.
    m_pdf = box("CheckBoxPDF", QStringLiteral("Nicht drucken, sondern alles als PDF Datei exportieren"), true);
    auto* haelften = new QHBoxLayout;
    haelften->addWidget(links, 1);
    haelften->addWidget(rechts, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(haelften, 1);
    l->addWidget(m_pdf);
    resize(860, 380);

    connect(ausfuehren1, &QPushButton::clicked, this, &TFormOneStep::BitBtn1Click);
    connect(ausfuehren2, &QPushButton::clicked, this, &TFormOneStep::BitBtn4Click);
    connect(schliessen1, &QPushButton::clicked, this, &QDialog::reject);
    connect(schliessen2, &QPushButton::clicked, this, &QDialog::reject);
    connect(zeitraumSetzen, &QPushButton::clicked, this, &TFormOneStep::BitBtn3Click);
    connect(ordnerWahl, &QToolButton::clicked, this, &TFormOneStep::SpeedButton148Click);
    // Without a period dialog the button is disabled, and BitBtn3Click checks the same condition
    // again because it is a public slot.
    zeitraumSetzen->setEnabled(static_cast<bool>(m_u.waehleZeitraum));
}

// The ticks are read afresh at each run, so the boxes themselves are the only place where the
// choice is kept.
Jahresabschlussauswahl TFormOneStep::auswahl() const {
    Jahresabschlussauswahl a;
    a.UVJahresmeldung = m_uv->isChecked();
    a.Lohnsteuerbescheinigung = m_lstb->isChecked();
    a.Lohnjournal = m_journal->isChecked();
    a.FiBu = m_fibu->isChecked();
    a.Lohnkonto = m_lohnkonto->isChecked();
    a.SVMeldung50 = m_sv->isChecked();
    a.PDF = m_pdf->isChecked();
    return a;
}

// Works on the session and the chosen reports only; the period and folder on the right have no
// influence on this run.
void TFormOneStep::BitBtn1Click() { Jahresabschluss(m_s, auswahl(), m_u.dienste); }

void TFormOneStep::BitBtn3Click() {
    if (!m_u.waehleZeitraum) return;
    // Both dates are taken over before the texts are built, as all three lines below derive from
    // them.
    std::tie(m_von, m_bis) = m_u.waehleZeitraum();
    m_zeitraum->setText(QStringLiteral("Zeitraum: ") + ExportZeitraumText(m_von, m_bis));
    m_warnung->setText(ExportZeitraumWarnung(m_von, m_bis));
    // Replaces a folder chosen earlier, so the period has to be set first and the folder second.
    // The start date decides the year: a period from December 2023 to January 2024 gets the
    // default folder for 2023.
    m_ordner->setText(ExportVorgabeordner(m_von.year()));
}

// The dialog is given the current path as its starting point. If it returns no folder, the field
// stays as it was.
void TFormOneStep::SpeedButton148Click() {
    if (const auto ordner = m_s.dialogs().chooseFolder(QStringLiteral("Ordner wählen"), m_ordner->text()))
        m_ordner->setText(*ordner);
}

// Until a period has been set, both dates are null QDates and the folder is empty; they are passed
// on as they stand.
void TFormOneStep::BitBtn4Click() {
    PeriodenexportAuftrag a;
    a.von = m_von;
    a.bis = m_bis;
    a.Ordner = m_ordner->text();
    a.PDF = m_pdf->isChecked();
    // Has to live until Periodenexport returns, because the functions handed over refer to it.
    Stapelfortschritt fortschritt(QStringLiteral("Abrechnungen exportieren"), this);
    (void)Periodenexport(m_s, a, m_u.dienste, fortschritt.steuerung());
}

}  // namespace payroll

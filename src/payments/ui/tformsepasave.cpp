/*
 * Asks for the file name, the execution date and the choice of transfers in a modal window. The
 * constructor builds the controls once; zeige fills them from a proposal, runs the window and
 * reads them back, so one window serves many runs and keeps the settings a proposal does not
 * touch. The date and the name are handed on as entered, without a check here. Button1Click relies
 * on the folders and the file name that zeige stored.
 */
#include "payments/ui/tformsepasave.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialogs.h"

namespace payments {
namespace {

// Returns the same pointer with its concrete type, so that a control can be created, named and
// assigned in one expression.
template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TFormSEPASave::TFormSEPASave(core::Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TFormSEPASave"));
    setWindowTitle(QStringLiteral("SEPA Export und Liste drucken"));
    m_info = benannt(new QLabel(QStringLiteral("Info:"), this), "LabelInfo");
    m_info->setWordWrap(true);
    auto* label1 = benannt(new QLabel(QStringLiteral("Ausführungsdatum (muss in der Zukunft liegen) :"), this), "Label1");
    m_datum = benannt(new QDateEdit(this), "AusfuehrungsDatum");
    m_datum->setCalendarPopup(true);
    m_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Tomorrow is only the starting value; a proposal with a valid date replaces it.
    m_datum->setDate(QDate::currentDate().addDays(1));
    auto* label2 = benannt(new QLabel(QStringLiteral("Name der SEPA XML Datei :"), this), "Label2");
    m_dateiname = benannt(new QLineEdit(this), "SEPADateiname");
    m_dateiname->setMinimumWidth(420);
    auto* button1 = benannt(new QPushButton(QStringLiteral("..."), this), "Button1");
    button1->setToolTip(QStringLiteral("Pfad auswählen"));
    auto* label3 = benannt(new QLabel(QStringLiteral("Diese XML Datei importieren Sie in Ihr Bankingprogramm oder "
                                                     "senden es an die Bank."),
                                      this),
                           "Label3");
    label3->setWordWrap(true);
    label3->setStyleSheet(QStringLiteral("color: grey"));
    m_welche = benannt(new QGroupBox(QStringLiteral("Welche Überweisungen sollen exportiert und als Liste gedruckt werden "),
                                     this),
                       "RadioGroupWelche");
    auto* welcheLayout = new QVBoxLayout(m_welche);
    const char* const texte[] = {"Ravolta, Pfändung", "VWL", "Riester Rente"};
    // The index becomes SepaEingabe::welche, so the order of the texts must match the numbers
    // documented there.
    for (int i = 0; i < 3; ++i) {
        m_auswahl[i] = new QRadioButton(QString::fromUtf8(texte[i]), m_welche);
        m_auswahl[i]->setObjectName(QStringLiteral("RadioGroupWelche%1").arg(i));
        welcheLayout->addWidget(m_auswahl[i]);
    }
    m_auswahl[0]->setChecked(true);
    m_korrektur = benannt(new QCheckBox(QStringLiteral("Nur die Beträge aus den Korrekturabrechnungen"), this),
                          "CheckBoxKorrketurabrechnungen");
    auto* ok = benannt(new QPushButton(QStringLiteral("Exportieren und Liste drucken"), this), "OKBtn");
    ok->setDefault(true);
    auto* abbrechen = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "Button2");
    auto* cancel = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "CancelBtn");
    cancel->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(button1, &QPushButton::clicked, this, &TFormSEPASave::Button1Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(label1);
    layout->addWidget(m_datum, 0, Qt::AlignLeft);
    layout->addWidget(label2);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(m_dateiname, 1);
    zeile->addWidget(button1);
    layout->addLayout(zeile);
    layout->addWidget(label3);
    layout->addWidget(m_welche);
    layout->addWidget(m_korrektur);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(cancel);
    layout->addLayout(knoepfe);
    // Each call places its second control after its first, so the pairs have to run from top to
    // bottom.
    setTabOrder(m_datum, m_dateiname);
    setTabOrder(m_dateiname, button1);
    setTabOrder(button1, m_auswahl[0]);
    setTabOrder(m_auswahl[2], m_korrektur);
    setTabOrder(m_korrektur, ok);
    setTabOrder(ok, abbrechen);
}

// A cancelled run returns nullopt, but the controls keep what was entered; the next call
// overwrites only the date, the name and the info text.
std::optional<SepaEingabe> TFormSEPASave::zeige(const SepaVorschlag& v) {
    m_info->setText(v.info);
    // QDateEdit ignores an invalid date, so an unset ausfuehrung leaves the last date standing, or
    // tomorrow on the first run.
    m_datum->setDate(v.ausfuehrung);
    m_dateiname->setText(v.dateiname);
    // Hiding the group does not reset it: after a wage run with "VWL", a run without the group
    // still returns welche = 1. The value therefore counts only where the group was shown.
    m_welche->setVisible(v.welcheZeigen);
    m_startOrdner = v.startOrdner;
    m_dialogDateiname = v.dialogDateiname;
    m_programmOrdner = v.arbeitsOrdner;
    // The info text and the hidden group change the height needed, so the size is fitted anew for
    // each run.
    adjustSize();
    if (exec() != QDialog::Accepted) return std::nullopt;
    SepaEingabe e;
    e.dateiname = m_dateiname->text();
    e.ausfuehrung = m_datum->date();
    // The radio buttons share one parent and exclude each other, so at most one index is taken;
    // without a checked one, welche stays 0.
    for (int i = 0; i < 3; ++i)
        if (m_auswahl[i]->isChecked()) e.welche = i;
    e.nurKorrekturen = m_korrektur->isChecked();
    return e;
}

void TFormSEPASave::Button1Click() {
    // The dialog starts at folder, slash and name: "/lohn/SEPA" and "a.xml" give
    // "/lohn/SEPA/a.xml".
    const auto gewaehlt = m_dialogs.chooseSaveFile(QStringLiteral("Pfad auswählen"),
                                                   m_startOrdner + QLatin1Char('/') + m_dialogDateiname,
                                                   QStringLiteral("XML (*.xml)"));
    m_dateiname->setText(gewaehlt ? *gewaehlt : m_programmOrdner + QStringLiteral("/MeineSEPADatei.xml"));
}

}  // namespace payments

#include "elstam/ui/sammelgruppe.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "session/session.h"

namespace elstam::ui {

namespace {

const QString kAenderungsliste = QStringLiteral("Änderungsliste abholen");
const QString kBruttoliste = QStringLiteral("Bruttoliste senden");

// A command as a button with a label beside it that acts like a link; both run it.
void befehl(QGridLayout* raster, int zeile, const char* knopfName, const QString& knopfText, const char* labelName,
            const QString& text, QWidget* eltern, const std::function<void()>& aktion) {
    auto* knopf = new QPushButton(knopfText, eltern);
    knopf->setObjectName(QLatin1String(knopfName));
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), eltern);
    label->setObjectName(QLatin1String(labelName));
    label->setWordWrap(true);
    QObject::connect(knopf, &QPushButton::clicked, eltern, [aktion] { aktion(); });
    QObject::connect(label, &QLabel::linkActivated, eltern, [aktion] { aktion(); });
    raster->addWidget(knopf, zeile, 0);
    raster->addWidget(label, zeile, 1);
}

}  // namespace

Sammelgruppe::Sammelgruppe(session::Session& session, SammelgruppenUmgebung umgebung, QWidget* parent)
    : QGroupBox(QStringLiteral("ELStAM Meldungen für alle ArbeitnehmerInnen"), parent), m_s(session), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("GroupBoxElstamSammel"));
    auto* spalte = new QVBoxLayout(this);

    auto* einmalig = new QGroupBox(QStringLiteral("Nur einmalig durchzuführen"), this);
    einmalig->setObjectName(QStringLiteral("GroupBoxEinmalig"));
    auto* einmaligRaster = new QGridLayout(einmalig);
    befehl(einmaligRaster, 0, "SpeedButton442", QStringLiteral("alle Arbeitnehmer anmelden"), "Label442",
           QStringLiteral("Alle ArbeitnehmerInnen vom ausgewählten Mandant anmelden"), einmalig, [this] { Label442Click(); });
    einmaligRaster->setColumnStretch(1, 1);
    spalte->addWidget(einmalig);

    auto* raster = new QGridLayout;
    befehl(raster, 0, "SpeedButton221", QStringLiteral("Bruttoliste erstellen"), "Label221",
           QStringLiteral("Eine Bruttoliste von allen ArbeitnehmerInnen senden (nur auf Aufforderung vom Finanzamt)"), this,
           [this] { Label221Click(); });
    raster->setColumnStretch(1, 1);
    spalte->addLayout(raster);

    // The company page's choice for the out-box.
    auto* ausgang = new QHBoxLayout;
    m_auswahl = new QComboBox(this);
    m_auswahl->setObjectName(QStringLiteral("ComboBoxELStAmAG"));
    m_auswahl->addItems({kAenderungsliste, kBruttoliste});
    auto* postausgang = new QPushButton(QStringLiteral("In den Postausgang"), this);
    postausgang->setObjectName(QStringLiteral("SpeedButton205"));
    connect(postausgang, &QPushButton::clicked, this, &Sammelgruppe::SpeedButton205Click);
    ausgang->addWidget(m_auswahl);
    ausgang->addWidget(postausgang);
    ausgang->addStretch();
    spalte->addLayout(ausgang);

    // The change of transmitter.
    auto* um = new QHBoxLayout;
    auto* wer = new QGroupBox(this);
    wer->setObjectName(QStringLiteral("UmmeldenAuswahl"));
    auto* werLayout = new QHBoxLayout(wer);
    m_alle = new QRadioButton(QStringLiteral("Alle ArbeitnehmerInnen"), wer);
    m_alle->setObjectName(QStringLiteral("UmmeldenAuswahl0"));
    m_einer = new QRadioButton(QStringLiteral("Ausgewählte ArbeitnehmerIn"), wer);
    m_einer->setObjectName(QStringLiteral("UmmeldenAuswahl1"));
    m_alle->setChecked(true);
    auto* gruppe = new QButtonGroup(wer);
    gruppe->addButton(m_alle, 0);
    gruppe->addButton(m_einer, 1);
    werLayout->addWidget(m_alle);
    werLayout->addWidget(m_einer);
    um->addWidget(wer);
    um->addWidget(new QLabel(QStringLiteral("Ummeldedatum"), this));
    m_datum = new QDateEdit(m_s.heute(), this);
    m_datum->setObjectName(QStringLiteral("DateTimePickerUmmeldung"));
    m_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_datum->setCalendarPopup(true);
    um->addWidget(m_datum);
    um->addStretch();
    spalte->addLayout(um);
    auto* umRaster = new QGridLayout;
    befehl(umRaster, 0, "SpeedButton201", QStringLiteral("Ummeldung erstellen"), "Label201",
           QStringLiteral("Ummeldung erstellen (die ArbeitnehmerInnen beim aktuellen Datenübermittler neu anmelden)"), this,
           [this] { SpeedButton201Click(); });
    umRaster->setColumnStretch(1, 1);
    spalte->addLayout(umRaster);
}

bool Sammelgruppe::mitMandant() {
    if (!m_u.erstelle) return false;
    if (m_s.mandantenNr() == 0) {
        m_s.dialogs().information(QStringLiteral("Es ist kein Mandant ausgewählt."));
        return false;
    }
    return true;
}

void Sammelgruppe::Label442Click() {
    if (!mitMandant()) return;
    const QDateTime von = m_s.zeitraum.von.isValid() ? m_s.zeitraum.von : QDateTime(m_s.heute(), QTime(0, 0));
    m_s.GeheZuMandantPersonal(von);
    (void)m_u.erstelle(Sammelmeldung::AlleAnmelden, von.date());
}

void Sammelgruppe::Label221Click() {
    if (!mitMandant()) return;
    (void)m_u.erstelle(Sammelmeldung::Bruttoliste, QDate());
}

void Sammelgruppe::SpeedButton205Click() {
    const QString wahl = m_auswahl->currentText();
    if (wahl == kAenderungsliste) {
        if (m_u.elstamModul) m_u.elstamModul();
    } else if (wahl == kBruttoliste) {
        Label221Click();
    }
}

void Sammelgruppe::SpeedButton201Click() {
    if (!mitMandant()) return;
    const bool einzeln = m_einer->isChecked();
    if (einzeln && m_s.personalNr() == 0) {
        m_s.dialogs().information(QStringLiteral("Es ist kein Arbeitnehmer ausgewählt."));
        return;
    }
    (void)m_u.erstelle(einzeln ? Sammelmeldung::UmmeldungEinzeln : Sammelmeldung::UmmeldungAlle, m_datum->date());
}

}  // namespace elstam::ui

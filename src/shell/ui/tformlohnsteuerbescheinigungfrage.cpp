#include "shell/ui/tformlohnsteuerbescheinigungfrage.h"

#include "platform/hilfe.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

TFormLohnsteuerbescheinigungFrage::TFormLohnsteuerbescheinigungFrage(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormLohnsteuerbescheinigungFrage"));
    setWindowTitle(QStringLiteral("Diese Lohnsteuerbescheinigung wurde schon an den Finanzamtserver gesendet"));
    auto* titel = beschriftung(QStringLiteral("Bitte beachten"), QStringLiteral("LabelTitel"));
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    QPalette rot = titel->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    titel->setPalette(rot);

    auto* gruppe = new QGroupBox(QStringLiteral("Warum möchten Sie eine neue Lohnsteuerbescheinigung erstellen ?"), this);
    gruppe->setObjectName(QStringLiteral("RadioGroup1"));
    auto* auswahl = new QGridLayout(gruppe);
    // A radio button does not wrap its text: the kind beside the button, the
    // guidance in a wrapped label after it, read as one text; a click on the
    // label chooses as well.
    auto wahl = [&](const QString& art, const QString& erklaerung, const char* name, const char* text, int zeile) {
        auto* knopf = new QRadioButton(art, gruppe);
        knopf->setObjectName(QLatin1String(name));
        knopf->setAccessibleName(art + u' ' + erklaerung);
        auto* l = new QLabel(erklaerung, gruppe);
        l->setObjectName(QLatin1String(text));
        l->setWordWrap(true);
        l->installEventFilter(this);
        m_erklaerung.insert(l, knopf);
        auswahl->addWidget(knopf, zeile, 0, Qt::AlignTop);
        auswahl->addWidget(l, zeile, 1);
        return knopf;
    };
    m_korrektur = wahl(QStringLiteral("Korrektur:"),
                       QStringLiteral("Es wurden falsche Besteuerungsgrundlagen (Zeile 2 bis 33 auf der Lohnsteuerkarte, "
                                      "z.B. Steuerbrutto, Lohnsteuer, usw.), oder es wurden falsche Besteuerungsmerkmale "
                                      "(Lohnsteuerklasse, Kinderfreibetrag, Kirchensteuerkürzel, Freibeträge) übermittelt. "
                                      "Alte Lohnsteuerbescheinigung wird korrigiert."),
                       "RadioButtonKorrektur", "LabelKorrektur", 0);
    m_storno = wahl(QStringLiteral("Storno:"),
                    QStringLiteral("Es wurden wesentliche Personendaten falsch übermittelt (IdNr, Name, Vorname, "
                                   "Geburtsdatum des Arbeitnehmers, usw.) oder es wurde ein falscher Zeitraum bescheinigt. "
                                   "Alte Lohnsteuerbescheinigung wird zuerst storniert, danach kann eine neue LStB erstellt "
                                   "werden."),
                    "RadioButtonStorno", "LabelStorno", 1);
    auswahl->setColumnStretch(1, 1);
    m_korrektur->setChecked(true);

    auto* ok = ergebnisKnopf(QStringLiteral("Ok, weiter"), QStringLiteral("BitBtnOk"), mrOk);
    ok->setToolTip(QStringLiteral("Lohnsteuerbescheinigung jetzt erstellen"));
    auto* abbruch = ergebnisKnopf(QStringLiteral("Abbruch"), QStringLiteral("BitBtnAbbruch"), mrCancel);
    auto* hilfe = knopf(QStringLiteral("Hilfe"), QStringLiteral("BitBtnHilfe"));
    setProperty(platform::kHilfeKontext, hilfeThema);
    connect(hilfe, &QPushButton::clicked, this, [this] {
        emit hilfeAngefordert(hilfeThema);
        platform::zeigeHilfe(hilfeThema);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titel);
    layout->addWidget(gruppe);
    layout->addLayout(knopfZeile({ok, abbruch, hilfe}));
    resize(620, sizeHint().height());
}

bool TFormLohnsteuerbescheinigungFrage::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        if (QRadioButton* knopf = m_erklaerung.value(o)) knopf->setChecked(true);
    return ModalDialog::eventFilter(o, e);
}

int TFormLohnsteuerbescheinigungFrage::ItemIndex() const { return m_storno->isChecked() ? 1 : 0; }

}  // namespace shell

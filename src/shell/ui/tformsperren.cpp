#include "shell/ui/tformsperren.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

TFormSperren::TFormSperren(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormSperren"));
    setWindowTitle(QStringLiteral("Abrechnungen sperren / entsperren"));

    m_labelSperren = beschriftung(QString(), QStringLiteral("LabelSperren"));
    QFont fett = m_labelSperren->font();
    fett.setBold(true);
    m_labelSperren->setFont(fett);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(beschriftung(QStringLiteral("Folgenden Abrechnungsmonat "), QStringLiteral("Label1")));
    zeile->addWidget(m_labelSperren);
    zeile->addStretch();

    auto feld = [this](const char* name, int von, int bis, int anfang) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(von, bis);
        spin->setValue(anfang);
        return spin;
    };
    m_monat = feld("SpinEditMonat", 1, 12, 1);
    m_jahr = feld("SpinEditJahr", 2000, 2100, 2025);
    auto* felder = new QFormLayout;
    felder->addRow(beschriftung(QStringLiteral("Monat:"), QStringLiteral("Label2")), m_monat);
    felder->addRow(beschriftung(QStringLiteral("Jahr:"), QStringLiteral("Label3")), m_jahr);

    auto* ok = ergebnisKnopf(QStringLiteral("Ok"), QStringLiteral("BitBtnOk"), mrOk);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zeile);
    layout->addLayout(felder);
    layout->addLayout(
        knopfZeile({ok, ergebnisKnopf(QStringLiteral("Abbrechen"), QStringLiteral("BitBtnAbbrechen"), mrCancel)}));
}

void TFormSperren::setzeTexte(const session::SperrDialogText& texte) {
    setWindowTitle(texte.caption);
    m_labelSperren->setText(texte.label);
    QPalette farben = m_labelSperren->palette();
    farben.setColor(QPalette::WindowText, texte.rot ? QColor(Qt::red) : QColor(Qt::darkGreen));
    m_labelSperren->setPalette(farben);
}

}  // namespace shell

#include "shell/ui/tformverdiensterhebung.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFormVerdiensterhebung::TFormVerdiensterhebung(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormVerdiensterhebung"));
    setWindowTitle(QStringLiteral("Angaben zum Betrieb"));
    m_tarif = new QComboBox(this);
    m_tarif->setObjectName(QStringLiteral("ComboBoxTarifbindung"));
    m_tarif->addItems({QStringLiteral("1 = Branchentarifvertrag"), QStringLiteral("2 = Firmentarifvertrag"),
                       QStringLiteral("3 = Kein Tarifvertrag Orientierung an einem Branchentarifvertrag"),
                       QStringLiteral("4 = Kein Tarifvertrag")});
    m_tarif->setCurrentIndex(0);

    auto* gruende = new QFormLayout;
    const struct {
        const char* name;
        const char* text;
    } felder[] = {{"ComboBoxFusion", "Fusion oder Aufspaltung"},
                  {"ComboBoxKonjunkturKug", "konjunkturelle KUG"},
                  {"ComboBoxSaisonKug", "saisonale KUG"},
                  {"ComboBoxStreik", "Streik"},
                  {"ComboBoxSonstige", "sonstige Gründe"}};
    for (int i = 0; i < 5; ++i) {
        m_gruende[i] = new QComboBox(this);
        m_gruende[i]->setObjectName(QString::fromLatin1(felder[i].name));
        m_gruende[i]->addItems({QStringLiteral("0 = Nein"), QStringLiteral("1 = Ja")});
        m_gruende[i]->setCurrentIndex(0);
        gruende->addRow(new QLabel(QString::fromUtf8(felder[i].text), this), m_gruende[i]);
    }
    auto* ok = ergebnisKnopf(QStringLiteral("Ok"), QStringLiteral("ButtonOk"), mrOk);

    auto* layout = new QVBoxLayout(this);
    auto* tarifLabel = beschriftung(QStringLiteral("Welche Tarifbindung besteht"), QStringLiteral("LabelTarifbindung"));
    tarifLabel->setBuddy(m_tarif);
    layout->addWidget(tarifLabel);
    layout->addWidget(m_tarif);
    layout->addWidget(beschriftung(QStringLiteral("Lohnentwicklung wurde durch folgende Gründe beeinflusst :"),
                                   QStringLiteral("LabelGruende")));
    layout->addLayout(gruende);
    layout->addLayout(knopfZeile({ok}));
}

}  // namespace shell

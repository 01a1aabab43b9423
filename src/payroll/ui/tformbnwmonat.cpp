/*
 * Lets the user assign a payroll to a contribution-statement month and year. Both lists start
 * without a selection, and gewaehlt() returns a pair only after the dialog was accepted with both
 * set. Leaving it any other way yields nothing.
 */
#include "payroll/ui/tformbnwmonat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "payroll/sperren.h"

namespace payroll {

TFormBNWMonat::TFormBNWMonat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormBNWMonat"));
    setWindowTitle(QStringLiteral("Monat/Jahr für den Beitragsnachweis ändern"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Welchem \"Beitragsnachweis Monat\" soll diese Abrechnung zugeordnet werden ?"), this),
                 0, 0, 1, 2);
    m_monat = new QComboBox(this);
    m_monat->setObjectName(QStringLiteral("ComboBoxBNWMonat"));
    m_monat->addItems(BNWMonatsliste());
    // Filling an empty combo box selects its first entry, so the selection is cleared afterwards.
    // Otherwise "Ok" would accept a month that nobody picked; the same goes for the year.
    m_monat->setCurrentIndex(-1);
    m_jahr = new QComboBox(this);
    m_jahr->setObjectName(QStringLiteral("ComboBoxBNWJahr"));
    m_jahr->addItems(BNWJahresliste());
    m_jahr->setCurrentIndex(-1);
    l->addWidget(new QLabel(QStringLiteral("Monat"), this), 1, 0);
    l->addWidget(m_monat, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Jahr"), this), 2, 0);
    l->addWidget(m_jahr, 2, 1);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Button2"));
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    l->addLayout(knoepfe, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &TFormBNWMonat::Button1Click);
    connect(abbrechen, &QPushButton::clicked, this, &TFormBNWMonat::Button2Click);
}

// The numbers come from the displayed text, not from the index, so the list entries must be plain
// numbers; toInt() would turn other text into 0.
std::optional<std::pair<int, int>> TFormBNWMonat::gewaehlt() const {
    if (result() != QDialog::Accepted || m_monat->currentIndex() < 0 || m_jahr->currentIndex() < 0) return std::nullopt;
    return std::pair{m_monat->currentText().toInt(), m_jahr->currentText().toInt()};
}

// With either list still unset, "Ok" closes the dialog just as "Abbrechen" does, without a
// message.
void TFormBNWMonat::Button1Click() {
    if (m_monat->currentIndex() >= 0 && m_jahr->currentIndex() >= 0)
        accept();
    else
        reject();
}

void TFormBNWMonat::Button2Click() { reject(); }

}  // namespace payroll

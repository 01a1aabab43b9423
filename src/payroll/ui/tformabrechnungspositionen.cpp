/*
 * Asks with two radio buttons where the positions of a payroll come from, the old payroll or the
 * staff record. The first is preset once, on construction, so a dialog that is shown again keeps
 * the last choice. The caller reads it through ausAlterAbrechnung().
 */
#include "payroll/ui/tformabrechnungspositionen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "payroll/korrektur.h"

namespace payroll {

TFormAbrechnungsPositionen::TFormAbrechnungsPositionen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormAbrechnungsPositionen"));
    setWindowTitle(QStringLiteral("Abrechnungspositionen übernehmen"));
    auto* l = new QVBoxLayout(this);
    auto* text = new QLabel(AbrechnungspositionenText(), this);
    text->setObjectName(QStringLiteral("Memo1"));
    l->addWidget(text);
    auto* gruppe = new QGroupBox(QStringLiteral("Lohnarten / Abrechnungspositionen übernehmen"), this);
    gruppe->setObjectName(QStringLiteral("RadioGroupAbrechnungspositionen"));
    auto* lg = new QVBoxLayout(gruppe);
    // Both buttons share the group box as parent, which makes them exclusive: checking one clears
    // the other.
    m_alt = new QRadioButton(QStringLiteral("1. aus alter Abrechnung"), gruppe);
    m_alt->setObjectName(QStringLiteral("RadioGroupAbrechnungspositionen0"));
    auto* stamm = new QRadioButton(QStringLiteral("2. aus Personalstamm"), gruppe);
    stamm->setObjectName(QStringLiteral("RadioGroupAbrechnungspositionen1"));
    m_alt->setChecked(true);
    lg->addWidget(m_alt);
    lg->addWidget(stamm);
    l->addWidget(gruppe);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    knoepfe->addWidget(ok);
    l->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// False means the staff record. The button is read, not the dialog result, so the answer is the
// same whether the dialog was left by "Ok" or closed.
bool TFormAbrechnungsPositionen::ausAlterAbrechnung() const { return m_alt->isChecked(); }

}  // namespace payroll

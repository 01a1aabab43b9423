#include "shell/ui/tformsuchen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/ui/gridspalten.h"

namespace shell {

TFormSuchen::TFormSuchen(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormSuchen"));
    setWindowTitle(QStringLiteral("suchen nach..."));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("SuchenText"));
    m_auswahl = new QComboBox(this);
    m_auswahl->setObjectName(QStringLiteral("Auswahl"));
    m_auswahl->addItems({QStringLiteral("Nachname"), QStringLiteral("Geburtsdatum")});
    m_auswahl->hide();
    auto* suchen = ergebnisKnopf(QStringLiteral("Suchen"), QStringLiteral("ButtonSuchen"), mrOk);
    suchen->setDefault(true);
    auto* abbrechen = ergebnisKnopf(QStringLiteral("Abbrechen"), QStringLiteral("ButtonAbbrechen"), mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_auswahl);
    layout->addWidget(m_text);
    layout->addLayout(knopfZeile({suchen, abbrechen}));
}

Suchfeld FeldnameAusFokus(const QWidget* fokus) {
    if (const auto* grid = qobject_cast<const QAbstractItemView*>(fokus); grid && grid->model()) {
        const int spalte = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
        return {Feldname(grid->model(), spalte), {}};
    }
    if (fokus && !fokus->property("dataField").toString().isEmpty())
        return {fokus->property("dataField").toString(), {}};
    return {{}, FeldnameFehlertext(fokus ? fokus->objectName() : QString())};
}

QString FeldnameFehlertext(const QString& controlName) {
    return QStringLiteral("Der Feldname kann nicht ermittelt werden\n\nGrund: Es sollte hier gesucht werden und das geht "
                          "nicht : ") +
           controlName + QStringLiteral(" Klicken Sie in ein Feld, in dem gesucht werden soll.");
}

}  // namespace shell

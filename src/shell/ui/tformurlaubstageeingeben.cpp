#include "shell/ui/tformurlaubstageeingeben.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/kleinedialoge.h"

namespace shell {

TFormUrlaubstageEingeben::TFormUrlaubstageEingeben(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormUrlaubstageEingeben"));
    setWindowTitle(titel());
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* zeile1 = beschriftung(QStringLiteral("Es wurde bei den Fehlzeiten ein Urlaub hinterlegt."),
                                QStringLiteral("Label1"));
    auto* zeile2 = beschriftung(QStringLiteral("Geben Sie jetzt noch die Anzahl der Urlaubstage ein:"),
                                QStringLiteral("Label2"));
    m_tage = new QLineEdit(QStringLiteral("0"), this);
    m_tage->setObjectName(QStringLiteral("EditUrlaubstage"));
    auto* tage = beschriftung(QStringLiteral("Tage"), QStringLiteral("Label3"));
    auto* ok = knopf(QStringLiteral("Ok"), QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        m_tage->setText(NormalisiereUrlaubstage(m_tage->text()));
        done(mrOk);
    });

    auto* eingabe = new QHBoxLayout;
    eingabe->addWidget(m_tage);
    eingabe->addWidget(tage);
    eingabe->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(zeile1);
    layout->addWidget(zeile2);
    layout->addLayout(eingabe);
    layout->addLayout(knopfZeile({ok}));
}

}  // namespace shell

#include "shell/ui/tformarbeitnehmerverschieben.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/ui/tdbgridplus.h"

namespace shell {

TFormArbeitnehmerVerschieben::TFormArbeitnehmerVerschieben(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormArbeitnehmerVerschieben"));
    setWindowTitle(QStringLiteral("Arbeitnehmer verschieben / kopieren"));
    m_grid = new TDBGridPlus(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_nummer = new QLineEdit(this);
    m_nummer->setObjectName(QStringLiteral("EditNeueMandantenNummer"));
    m_nummer->setReadOnly(true);
    m_nummer2 = new QLineEdit(this);
    m_nummer2->setObjectName(QStringLiteral("EditNeueMandantenNummer2"));
    m_nummer2->setReadOnly(true);
    auto* verschieben = ergebnisKnopf(QStringLiteral("jetzt verschieben"), QStringLiteral("ButtonVerschieben"), mrOk);
    auto* kopieren = ergebnisKnopf(QStringLiteral("jetzt kopieren"), QStringLiteral("ButtonKopieren"), mrYes);
    auto* abbrechen = ergebnisKnopf(QStringLiteral("Abbrechen"), QStringLiteral("ButtonAbbrechen"), mrClose);

    auto* warnung = beschriftung(QStringLiteral("Wichtig: Machen Sie zuvor unbedingt eine Datensicherung."),
                                 QStringLiteral("Label4"));
    warnung->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The company and the employee the dialog works on, as the main window shows them.
    m_firma = new QLineEdit(this);
    m_firma->setObjectName(QStringLiteral("DBEditFirmen_Name1"));
    m_nachname = new QLineEdit(this);
    m_nachname->setObjectName(QStringLiteral("DBEditNachname"));
    for (QLineEdit* e : {m_firma, m_nachname}) e->setReadOnly(true);
    auto* namen = new QHBoxLayout;
    namen->addWidget(beschriftung(QStringLiteral("MandantIn:"), QStringLiteral("LabelFirma")));
    namen->addWidget(m_firma, 1);
    namen->addWidget(beschriftung(QStringLiteral("ArbeitnehmerIn:"), QStringLiteral("LabelNachname")));
    namen->addWidget(m_nachname, 1);

    auto* wege = new QGridLayout;
    wege->addWidget(beschriftung(QStringLiteral("A) ArbeitnehmerIn mit allen Abrechnungen komplett zum gewählten "
                                                "MandantIn verschieben"),
                                 QStringLiteral("LabelVerschieben")),
                    0, 0);
    wege->addWidget(m_nummer, 0, 1);
    wege->addWidget(verschieben, 0, 2);
    wege->addWidget(erklaerung(QStringLiteral("ArbeitnehmerIn wird beim alten MandantIn gelöscht und mit den "
                                              "Abrechnungen zum neuen MandantIn verschoben"),
                               QStringLiteral("Label14")),
                    1, 0, 1, 3);
    wege->addWidget(beschriftung(QStringLiteral("B) Alle ArbeitnehmerInnen ohne Abrechnungen zur gewählten MandantIn "
                                                "kopieren"),
                                 QStringLiteral("LabelKopieren")),
                    2, 0);
    wege->addWidget(m_nummer2, 2, 1);
    wege->addWidget(kopieren, 2, 2);
    wege->addWidget(erklaerung(QStringLiteral("ArbeitnehmerIn und Abrechnungen bleiben bei alter MandantIn erhalten"),
                               QStringLiteral("Label3")),
                    3, 0, 1, 3);
    wege->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warnung);
    layout->addWidget(beschriftung(QStringLiteral("1. Schritt : MandantIn wählen"), QStringLiteral("Label10")));
    layout->addWidget(m_grid, 1);
    layout->addWidget(beschriftung(QStringLiteral("2. Schritt : Verfahren und ArbeitnehmerIn wählen"),
                                   QStringLiteral("Label11")));
    layout->addLayout(namen);
    layout->addLayout(wege);
    layout->addLayout(knopfZeile({abbrechen}));
    resize(780, 560);

    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int spalte = spalteNamens(m_grid->model(), QStringLiteral("Mandanten_Nr"));
        if (spalte < 0 || !index.isValid()) return;
        const QString nummer = m_grid->model()->index(index.row(), spalte).data().toString();
        m_nummer->setText(nummer);
        m_nummer2->setText(nummer);
    });
}

void TFormArbeitnehmerVerschieben::setModel(QAbstractItemModel* model) { m_grid->setModel(model); }

void TFormArbeitnehmerVerschieben::zeigeNamen(const QString& firma, const QString& nachname) {
    m_firma->setText(firma);
    m_nachname->setText(nachname);
}

QLabel* TFormArbeitnehmerVerschieben::erklaerung(const QString& text, const QString& objectName) {
    QLabel* l = beschriftung(text, objectName);
    l->setWordWrap(true);
    l->setContentsMargins(16, 0, 0, 6);
    return l;
}

}  // namespace shell

/*
 * Builds the dialog with the two journal mode choices and carries them out. Both choice buttons
 * lead to schalte, which asks m_ordner for the folder, lets SetzeJournalmodus do the switching and
 * shows the messages it returns. The dialog keeps no record of the mode, so it does not show which
 * one is in force.
 */
#include "tools/milvane/ui/tform2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools::milvane {

namespace {

// Makes a label that breaks long text at the dialog's width. The font is copied, changed and set
// again because QWidget::font() gives only a read-only reference.
QLabel* text(const char* name, const QString& inhalt, bool fett, QWidget* parent) {
    auto* l = new QLabel(inhalt, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    if (fett) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* knopf(const char* name, const QString& inhalt, QWidget* parent) {
    auto* b = new QPushButton(inhalt, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// dialogs is held by reference and must outlive this dialog; ordner is kept as a function and not
// called here.
TForm2::TForm2(core::Dialogs& dialogs, std::function<QString()> ordner, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_ordner(std::move(ordner)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Datenbank Einstellungen"));
    resize(627, 370);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text("Label1",
                           QStringLiteral("Diese Einstellung sollte nur geändert werden, falls die Datenbank auffällig "
                                          "langsam ist."),
                           true, this));
    layout->addWidget(text("Label2", QStringLiteral("Zido und Elster müssen im Hintergrund geschlossen sein."), true, this));
    layout->addSpacing(16);
    layout->addWidget(text("Label19",
                           QStringLiteral("Höchste Datensicherheit, jedoch langsamste Transaktionen, bei "
                                          "Netzwerklaufwerken aber Pflicht!"),
                           false, this));
    auto* sicher = knopf("Button6", QStringLiteral("Setze höchste Datensicherheit"), this);
    layout->addWidget(sicher);
    layout->addSpacing(16);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(text("Label20", QStringLiteral("Weniger Datensicherheit, jedoch schnellste Transaktionen."), false, this));
    zeile->addWidget(text("Label35", QStringLiteral("Funktioniert nicht bei Netzwerklaufwerken!"), false, this));
    layout->addLayout(zeile);
    auto* schnell = knopf("Button7", QStringLiteral("Setze weniger Datensicherheit"), this);
    layout->addWidget(schnell);
    layout->addStretch();
    auto* ok = knopf("Button1", QStringLiteral("Ok"), this);
    layout->addWidget(ok);
    connect(sicher, &QPushButton::clicked, this, &TForm2::Button6Click);
    connect(schnell, &QPushButton::clicked, this, &TForm2::Button7Click);
    connect(ok, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::Button6Click() { schalte(Journalmodus::Delete); }
void TForm2::Button7Click() { schalte(Journalmodus::Wal); }
void TForm2::Button1Click() { accept(); }

void TForm2::schalte(Journalmodus modus) {
    // The loop runs over a member of a temporary result. Binding directly to that member keeps the
    // whole Umschaltung alive until the loop ends; a getter function in its place would not
    // promise this. The field gesetzt is not needed here, since the last message already tells the
    // outcome.
    for (const QString& meldung : SetzeJournalmodus(m_ordner(), modus).meldungen)
        m_dialogs.information(meldung, QStringLiteral("Milvane"));
}

}  // namespace tools::milvane

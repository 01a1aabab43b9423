#include "shell/ui/feldsuchknoepfe.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "shell/feldsuche.h"
#include "shell/modalergebnis.h"
#include "shell/ui/tformsuchen.h"

namespace shell {

namespace {

// The row layout that holds `w` directly, searched through the nested layouts of its parent.
QBoxLayout* zeileVon(QLayout* layout, QWidget* w) {
    if (!layout) return nullptr;
    if (layout->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* innen = zeileVon(layout->itemAt(i)->layout(), w)) return innen;
    return nullptr;
}

// The first row of the grid's column whose text is `text`; the grid moves there.
void sucheImGrid(QAbstractItemView* grid, const QString& text) {
    const QAbstractItemModel* model = grid->model();
    const int spalte = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, spalte).data(Qt::DisplayRole).toString() == text) {
            grid->setCurrentIndex(model->index(r, spalte));
            grid->scrollTo(model->index(r, spalte));
            return;
        }
}

}  // namespace

QToolButton* LegeSuchknopf(QWidget* nachbar, const char* name) {
    if (!nachbar || !nachbar->parentWidget()) return nullptr;
    QBoxLayout* zeile = zeileVon(nachbar->parentWidget()->layout(), nachbar);
    if (!zeile) return nullptr;
    auto* knopf = new QToolButton(nachbar->parentWidget());
    knopf->setObjectName(QLatin1String(name));
    knopf->setText(QStringLiteral("suchen"));
    knopf->setToolTip(QStringLiteral("suchen"));
    // The field the user was in keeps the focus: it names what is searched.
    knopf->setFocusPolicy(Qt::NoFocus);
    zeile->insertWidget(zeile->indexOf(nachbar) + 1, knopf);
    return knopf;
}

QString SpalteAusFeldname(const QString& objectName) {
    for (const char* vorsilbe : {"DBEdit", "DBCheckBox", "DBComboBox", "DBDateEdit", "DBMemo"}) {
        const QLatin1String v(vorsilbe);
        if (objectName.startsWith(v) && objectName.size() > v.size()) {
            const QString spalte = objectName.mid(v.size());
            // Numbered controls ("DBEdit111") carry no column name.
            if (!spalte.at(0).isDigit()) return spalte;
        }
    }
    return {};
}

void Feldsuche(TFormSuchen& dialog, core::Dialogs& dialogs, QWidget* fokus, const Feldsuchziel& ziel) {
    if (dialog.exec() != mrOk) return;
    const QString text = dialog.SuchenText()->text();
    const bool aufDerSeite = fokus && ziel.seite && ziel.seite->isAncestorOf(fokus);
    if (aufDerSeite)
        if (auto* grid = qobject_cast<QAbstractItemView*>(fokus); grid && grid->model()) {
            sucheImGrid(grid, text);
            return;
        }
    // The inner editor of a date or choice field stands for the field.
    QString spalte;
    for (QWidget* w = fokus; aufDerSeite && w && w != ziel.seite && spalte.isEmpty(); w = w->parentWidget())
        if (ziel.datenfeld) spalte = ziel.datenfeld(w);
    if (spalte.isEmpty()) {
        dialogs.error(FeldnameFehlertext(fokus ? fokus->objectName() : QString()));
        return;
    }
    if (ziel.suche) ziel.suche(spalte, text);
}

}  // namespace shell

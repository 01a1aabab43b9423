#pragma once
// The pages of "Lohnkonto" highlight their own tab while they are shown and
// clear it when hidden; the colour is the page's highlight colour.

#include <QObject>
#include <QStringList>

class QTabWidget;
class QWidget;

namespace documents {

// Colours (or clears) the tab of `seite` in the nearest page control that holds it.
void HebeReiterHervor(QWidget* seite, bool an);

// Watches the named pages of `reiter` (missing names are skipped): shown, the
// page's tab is highlighted; hidden, it is cleared. The page shown now gets it at once.
class ReiterHervorhebung : public QObject {
public:
    ReiterHervorhebung(QTabWidget* reiter, const QStringList& seiten);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace documents

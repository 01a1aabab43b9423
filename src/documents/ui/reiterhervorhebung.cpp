#include "documents/ui/reiterhervorhebung.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace documents {

void HebeReiterHervor(QWidget* seite, bool an) {
    for (QWidget* w = seite->parentWidget(); w; w = w->parentWidget())
        if (auto* reiter = qobject_cast<QTabWidget*>(w)) {
            const int i = reiter->indexOf(seite);
            if (i >= 0) reiter->tabBar()->setTabTextColor(i, an ? seite->palette().color(QPalette::Highlight) : QColor());
            return;
        }
}

ReiterHervorhebung::ReiterHervorhebung(QTabWidget* reiter, const QStringList& seiten) : QObject(reiter) {
    for (const QString& name : seiten)
        for (int i = 0; i < reiter->count(); ++i)
            if (QWidget* seite = reiter->widget(i); seite->objectName() == name) {
                seite->installEventFilter(this);
                HebeReiterHervor(seite, seite->isVisible());
            }
}

bool ReiterHervorhebung::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        HebeReiterHervor(static_cast<QWidget*>(watched), event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

}  // namespace documents

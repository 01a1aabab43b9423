#include "masterdata/ui/lohnartseiten.h"

#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "masterdata/ui/formhelfer.h"
#include "masterdata/ui/personallohnarten.h"
#include "masterdata/ui/weiteredaten.h"

namespace masterdata {

void LegeLohnartSeitenAn(session::Session& session, QTabWidget* haupt) {
    if (!haupt) return;
    if (auto* weitere = haupt->findChild<QWidget*>(QStringLiteral("TabSheetWeitereDaten"))) new WeitereDatenSeite(session, weitere);
    auto* personal = haupt->findChild<QWidget*>(QStringLiteral("TabSheetPersonal"));
    auto* seiten = personal ? personal->findChild<QTabWidget*>(QStringLiteral("PageControl2")) : nullptr;
    if (!seiten) return;
    auto* reiter = new QWidget(seiten);
    reiter->setObjectName(QStringLiteral("TabSheetPersonalLohnarten"));
    // The page shares the height of the employee tab with the fields above it.
    QWidget* innen = ui::scrollbarerInhalt(reiter, "ScrollBoxPersonalLohnarten");
    seiten->addTab(reiter, QStringLiteral("Lohnarten"));
    auto* seite = new PersonalLohnartenSeite(session, innen);
    auto zeigen = [seiten, reiter, seite, haupt, personal] {
        if (seiten->currentWidget() == reiter && haupt->currentWidget() == personal) seite->Personal_Lohnarten_Akt();
    };
    QObject::connect(seiten, &QTabWidget::currentChanged, reiter, zeigen);
    QObject::connect(haupt, &QTabWidget::currentChanged, reiter, zeigen);
    // The fields above and this page share the tab's height by a splitter: when
    // the page is shown with less than its least height, the splitter gives it
    // that height, as far as the fields' minimum leaves it. After the layout of
    // the shown page, so that the splitter has its real height.
    if (auto* teiler = personal->findChild<QSplitter*>(QStringLiteral("SplitterPersonal"))) {
        auto platz = [teiler, seiten, reiter, innen, haupt, personal] {
            if (seiten->currentWidget() != reiter || haupt->currentWidget() != personal) return;
            QTimer::singleShot(0, reiter, [teiler, seiten, innen] {
                if (!teiler->isVisible() || teiler->count() < 2 || teiler->indexOf(seiten) != 1) return;
                const QList<int> hoehen = teiler->sizes();
                const int wunsch = seiten->tabBar()->sizeHint().height() + innen->minimumSizeHint().height() + 8;
                if (hoehen[1] >= wunsch) return;
                const int gesamt = hoehen[0] + hoehen[1];
                const int oben = std::max(teiler->widget(0)->minimumSizeHint().height(), gesamt - wunsch);
                teiler->setSizes({oben, gesamt - oben});
            });
        };
        QObject::connect(seiten, &QTabWidget::currentChanged, reiter, platz);
        QObject::connect(haupt, &QTabWidget::currentChanged, reiter, platz);
    }
}

}  // namespace masterdata

#include "masterdata/ui/lohnartseiten.h"

#include <QVBoxLayout>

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
}

}  // namespace masterdata

#pragma once
// Where the wage-type pages attach to the main window: the page "Weitere Daten"
// (TabSheetWeitereDaten) and the employee page's tab "Lohnarten" on PageControl2.

#include <QTabWidget>

#include "session/session.h"

namespace masterdata {

class WeitereDatenSeite;

// Adds the tab TabSheetPersonalLohnarten "Lohnarten" to PageControl2 of
// TabSheetPersonal (when the employee page has it); the employee's list is
// reloaded whenever that tab is shown.
void LegeLohnartSeitenAn(session::Session& session, QTabWidget* pageControlHaupt);

// Fills TabSheetWeitereDaten of pageControlHaupt; null when it has no such page.
WeitereDatenSeite* LegeWeitereDatenAn(session::Session& session, QTabWidget* pageControlHaupt);

}  // namespace masterdata

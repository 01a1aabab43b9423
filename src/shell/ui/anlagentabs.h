#pragma once
// The document tabs of the main window: "Anlagen" and "Protokoll der
// Datenverarbeitungsvorgänge" of the company, "Anlagen Lohnkonto" of the
// employee, and the files dropped on the window while one of the document
// grids (company, employee, children) has the focus.

#include <functional>

#include "documents/berichtsrahmen.h"

namespace shell {

class HauptlistenAnsicht;
class TForm_Hauptformular_QZ_ZUND;

using BerichtsLauf = std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)>;

void baueAnlagentabs(TForm_Hauptformular_QZ_ZUND& fenster, HauptlistenAnsicht& listen, BerichtsLauf lauf);

}  // namespace shell

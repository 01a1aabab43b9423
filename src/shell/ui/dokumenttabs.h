#pragma once
// The document services on the main window: the employee's tabs "Cloud",
// "KI" and "Formulare", the company's tab "Ki", the page "Zeiten und Kug"
// under "Lohnkonto", the help and web links of the menus, the start page and
// the information buttons of the pages, the reference-letter
// hand-over and the contact entries of the lists' context menus.

#include "shell/ui/anlagentabs.h"

namespace shell {

class Hauptmenue;

void baueDokumenttabs(TForm_Hauptformular_QZ_ZUND& fenster, HauptlistenAnsicht& listen, Hauptmenue& menue,
                      BerichtsLauf lauf);

// The information buttons of the pages inside `bereich`, for a page built
// after baueDokumenttabs (see TForm_Hauptformular_QZ_ZUND::baueBeiBedarf).
void LegeSeitenverweiseAn(TForm_Hauptformular_QZ_ZUND& fenster, QWidget* bereich);

// "Fragen und Antworten" (label, "suchen" and the menu entries): the maker's
// FAQ page searching for the start page's text EditTextsuchen.
void Label52Click(TForm_Hauptformular_QZ_ZUND& fenster);

// "&Arbeitszeugnis": daten.txt into the working folder, then the outside
// reference-letter program from the program folder when it is installed.
// A failed write ends with its message before anything is started.
void Arbeitszeugnis1Click(session::Session& s, platform::UrlOpener& opener);

}  // namespace shell

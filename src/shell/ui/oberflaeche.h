#pragma once
// Puts the lists, the period dialog, the overview panel, the payroll month's
// controls, the appointments tab and the menus with the tool bar onto a
// created main window. BaueOberflaeche calls the areas in order; each area is
// wired in its own file of shell/ui (declared in verdrahtung.h):
//   verdrahtung_rahmen.cpp        lists, period dialog, overview, payroll month, main menu, the lists' start
//   verdrahtung_stammdaten.cpp    companies, funds, employees, wage types, global data, appointments, events
//   verdrahtung_werkzeuge.cpp     updaters, eTIN, backup, restore, settings, SQL console, password
//   verdrahtung_abrechnung.cpp    the payroll page and its menu
//   verdrahtung_auswertungen.cpp  evaluations of "Lohnkonto", print menu, One&Step, payments
//   verdrahtung_elster.cpp        wage-tax return, ELStAM module, ELSTER protocols
//   verdrahtung_meldungen.cpp     contribution statements, notices, wage-tax certificate
//   verdrahtung_zeiterfassung.cpp online time recording, ID and access cards
//   anlagentabs.cpp, dokumenttabs.cpp  attachments, cloud, forms, help links, contacts
//   feldsuchseiten.cpp            the "suchen" buttons of the data pages
// What several areas share is in verdrahtung_gemeinsam.h.

#include <memory>

namespace shell {

class TForm_Hauptformular_QZ_ZUND;
class HauptlistenAnsicht;
class Hauptmenue;
class TFormDlgAbrechnungsZeitraum;
class MonatsAnzeige;

class TFormBackup;
}  // namespace shell
namespace masterdata::ui {
class FirmenSeite;
class KassenSeite;
}  // namespace masterdata::ui
namespace shell {

struct Oberflaeche {
    HauptlistenAnsicht* listen = nullptr;
    TFormDlgAbrechnungsZeitraum* zeitraum = nullptr;
    Hauptmenue* menue = nullptr;
    TFormBackup* backup = nullptr;  // "Interne Datensicherung...", one for the run
    MonatsAnzeige* monat = nullptr;  // the payroll month's groups on the company and payroll pages
    masterdata::ui::FirmenSeite* firmen = nullptr;  // "MandantIn" and "Umlagesätze zuordnen" of "Firma"
    masterdata::ui::KassenSeite* kassen = nullptr;  // the page "Krankenkasse"
};

// The widgets belong to the window; the returned pointers stay valid while it lives.
Oberflaeche BaueOberflaeche(TForm_Hauptformular_QZ_ZUND& fenster);

}  // namespace shell

#pragma once
// The main window's wiring by area, in the order BaueOberflaeche calls it.
// Each area puts its pages, menu commands and buttons onto the window and
// reads and fills the values that later areas use (Verdrahtung).

#include <functional>
#include <memory>

#include "shell/ui/oberflaeche.h"

namespace documents {
struct Berichtsschalter;
}

namespace shell {

class Umgebungen;

struct Verdrahtung {
    Oberflaeche o;
    // The programs and facts the menus start and show (VerdrahteHauptmenue).
    Umgebungen* umgebungen = nullptr;
    // The company the sub-pages show (-1: none yet).
    std::shared_ptr<qint64> firmaGezeigt;
    // The payout list, the employees without a payroll and the GKV month list
    // of the evaluations, offered on the payroll page before they are built.
    std::shared_ptr<std::function<void()>> auszahlungsliste, ohneAbrechnung, gkvMonatsliste;
    std::function<void()> sqlKonsole;  // the SQL console
    std::function<void()> fibuExport;  // the accounting export after its dialog
    // The switches by which batch runs steer the report handlers, one set for the window.
    std::shared_ptr<documents::Berichtsschalter> berichtsschalter;
};

// verdrahtung_rahmen.cpp: the lists, the payroll-period dialog, the overview
// panel with the payroll month; the main menu; the lists' start.
void VerdrahteRahmen(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteHauptmenue(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteStart(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_stammdaten.cpp: companies, funds, employees, wage types, the
// global data, appointments and events; their menu commands.
void VerdrahteStammdaten(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteStammdatenMenues(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahtePersonalKontextmenue(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteWeitereDaten(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_werkzeuge.cpp: the start page's updaters, eTIN, backup,
// restore, settings, SQL console and password; "Prüfen ob Updates".
void VerdrahteWerkzeuge(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteUpdatePruefen(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_abrechnung.cpp: the payroll page and its menu commands.
void VerdrahteAbrechnung(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_zeiterfassung.cpp: the online time recording, the ID card and the time-recording file.
void VerdrahteOnlinezeit(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_auswertungen.cpp: the evaluations of "Lohnkonto" with the print
// menu and One&Step; the payments page; the highlighted tabs of "Lohnkonto".
void VerdrahteAuswertungen(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteZahlungen(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteLohnkontoReiter(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_elster.cpp: the wage-tax return, the ELStAM module and the ELSTER protocols.
void VerdrahteElster(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

// verdrahtung_meldungen.cpp: the contribution statements, the notices with the
// wage-tax certificate on "Lohnkonto"; the insurers' portal.
void VerdrahteMeldungen(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);
void VerdrahteMeldeportal(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v);

}  // namespace shell

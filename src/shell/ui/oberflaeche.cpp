#include "shell/ui/oberflaeche.h"

#include "shell/ui/anlagentabs.h"
#include "shell/ui/dokumenttabs.h"
#include "shell/ui/feldsuchknoepfe.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/verdrahtung.h"
#include "shell/ui/verdrahtung_gemeinsam.h"

namespace shell {

// The order is the order of what is made and connected: a later area finds
// the pages, menu entries and list hooks of the earlier ones.
Oberflaeche BaueOberflaeche(TForm_Hauptformular_QZ_ZUND& fenster) {
    session::Session& session = fenster.sitzung();
    Verdrahtung v;
    Oberflaeche& o = v.o;
    // Frame: the lists, the payroll-period dialog, the overview panel, the payroll month.
    VerdrahteRahmen(fenster, v);
    // Master data: list places, employee, company, fund and global pages, appointments, events, wage types.
    VerdrahteStammdaten(fenster, v);
    // The main menu, with the programs and facts its entries start and show.
    VerdrahteHauptmenue(fenster, v);
    // Tools and settings: updaters, eTIN, backup, restore, settings, SQL console, password.
    VerdrahteWerkzeuge(fenster, v);
    // Payroll: the payroll page and the payroll menu.
    VerdrahteAbrechnung(fenster, v);
    // Master data: the menu commands of companies, employees, funds and their sheets.
    VerdrahteStammdatenMenues(fenster, v);
    // Reports: the evaluations of "Lohnkonto", the print menu and One&Step.
    VerdrahteAuswertungen(fenster, v);
    // ELSTER and ELStAM: the wage-tax return, the ELStAM module, the protocols.
    VerdrahteElster(fenster, v);
    // Notices and contribution statements, with the wage-tax certificate.
    VerdrahteMeldungen(fenster, v);
    // Payments: the page "Überweisungen" and the accounting export.
    VerdrahteZahlungen(fenster, v);
    const auto& berichtsschalter = v.berichtsschalter;
    // The attachment tabs of company and employee, the register and the dropped files.
    baueAnlagentabs(fenster, *o.listen, berichtsLauf(fenster, session, berichtsschalter));
    // Cloud, writing assistant, forms, help links and the lists' contact entries.
    baueDokumenttabs(fenster, *o.listen, *o.menue, berichtsLauf(fenster, session, berichtsschalter));
    // Tools: "Prüfen ob Updates verfügbar sind", a label of the documents' start page.
    VerdrahteUpdatePruefen(fenster, v);
    // Master data: the employee list's popup, after the documents' contact entries.
    VerdrahtePersonalKontextmenue(fenster, v);
    // Notices: the insurers' portal, over the documents' web link of the entry.
    VerdrahteMeldeportal(fenster, v);
    // Frame: the lists start; the pages still empty say so.
    VerdrahteStart(fenster, v);
    // Working times: the online time recording.
    VerdrahteOnlinezeit(fenster, v);
    // Reports: the highlighted tabs of "Lohnkonto", once all its pages are there.
    VerdrahteLohnkontoReiter(fenster, v);
    // Master data: "Weitere Daten", built at its first use.
    VerdrahteWeitereDaten(fenster, v);
    // The "suchen" buttons of the data pages, once all pages are built.
    BaueFeldsuche(fenster, o);
    return o;
}

}  // namespace shell

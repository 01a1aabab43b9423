#pragma once
// What several areas of the main window's wiring share: the places of the
// list grids, the report runs with the window's outputs, the commands of the
// main menu for the buttons of the pages, and the settings' web addresses.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "documents/berichtsrahmen.h"
#include "elstam/ui/elstamstart.h"
#include "platform/report/report.h"
#include "reporting/svmeldung.h"
#include "shell/companion.h"
#include "shell/info.h"

class QLayout;
class QWidget;

namespace session {
class Session;
}

namespace shell {

class HauptlistenAnsicht;
class TForm_Hauptformular_QZ_ZUND;
class TFormDlgAbrechnungsZeitraum;

// "Elster Modul:  ELStAM Posteingang / Postausgang...", which the buttons of
// the company, employee and payroll-account pages run too.
constexpr char kElstamModulEintrag[] = "ElsterModulELStAMPosteingangPostausgang1";

// The insurers' reporting portal.
constexpr core::IniKey kSvMeldeportal{"ZIDO", "SvMeldeportal", core::IniForm::Text, "https://www.sv-meldeportal.de"};

// What the menus work on for the whole run; it lives with the window.
class Umgebungen : public QObject {
public:
    Umgebungen(QObject* parent, ProgrammUmgebung programme) : QObject(parent), programme(std::move(programme)) {}
    ProgrammUmgebung programme;
    InfoQuellen info;
};

// The layout of `w`, a column made when it has none.
QLayout* layoutVon(QWidget* w);

// A list grid goes into the sized panel of its page.
void lege(QWidget* fenster, HauptlistenAnsicht& listen, const char* grid, const char* panel);

// Runs a report handler with the window's outputs, the settings of the frame
// and the switches the report handlers share; the current employee and the
// working folder are restored afterwards.
std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)> berichtsLauf(
    TForm_Hauptformular_QZ_ZUND& fenster, session::Session& session, std::shared_ptr<documents::Berichtsschalter> schalter);

// Applies the payroll-period dialog (its period becomes the main window's) and
// returns that period; the runs call it at each start.
std::function<std::pair<QDate, QDate>()> angewandterZeitraum(TFormDlgAbrechnungsZeitraum* zeitraum);

// A prepared report put out as the user set it: the designer while the main
// window's "BerichtDesigner" is ticked, else printed at once ("SofortAusdrucken")
// or shown as preview.
platform::Result GibBerichtAus(TForm_Hauptformular_QZ_ZUND& fenster, platform::report::Report& bericht);

// How the social-insurance text notices reach the user: the file opened with
// its program, printed on the default printer, and as PDF into the program's
// pdf folder with the settings' passwords.
reporting::Meldungsumgebung Meldungsausgabe(TForm_Hauptformular_QZ_ZUND& fenster);

// A folder of the program folder in the file manager (made when it is not
// there yet); the current folder is the program folder again afterwards.
void oeffneProgrammUnterordner(TForm_Hauptformular_QZ_ZUND& fenster, const QString& name);

// The command of a main-menu entry, for the buttons of the pages that run it too.
std::function<void()> menueBefehl(TForm_Hauptformular_QZ_ZUND& fenster, const char* eintrag);

// The shared memo editor on a copy of the text: the changed text after OK.
std::function<std::optional<QString>(const QString&)> memoDialog(TForm_Hauptformular_QZ_ZUND& fenster);

// "jetzt suchen" on the company and employee pages: the accident-insurance
// tool, brought to the front when it runs.
std::function<void()> ruvezadezidirStarter(session::Session& s);

// "einfügen": lines 2 and 4 of the tool's hand-over file in the program folder;
// a short file is told and changes nothing.
std::function<std::optional<std::pair<QString, QString>>(const QString&)> uebergabeLeser(session::Session& s);

// The ELStAM messages' context: "Testfall" of the start page and the key-file program.
elstam::ui::MeldungsUmgebung elstamMeldungsUmgebung(TForm_Hauptformular_QZ_ZUND& fenster);

// The grid export wizard for a list as its page shows it: the header line, the
// column titles and the rows' texts as they stand, and the proposed file.
std::function<void(const QString&, const QStringList&, const std::vector<QStringList>&, const QString&)> gridExport(
    session::Session& session, std::function<QWidget*()> eltern);

}  // namespace shell

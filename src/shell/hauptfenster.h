#pragma once
// What the main window's own events compute, apart from the window: the
// picture rectangle of the ID card, the height of the payroll page's inner
// page control, the print options read when the window is shown, the backup
// folder, and "&Aktuelle Änderungen".

#include <QRect>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <variant>

#include "shell/shellhelfer.h"

namespace shell {

// Where the ID-card bitmap is drawn in the paint box: from the top-left corner,
// scaled by s / divisor with s the smaller side of the box and the divisor the
// bitmap's width when the box is taller than wide, else its height; both sides
// cut to whole pixels. The rectangle may stick out of the box (the box clips).
// Empty for a bitmap without pixels or an empty box.
QRect AusweisBildRechteck(const QSize& paintBox, const QSize& bild);

// PageControll on the payroll page: the client height minus 190, never below 0.
int PageControllHoehe(int clientHoehe);

// The employee-list menu entry that Datei_Ini.AustrittArbeitnehmerLevel checks:
// 1 AlleohneAustrittsdatum1, 2 AllemitundohneAustrittsdatum1,
// 3 AllenurmitAustrittsdatum1; empty for any other value.
QString AustrittMenueEintrag(int level);

// The first row of Datei_Ini, as far as showing the window needs it.
struct Druckoptionen {
    int AustrittArbeitnehmerLevel = 2;
    bool SofortAusdrucken = false;
    bool EreignisAbfragen = true;
};
// The first row of Datei_Ini; an empty table first gets the default row
// (AustrittArbeitnehmerLevel 2, SofortAusdrucken false, EreignisAbfragen true,
// …). `nurLesen`: a read-only run inserts nothing and works with the defaults.
// Failure: the text the user sees before the program ends — "Fehler: " and the
// database's message, or kInitialisierungsfehler when the row cannot be read
// back after the insert.
inline const QString kInitialisierungsfehler = QStringLiteral(
    "Initialisierungsfehler. Ggf. ist der Zido Ordner Schreibgeschützt, oder es gibt zu wenig Rechte auf den Ordner "
    "zuzugreifen.");
struct DruckoptionenFehler {
    QString text;
    bool datenbank;  // true: shown as an error "Fehler: …"; false: the warning kInitialisierungsfehler
};
std::variant<Druckoptionen, DruckoptionenFehler> LeseDruckoptionen(QSqlDatabase db, bool nurLesen);

// The employee-list choice stored in the first row of Datei_Ini, read only
// (no row is added); none when there is no row or no level 1 to 3.
std::optional<int> LeseAustrittArbeitnehmerLevel(QSqlDatabase db);

// Stores the employee-list choice (1 to 3, see AustrittMenueEintrag) in the
// first row of Datei_Ini; false when it could not be written.
bool SpeichereAustrittArbeitnehmerLevel(QSqlDatabase db, int level);

// Datei_Margin.backuppfad of its first row; empty when unset or unreadable.
QString LeseBackuppfad(QSqlDatabase db);

// "&Aktuelle Änderungen": history.txt of the program folder to the desktop's
// viewer for text documents (never a program). False after the warning
// "Konnte die Datei history.txt nicht öffnen.".
bool ZeigeAktuelleAenderungen(const ShellUmgebung& umgebung);

}  // namespace shell

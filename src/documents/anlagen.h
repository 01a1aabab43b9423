#pragma once
// The documents kept with the payroll records: company attachments (table
// anlagen_mandant), employee attachments (anlagen) and the proof document of a
// child (kinder.URL), added through the dialog or dropped on the main window.
//
// With a folder set in the settings (Datei_Margin.formularebackuppfad) a file is
// copied there under a name of its own: its file name made safe for a file
// name, with " (2)", " (3)" … when that name is taken, so two files of the same
// name never meet. A row names the checked copy; when the copy fails it names
// the original file and the user is told. A file that does not exist is never
// stored.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class Dialogs;
}
namespace platform {
class UrlOpener;
}

namespace documents {

struct Berichtsumgebung;

struct AnlagenAblage {
    QString url;          // what the row names
    bool kopiert = false; // a checked copy lies in the folder
    QString fehler;       // the failure text; empty after a copy or without a folder
};

// The copy rule. Only the file-name part of pfad is used below the folder.
AnlagenAblage LegeAnlageAb(const QString& pfad, const QString& ordner);

// The folder of the settings; empty when not set or unreadable.
QString Anlagenordner(QSqlDatabase db);

enum class AnlagenArt { Mandant, Personal };

struct AnlageEingabe {
    QString pfad;
    QString bezeichnung;
    QDate datum;
};

struct [[nodiscard]] AnlagenErgebnis {
    bool gespeichert = false;
    QStringList meldungen;  // for the user, in order
};

// "Anlage hinzufügen": a new row of the company (personal unused) or of the
// employee. With a folder set the outcome of the copy is told.
AnlagenErgebnis FuegeAnlageHinzu(QSqlDatabase db, AnlagenArt art, qint64 mandant, qint64 personal,
                                 const AnlageEingabe& eingabe, const QString& ordner);

// A file dropped on the window, by the drop target ("Mandant", "Personal",
// "Kinder"); only the first of the files is taken. The row's date is the
// file's creation date (its last change where the file system keeps none), its
// description the file name. "Kinder" sets the document of the selected child
// (rowid kindRowid) and nothing else of it.
AnlagenErgebnis LegeAbgelegteDateiAb(QSqlDatabase db, const QString& dropZiel, const QStringList& dateien,
                                     qint64 mandant, qint64 personal, std::optional<qint64> kindRowid,
                                     const QString& ordner);

// "Datei zur Bemerkung hinzufügen": the file (by the copy rule, with its
// message) into the employee's wage-type row `rowid`, and the dialog's text as
// its note when the text is not empty; the date is not used. Nothing without
// such a row of the employee.
AnlagenErgebnis HaengeDateiAnLohnart(QSqlDatabase db, qint64 rowid, qint64 mandant, qint64 personal,
                                     const AnlageEingabe& eingabe, const QString& ordner);

// "Eintrag löschen": removes the row `rowid` of the company's (art Mandant) or
// the employee's list, never its file. A row of another company or employee
// is not touched. True when one row went.
bool LoescheAnlage(QSqlDatabase db, AnlagenArt art, qint64 rowid, qint64 mandant, qint64 personal);

// The first step of the employee list's "Aktualisieren": every certificate of
// the employee in xmlfiles (xml database) whose picture file `bild` exists
// becomes an attachment "Bild Datei Lohnsteuerbescheinigung" dated with the
// file's last change, unless a row for that file is there already. The texts
// of database errors ("Fehler: " + text) come back; the others go on.
QStringList UebernimmBescheinigungsbilder(QSqlDatabase lohn, QSqlDatabase xml, qint64 mandant, qint64 personal);

// Opens a row's file with the desktop: nothing for an empty address; a file
// that cannot be opened or is refused says so.
void OeffneAnlage(const QString& url, platform::UrlOpener& opener, core::Dialogs& dialogs);

// "Anlage öffnen" of the children list: the child's proof document as
// OeffneAnlage does, but with a folder set in the settings only a file inside
// that folder (links resolved); a path leading elsewhere is named and not opened.
void OeffneKindAnlage(const QString& url, const QString& ordner, platform::UrlOpener& opener, core::Dialogs& dialogs);

// "In die Cloud kopieren": with the cloud switch on, the file goes into the
// employee's cloud folder under its file name; a file of that name there is
// kept as it is and the user told. Only a checked copy is noted in "Letzte
// Aktionen" and announced to the employee by the info mail.
void LegeAnlageInCloudAb(Berichtsumgebung& u, qint64 mandant, qint64 personal, const QString& url);

}  // namespace documents

#pragma once
// The program's help: German HTML pages in the folder html/ beside the
// programs. A help context (a number that a window, a page, a button or a
// question names) or the object name of a window or page leads through one
// table to a page and an anchor. The pages are shown in one help window of
// the program; tests put a recorder in its place.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QAbstractButton;
class QApplication;
class QObject;
class QWidget;

namespace platform {

// The property a widget carries with its help context (an int).
inline constexpr const char* kHilfeKontext = "helpContext";

struct HilfeEintrag {
    int kontext = 0;           // 0: found by objekt only
    const char* objekt = "";   // object name of a window or page, or empty;
                               // "<window>/<page>" where two windows name a page alike
    const char* seite = "";    // file in html/
    const char* anker = "";    // id of the section on the page, or empty
};

// Every context and every window or page with a page of its own.
const std::vector<HilfeEintrag>& hilfeTabelle();
std::optional<HilfeEintrag> hilfeFuerKontext(int kontext);
std::optional<HilfeEintrag> hilfeFuerObjekt(const QString& objektName);

// The contents page; the help menus open it.
inline constexpr const char* kInhaltsseite = "inhalt.html";

// What shows a page. The program's one is the help window.
class HilfeAnzeige {
public:
    virtual ~HilfeAnzeige() = default;
    // datei: the page's full path; anker: empty for the top of the page.
    virtual void zeige(const QString& datei, const QString& anker) = 0;
    // The page is not there; said once per path.
    virtual void fehlt(const QString& datei) = 0;
};

// The folder of the pages, set at the start: <program folder>/html.
void setzeHilfeordner(const QString& ordner);
QString hilfeordner();
// The page F1 opens where the table names nothing; the contents page unless a
// companion program sets its own.
void setzeHilfeStartseite(const QString& seite);
// nullptr puts the help window back.
void setzeHilfeAnzeige(HilfeAnzeige* anzeige);

// Opens the page of the context; an unknown context opens the contents page.
void zeigeHilfe(int kontext);
// Opens the page (a file name in html/) at the anchor.
void zeigeHilfeSeite(const QString& seite, const QString& anker = {});
// The help of what is at widget: the first of it and its parents that has a
// help context or an object name of the table; else the start page.
void zeigeHilfeZu(const QWidget* widget);
// The entry zeigeHilfeZu would open for widget, or none for the contents page.
std::optional<HilfeEintrag> hilfeZu(const QWidget* widget);

// F1 anywhere in the application opens the help of the widget that has the
// focus. Installing twice does nothing more.
void installiereHilfetaste(QApplication& app);

// A program's start: the pages in <program folder>/html, the start page of F1
// (empty: the contents) and F1 installed.
void richteHilfeEin(QApplication& app, const QString& programmordner, const QString& startseite = {});

// Makes knopf a help button: hint "Hilfe öffnen", a click opens the page of
// kontext, and so does F1 on it.
void verbindeHilfe(QAbstractButton* knopf, int kontext);
// A help button ("?", hint "Hilfe öffnen") that opens the page of kontext;
// F1 on it opens the same page.
QWidget* hilfeknopf(QWidget* parent, const QString& name, int kontext);

// The ids of the sections of an HTML page and the data-control names it marks.
QStringList ankerDerSeite(const QString& html);
QStringList steuerelementeDerSeite(const QString& html);

}  // namespace platform

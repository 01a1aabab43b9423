#pragma once
// The main window's menu bar, tool bar ToolBar1 and top tabs PageControlHaupt.
// Every entry exists with its caption; an entry whose function is not built is
// disabled and says "noch nicht verfügbar". The shell's own commands (tabs,
// overview panel, period dialog, closing, folders) are wired here; the main
// window and later subsystems enable the others with aktiviere().

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace platform {
class UrlOpener;
}
namespace session {
class Session;
}

namespace shell {

class Hauptlisten;
class HauptlistenAnsicht;
struct InfoQuellen;
struct ProgrammUmgebung;
class TFormDlgAbrechnungsZeitraum;

inline const QString nochNichtVerfuegbar = QStringLiteral("noch nicht verfügbar");

// One menu entry: depth in the tree (0: the menu bar), caption with "&",
// hidden or disabled at start, shortcut, and an object name when the name made
// from the caption is not the one to use.
struct MenueEintrag {
    int tiefe;
    const char* caption;
    bool versteckt = false;
    bool ausAmStart = false;
    const char* kuerzel = nullptr;
    const char* name = nullptr;
};
const std::vector<MenueEintrag>& MenueEintraege();

// The object name made from a caption: letters and digits only (umlauts are
// dropped, "&" too) and the next free number for that stem ("Datei1").
QString MenueName(const QString& caption, std::map<QString, int>& vergeben);

// The folder "Exportierte PDF Abrechnungen Ordner" opens: pdfabrechnungenbackuppfad
// of Datei_Margin (created when missing), else, and when it cannot be made, the
// program folder + "/PDF Abrechnungen".
QString PdfAbrechnungenOrdner(const session::Session& session);

// A folder before it is opened: one of the program's own is made when it is
// missing; one of the settings must be set and exist. The message says why not.
enum class OrdnerArt { Eigener, Eingestellt };
struct OrdnerPruefung {
    bool ok = false;
    QString meldung;
};
OrdnerPruefung PruefeOrdner(const QString& ordner, OrdnerArt art);

// What the builder works on; parts not given leave their entries disabled.
struct HauptmenueUmgebung {
    QMainWindow* fenster = nullptr;
    session::Session* session = nullptr;
    TFormDlgAbrechnungsZeitraum* zeitraum = nullptr;  // "Datum setzen"
    QTabWidget* PageControlHaupt = nullptr;           // tabs of BaueSeiten
    QWidget* Panel7 = nullptr;                        // the overview panel
    HauptlistenAnsicht* listen = nullptr;             // A_Akt on the payroll tab, the employee picker
    platform::UrlOpener* opener = nullptr;            // folders
    const InfoQuellen* info = nullptr;                // "Inf&o...": the information box
    ProgrammUmgebung* programme = nullptr;            // the companion programs of "&Tools"
};

class Hauptmenue : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar and ToolBar1 into the window.
    explicit Hauptmenue(const HauptmenueUmgebung& umgebung);

    // The entry or tool button action by object name; null when none.
    QAction* eintrag(const QString& objectName) const;
    QToolBar* ToolBar1() const { return m_toolBar; }
    // Enables an entry (or tool button action) and runs `befehl` on it.
    void aktiviere(const QString& objectName, std::function<void()> befehl);

    // The overview panel: width 1 is closed, 250 open.
    void UebersichtUmschalten();
    void UebersichtOeffnen();
    void UebersichtSchliessen();
    // "Datum setzen": the period dialog, not modal.
    void DatumSetzen();

    // Called after the top tab changed (also when the main window changes it).
    std::function<void()> TabSheetKrankenkasseEnter;

private:
    void baueMenue();
    void baueWerkzeuge();
    void behalteKuerzel(QAction* aktion);
    void verdrahte();
    // Opens the folder after PruefeOrdner when `art` is given; then back to the program folder.
    void oeffneOrdner(const QString& ordner, bool meldeFehler, std::optional<OrdnerArt> art = std::nullopt);
    void zeigeTab(const QString& name);
    void nachTabwechsel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The employee chooser's first three columns for its list's width.
    void setzeUebersichtSpalten();

    HauptmenueUmgebung m_u;
    QWidget* m_uebersichtsliste = nullptr;  // the employee chooser's viewport
    std::map<QString, QAction*> m_eintraege;
    std::map<QString, QMetaObject::Connection> m_befehle;
    QToolBar* m_toolBar = nullptr;
};

// PageControlHaupt with its nine pages in order (TabSheetService "Startseite" …
// TabSheetTermine "Termine"); the current tab's caption is highlighted. The
// main window fills the pages.
QTabWidget* BaueSeiten(QWidget* parent);

}  // namespace shell

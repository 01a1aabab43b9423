#pragma once

#include <QColor>
#include <functional>
// The lists and choosers of the main window as widgets over shell::Hauptlisten.
// The main window builds one HauptlistenAnsicht and places its pieces: the two
// chooser pages of the left panel and the grids of its data pages. A click in a
// chooser moves the Session; every grid follows the list it shows.

#include <QAbstractTableModel>
#include <QObject>
#include <memory>
#include <span>

#include "shell/listen_logik.h"
#include "shell/ui/gridspalten.h"

class QTableView;
class QToolButton;
class QWidget;

namespace shell {

struct GridSpalte;
class TFormPersonalPicker;
class TFormSuchen;

// A read-only model over one Tabelle; reset when the list reloads.
class TabellenModell : public QAbstractTableModel, public ZeilenStand {
    Q_OBJECT
public:
    TabellenModell(const Tabelle& tabelle, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void neuLaden();
    // Counts the resets that brought other rows or column names than the one before.
    quint64 zeilenStand() const override { return m_stand; }
    // The font colour of a row; none: the grid's own.
    std::function<QColor(const Tabelle& tabelle, int zeile)> schriftfarbe;
    // The background and font colour of one cell; invalid ones leave the row's.
    std::function<std::pair<QColor, QColor>(const Tabelle& tabelle, int zeile, int spalte)> zellfarben;

private:
    const Tabelle& m_tabelle;
    // The rows and names of the last reset (shared with the Tabelle while it keeps them).
    QStringList m_gezeigteSpalten;
    std::vector<QVariantList> m_gezeigteZeilen;
    quint64 m_stand = 0;
};

class HauptlistenAnsicht : public QObject {
    Q_OBJECT
public:
    // The widgets are children of `parent` until the main window places them.
    HauptlistenAnsicht(session::Session& session, QWidget* parent);
    ~HauptlistenAnsicht() override;

    Hauptlisten& logik() { return m_logik; }

    // Left panel: page "Firma auswählen" (DBGrid17, BitBtn3) and page
    // "Personal auswählen" (DBGrid18 and the display buttons).
    QWidget* firmaAuswaehlen() const { return m_firmaSeite; }
    QWidget* personalAuswaehlen() const { return m_personalSeite; }
    // The company list of the page "Firma" > "Übersicht": DBGrid13 under its
    // filter buttons, with the popup "Unterdrückt Status ändern".
    QWidget* firmenUebersicht() const { return m_firmenUebersicht; }
    void Unterdrcktndern2Click();

    // The grids, by their object names: DBGrid17, DBGrid18, DBGrid22 (companies),
    // DBGrid23 (employees), DBGrid12 (funds), DBGridAbrechnungen, DBGridEreignisse,
    // DBGridPersonalLohnarten, DBGridKinder, DBGridAnlagen, DBGridAnlagenMandant,
    // DBGridProtokoll.
    QTableView* grid(const QString& objectName) const;

    // "Arbeitnehmer auswählen": QueryABC by name for the current company (a
    // failure shows its box; the picker then shows the old list) and the
    // picker window, without waiting. A click there makes that employee current.
    void Arbeitnehmerauswaehlen();
    TFormPersonalPicker* picker() const { return m_picker; }

    // The search dialog, one for the whole run (its choice stays visible after
    // the first employee search), and the employee search SpeedButton194 of the
    // employee overview.
    TFormSuchen* suchen();
    QToolButton* SpeedButton194() const { return m_suchKnopf; }
    void SpeedButton194Click();

    // The first load at start: the company chooser and, when it has a row, its click.
    void Start();

private:
    QTableView* neuesGrid(const QString& name, const Tabelle& tabelle, std::span<const GridSpalte> spalten,
                          QWidget* parent);
    QToolButton* neuerKnopf(const QString& name, const QString& text, const QString& hint, QWidget* parent);
    void zeigeAn();

    session::Session& m_session;
    Hauptlisten m_logik;
    QWidget* m_firmaSeite = nullptr;
    QWidget* m_firmenUebersicht = nullptr;
    QWidget* m_personalSeite = nullptr;
    TFormPersonalPicker* m_picker = nullptr;
    TFormSuchen* m_suchen = nullptr;
    QToolButton* m_suchKnopf = nullptr;
    TabellenModell* m_pickerModell = nullptr;
    std::vector<std::pair<QTableView*, TabellenModell*>> m_grids;
    std::vector<const Tabelle*> m_tabellen;
};

}  // namespace shell

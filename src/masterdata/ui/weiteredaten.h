#pragma once
// The main window's page "Weitere Daten": the wage-type catalogue and the
// reference tables on their own tabs, and the dialog that writes an account of
// the chart of accounts into the current wage type.

#include <QDialog>
#include <QSqlTableModel>
#include <QWidget>

#include "session/session.h"

class QTabWidget;
class QTableView;
class QButtonGroup;

namespace masterdata {

// The catalogue's model: the column "BG Stunden" on yellow, system wage types
// (90000-92999 and 99500) on yellow in bold black.
class LohnartModell : public QSqlTableModel {
    Q_OBJECT
public:
    LohnartModell(QObject* parent, QSqlDatabase db);
    QVariant data(const QModelIndex& index, int role) const override;
    qint64 nummer(int zeile) const;
};

class WeitereDatenSeite : public QWidget {
    Q_OBJECT
public:
    // Fills `seite` (TabSheetWeitereDaten).
    WeitereDatenSeite(session::Session& session, QWidget* seite);

    void RadioGroupLohnartenZeigenClick(int item);
    void LohnartLoeschen();           // the navigator's delete on TableLohnart
    bool LohnartSpeichern();          // post; TableLohnartPostError on failure
    void BitBtn7Click();              // "Konten Nr. setzen"
    void Lohnarten2Click();           // "Liste drucken": the catalogue as preview or printed at once

    LohnartModell* TableLohnart() const { return m_lohnart; }
    QTableView* DBGridPlus1() const { return m_grid; }

private:
    QWidget* referenzReiter(QTabWidget* seiten, const char* name, const char* titel, const QString& tabelle,
                            const std::vector<std::pair<QString, QString>>& spalten, bool einfuegenLoeschen,
                            const QString& ordnung = {});
    session::Session& m_session;
    LohnartModell* m_lohnart = nullptr;
    QTableView* m_grid = nullptr;
};

// TFormKontenEinfuegen "Konto auswählen und Nummer einfügen": the chart of
// accounts read-only; "Eintragen" writes the chosen account into the wage type
// and the dialog stays open for the next one.
class TFormKontenEinfuegen : public QDialog {
    Q_OBJECT
public:
    TFormKontenEinfuegen(session::Session& session, qint64 lohnartNr, QWidget* parent = nullptr);
    void Eintragen();
    QTableView* grid() const { return m_grid; }

private:
    session::Session& m_session;
    qint64 m_lohnartNr;
    QSqlTableModel* m_konten;
    QTableView* m_grid;
};

}  // namespace masterdata

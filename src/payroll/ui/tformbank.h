#pragma once
// TFormBank "Überweisungen: Finanzamt und Krankenkassen": the pending transfers
// of Datei_Bank in a grid with a record navigator, and the command that empties
// the table. Nothing can be changed in read-only mode.

#include <QDialog>

class QSqlTableModel;
class QTableView;

namespace session {
class Session;
}

namespace payroll {

// "Alle Überweisungen löschen?" and, on Ja, every row of Datei_Bank (all
// companies, all months) in one statement. False when nothing was deleted.
bool LoescheAlleUeberweisungen(session::Session& session);

class TFormBank : public QDialog {
    Q_OBJECT
public:
    explicit TFormBank(session::Session& session, QWidget* parent = nullptr);
    QTableView* grid() const { return m_grid; }

public slots:
    void ToolButton2Click();  // "Alle Überweisungen löschen"

private:
    void lade();
    session::Session& m_s;
    QSqlTableModel* m_modell;
    QTableView* m_grid;
};

}  // namespace payroll

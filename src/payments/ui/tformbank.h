#pragma once
// "Überweisungen: Finanzamt und Krankenkassen": the pending transfers of table
// Datei_Bank in a grid with a navigator, to look at, correct and empty before
// the tax-office and insurer payments are written.

#include <QDialog>

class QSqlTableModel;
class QTableView;
class QToolButton;

namespace session {
class Session;
}

namespace payments {

class TFormBank : public QDialog {
    Q_OBJECT
public:
    explicit TFormBank(session::Session& session, QWidget* parent = nullptr);

    QSqlTableModel* TableBank() const { return m_modell; }

    void FormShow();
    // Closes the table and the window.
    void ToolButton1Click();
    // "Alle Überweisungen löschen": asks, empties the table of every company and month, opens it again.
    void ToolButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    session::Session& m_session;
    QSqlTableModel* m_modell;
    QTableView* m_grid;
};

}  // namespace payments

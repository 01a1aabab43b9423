#pragma once
// The window of the company-number directory: every row of `betriebsnummer`
// in a grid, and the search by one column; hits are shown in TForm2.

#include <QDialog>
#include <QMainWindow>
#include <QSqlDatabase>

#include "core/dialogs.h"

class QComboBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

namespace tools::vorsk {

// The grid columns' German titles, in the table's column order.
void SetzeSpaltentitel(QSqlQueryModel& model);

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    QTableView* grid() const { return m_grid; }
    QSqlQueryModel* model() const { return m_model; }

private:
    QTableView* m_grid;
    QSqlQueryModel* m_model;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // db may be invalid (not found): the window opens with an empty grid.
    TForm1(QSqlDatabase db, core::Dialogs& dialogs, QWidget* parent = nullptr);

    void Button4Click();  // "suchen"
    void Edit1Click();
    void Schlieen1Click();
    TForm2* ergebnis() const { return m_form2; }

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    QSqlDatabase m_db;
    core::Dialogs& m_dialogs;
    QComboBox* m_feld;
    QLineEdit* m_text;
    QTableView* m_grid;
    QSqlQueryModel* m_model;
    TForm2* m_form2;
};

}  // namespace tools::vorsk

#pragma once
// The window of the accident-insurance tool: the carriers in one grid, the
// hazard-tariff positions of the clicked carrier in the other, the download
// and import from the menu, and the copy link that writes the hand-over files
// for the payroll program.

#include <QMainWindow>
#include <QSqlDatabase>
#include <functional>

#include "core/dialogs.h"
#include "core/settings.h"
#include "platform/http.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace tools::ruvezadezidir {

struct FensterUmgebung {
    core::Dialogs& dialogs;
    core::ZidoIni& ini;
    platform::HttpClient& http;
    QString arbeitsOrdner;  // the downloads and the hand-over files
    std::function<bool()> lohnprogrammLaeuft = [] { return false; };
    std::function<void()> lohnprogrammNachVorne = [] {};
    // Asks the payroll program to close through its ordinary close handling.
    std::function<void()> bitteSchliessen = [] {};
    // True when the payroll program has ended within ms.
    std::function<bool(int ms)> warteBisBeendet = [](int) { return true; };
    int warteMs = 15000;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(FensterUmgebung umgebung, QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void ActionDatabaseConnectExecute();
    bool Button1Click();  // download and import; true when it completed
    void ImportderneuenDaten1Click();
    void CRDBGrid1CellClick();
    void Label9Click();
    void Button2Click();

    bool verbunden() const { return m_db.isOpen(); }

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    QString datenbankDatei() const;
    void zeigeKassen();
    QString kassenWert(const char* spalte) const;
    QString gefahrenWert(const char* spalte) const;

    FensterUmgebung m_u;
    QSqlDatabase m_db;
    QString m_verbindung;
    QSqlQueryModel* m_kassen;
    QSqlQueryModel* m_gefahren;
    QSortFilterProxyModel* m_kassenSortiert;
    QSortFilterProxyModel* m_gefahrenSortiert;
    QTableView* m_grid1;
    QTableView* m_grid2;
    QLabel* m_anzahl1;
    QLabel* m_anzahl2;
    QProgressBar* m_gauge;
    QLabel* m_statusVersion;
    QLabel* m_label9;
    bool m_gefahrenOffen = false;
};

}  // namespace tools::ruvezadezidir

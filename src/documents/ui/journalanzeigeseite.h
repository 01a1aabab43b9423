#pragma once
// The page "Journal-Anzeige" of "Lohnkonto": the journal of the payroll month
// in the grid DBGridLohnjournal, read when the user asks for it
// ("Lohnjournalanzeige aktualisieren") and let go when the page is left.

#include <QWidget>

class QTableWidget;

namespace session {
class Session;
}

namespace documents {

class Journalanzeigeseite : public QWidget {
public:
    explicit Journalanzeigeseite(session::Session* session, QWidget* parent = nullptr);

    void SpeedButton13Click();             // "Lohnjournalanzeige aktualisieren"
    void TabSheetLohnkontoJournalExit();  // the page is left: the rows go
    QTableWidget* DBGridLohnjournal() const { return m_grid; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    session::Session* m_s;
    QTableWidget* m_grid;
};

}  // namespace documents

#pragma once
// TFormOneStep "Alles erstellen :": on the left the year-end run over the
// chosen annual reports, on the right the export of a period into one folder.
// The dialog keeps its choices, period and folder between openings; the runs
// are Jahresabschluss and Periodenexport.

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

#include "payroll/jahresabschluss.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace session {
class Session;
}

namespace payroll {

struct OneStepUmgebung {
    JahresabschlussDienste dienste;
    // The payroll-period dialog, shown modally; its two dates as they stand
    // afterwards (also after a cancel).
    std::function<std::pair<QDate, QDate>()> waehleZeitraum;
};

class TFormOneStep : public QDialog {
    Q_OBJECT
public:
    TFormOneStep(session::Session& session, OneStepUmgebung umgebung, QWidget* parent = nullptr);

public slots:
    void BitBtn1Click();  // year-end run
    void BitBtn3Click();  // "Zeitraum setzen"
    void SpeedButton148Click();  // choose the folder
    void BitBtn4Click();  // export

private:
    QCheckBox* box(const char* name, const QString& text, bool angeboten);
    Jahresabschlussauswahl auswahl() const;

    session::Session& m_s;
    OneStepUmgebung m_u;
    QCheckBox *m_uv, *m_lstb, *m_journal, *m_fibu, *m_lohnkonto, *m_sv, *m_pdf;
    QLabel *m_zeitraum, *m_warnung;
    QLineEdit* m_ordner;
    QDate m_von, m_bis;
};

}  // namespace payroll

#pragma once
// TFormLoeschen "Abrechnungen aus Vorjahren löschen": the year to delete, the
// notes on the retention duty, "Löschen" and "Schließen". "Löschen" runs
// LoescheJahr with a progress window.

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <optional>

class QSpinBox;

namespace session {
class Session;
}

namespace payroll {

class TFormLoeschen : public QDialog {
    Q_OBJECT
public:
    // `letzteSicherung` gives the moment of the last complete backup.
    TFormLoeschen(session::Session& session, std::function<std::optional<QDateTime>()> letzteSicherung,
                  QWidget* parent = nullptr);
    QSpinBox* SpinEdit1() const { return m_jahr; }

public slots:
    void BitBtn1Click();

private:
    session::Session& m_s;
    std::function<std::optional<QDateTime>()> m_letzteSicherung;
    QSpinBox* m_jahr;
};

}  // namespace payroll

#pragma once
// The overview panel Panel7 on the left of the main window: the period dates
// (the main window's DateTimePickerVon and DateTimePickerBis, in datumsteil())
// above the tabs of the company and the employee chooser, with "X" to close
// it. The main window moves the date part into its Panel39. The period fields
// and the period dialog follow each other in both directions; leaving the
// from-date confirms the period.

#include <QWidget>

#include "session/session.h"

class QDateTimeEdit;
class QTabWidget;

namespace shell {

class HauptlistenAnsicht;
class TFormDlgAbrechnungsZeitraum;

class Uebersichtspanel : public QWidget {
    Q_OBJECT
public:
    Uebersichtspanel(session::Session& session, HauptlistenAnsicht& listen, TFormDlgAbrechnungsZeitraum& zeitraum,
                     QWidget* parent = nullptr);

    QDateTimeEdit* DateTimePickerVon() const { return m_von; }
    QDateTimeEdit* DateTimePickerBis() const { return m_bis; }
    // The two date fields with their captions; on top of the panel until placed elsewhere.
    QWidget* datumsteil() const { return m_datum; }
    // The main window's fields show the Session's period again.
    void zeigeZeitraum();

signals:
    // "X": the left panel that holds the overview is to close.
    void schliessenAngefordert();

private:
    session::Session& m_session;
    TFormDlgAbrechnungsZeitraum& m_zeitraum;
    QWidget* m_datum;
    QDateTimeEdit* m_von;
    QDateTimeEdit* m_bis;
};

}  // namespace shell

/*
 * Drives the progress window of a batch run through two callbacks that steuerung() hands out. Both
 * capture this window by pointer, so it has to outlive the run. The first is fed after each step
 * and answers false once the user has cancelled; the second waits between steps.
 */
#include "payroll/ui/stapelfortschritt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace payroll {

Stapelfortschritt::Stapelfortschritt(const QString& titel, QWidget* parent)
    : QProgressDialog(QString(), QStringLiteral("Abbrechen"), 0, 0, parent) {
    setObjectName(QStringLiteral("Stapelfortschritt"));
    setWindowTitle(titel);
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    setMinimumWidth(420);
    setAutoClose(false);
    setAutoReset(false);
    // Shown by the run's first progress, not while its question is still open.
    reset();
}

Stapelsteuerung Stapelfortschritt::steuerung() {
    Stapelsteuerung st;
    st.fortschritt = [this](int erledigt, int gesamt, const QString& naechster) {
        // A maximum of 0 would turn the bar into a busy indicator, so an empty run counts as 0 of
        // 1.
        setMaximum(std::max(gesamt, 1));
        if (!isVisible()) show();
        setValue(std::min(erledigt, std::max(gesamt, 1)));
        setLabelText(naechster.isEmpty() ? QStringLiteral("%1 von %2 Abrechnungen").arg(erledigt).arg(gesamt)
                                         : QStringLiteral("%1 von %2 Abrechnungen\n%3").arg(erledigt).arg(gesamt).arg(naechster));
        QCoreApplication::processEvents();
        return !wasCanceled();
    };
    // The local loop keeps the window responsive and ends at the timeout or on cancel, whichever
    // comes first.
    st.warte = [this](int millisekunden) {
        QEventLoop schleife;
        QTimer::singleShot(millisekunden, &schleife, &QEventLoop::quit);
        connect(this, &QProgressDialog::canceled, &schleife, &QEventLoop::quit);
        setLabelText(labelText() + QStringLiteral("\nPause …"));
        schleife.exec();
    };
    return st;
}

}  // namespace payroll

#pragma once
// The payroll page's commands for holiday pay ("UE/LFZ") and the maternity-pay
// supplement ("MG") on the marked position.

#include <QDialog>
#include <functional>

namespace session {
class Session;
}

namespace payroll::rechner {

using ZeigeDialog = std::function<int(QDialog&)>;

// Holiday pay for position `rowid` of payroll `abrechnungsNr`: a locked payroll
// adds its line to "Letzte Aktionen"; a wage type outside 10000..17999 does
// nothing; else the dialog is calculated, shown and, on OK, its amount written
// into the position. True when the position was changed.
bool Urlaubsentgeltberechnen1Click(session::Session& session, qint64 abrechnungsNr, qint64 rowid, QWidget* parent,
                                   const ZeigeDialog& zeige);

// The maternity supplement: locked payroll as above; the employee's
// Mutterschutzfrist must be set and not after the payroll month; a position 93000
// is added unless the marked one is one; the three months before the protection
// month are summed. True when a position was added or changed.
bool Mutterschaftsgeldberechnen1Click(session::Session& session, qint64 abrechnungsNr, qint64 rowid, QWidget* parent,
                                      const ZeigeDialog& zeige);

}  // namespace payroll::rechner

#pragma once
// The ELStAM module's prints: text lines one below the other on as many pages
// as they need (the message viewers and the result pages), and a fetched XML
// file as it stands. Every value of the file is escaped before it is laid out,
// so that no markup of a fetched document is ever interpreted.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace elstam {

// Where a print goes; the window's default is the system's default printer.
using DruckerFabrik = std::function<std::unique_ptr<QPagedPaintDevice>()>;

// Each line at the left edge; the next line one font height lower; a new page
// when the page is full. The number of pages, 0 when the device could not be
// painted on.
int PrintTStrings(QPagedPaintDevice& drucker, const QStringList& zeilen);
// The same 400 device units from the left edge, each line as high as its text,
// and a vertical rule at 398 from 78 down to the last line (on the last page).
int PrintWithBorder(QPagedPaintDevice& drucker, const QStringList& zeilen);

// The HTML page of a fetched document: its text (byte-order mark dropped)
// escaped as a whole in a preformatted block under the title.
QString XmlDruckHtml(const QByteArray& xml, const QString& titel);
// Lays out an HTML page on the device; false when it could not be painted on.
bool DruckeHtml(QPagedPaintDevice& drucker, const QString& html);

}  // namespace elstam

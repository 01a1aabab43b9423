#include "elstam/druck.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace elstam {

namespace {

int druckeZeilen(QPagedPaintDevice& drucker, const QStringList& zeilen, bool mitRand) {
    QPainter p;
    if (!p.begin(&drucker)) return 0;
    const int links = mitRand ? 400 : 0;
    const int seitenHoehe = p.viewport().height();
    const QFontMetrics m(p.font(), &drucker);
    int seiten = 1;
    int y = 0;
    for (const QString& zeile : zeilen) {
        const int hoehe = mitRand ? m.boundingRect(zeile.isEmpty() ? QStringLiteral(" ") : zeile).height()
                                  : std::abs(m.height());
        if (y + hoehe > seitenHoehe && y > 0) {
            drucker.newPage();
            ++seiten;
            y = 0;
        }
        p.drawText(links, y + m.ascent(), zeile);
        y += hoehe;
    }
    if (mitRand) p.drawLine(398, 78, 398, std::max(78, y));
    p.end();
    return seiten;
}

}  // namespace

int PrintTStrings(QPagedPaintDevice& drucker, const QStringList& zeilen) { return druckeZeilen(drucker, zeilen, false); }

int PrintWithBorder(QPagedPaintDevice& drucker, const QStringList& zeilen) { return druckeZeilen(drucker, zeilen, true); }

QString XmlDruckHtml(const QByteArray& xml, const QString& titel) {
    QByteArray inhalt = xml;
    if (inhalt.startsWith("\xEF\xBB\xBF")) inhalt.remove(0, 3);
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h3>") + titel.toHtmlEscaped() +
           QStringLiteral("</h3><pre>") + QString::fromUtf8(inhalt).toHtmlEscaped() +
           QStringLiteral("</pre></body></html>");
}

bool DruckeHtml(QPagedPaintDevice& drucker, const QString& html) {
    QTextDocument dokument;
    dokument.setHtml(html);
    if (!drucker.paintEngine()) return false;
    dokument.print(&drucker);
    return true;
}

}  // namespace elstam

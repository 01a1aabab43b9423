#pragma once
// The number of sheets the screen-image print of some pages gives, counted in
// a PDF written at 600 dpi; -1 when the painter could not start.
#include <QBuffer>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include "masterdata/ui/seitendruck.h"

namespace druckblaetter {

inline int Blaetter(const QList<QWidget*>& seiten) {
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&puffer);
        pdf.setResolution(600);
        QPainter painter;
        if (!painter.begin(&pdf)) return -1;
        masterdata::DruckeSeiten(painter, pdf, seiten);
        painter.end();
    }
    const QByteArray inhalt = puffer.data();
    return static_cast<int>(inhalt.count("/Type /Page\n") + inhalt.count("/Type /Page\r") + inhalt.count("/Type /Page "));
}

}  // namespace druckblaetter

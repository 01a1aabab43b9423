#include "platform/report/render.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <unordered_map>

namespace platform::report {

namespace {

// Texts laid out once and drawn as glyph runs from then on. A journal prints
// its labels, wage type numbers and many of its amounts thousands of times,
// and laying out (shaping) a text costs more than drawing its glyphs. Only
// one-line left-to-right texts without decorations take this way; for them
// the runs sit exactly where QPainter::drawText(rect, flags, text) would put
// them. The laid-out texts are kept per thread, by font, device resolution
// and text, so that a run of many payslips (a page each, a report each) lays
// out its labels once; threads never share them.
class TextCache {
public:
    // Paints the text of a text item as QPainter::drawText(r, flags, text)
    // does. Glyphs of one font and colour that follow each other are painted
    // together (flush), which spares the PDF a text object per item.
    void draw(QPainter& painter, const QRectF& r, const Style& s, const QString& text) {
        Fonts& fonts = fontsFor(painter, s);
        int flags = static_cast<int>(s.align) | Qt::TextDontClip;
        if (s.wrap) flags |= Qt::TextWordWrap;
        if (!fonts.simple || !isSimple(text)) {
            flush(painter);
            if (&s != m_current) {
                painter.setFont(fonts.font);
                m_current = &s;
            }
            painter.setPen(s.color);
            painter.drawText(r, flags, text);
            return;
        }
        auto it = fonts.laid->find(text);
        if (it == fonts.laid->end()) {
            Gelegt& gelegt = gelegtImThread();
            if (gelegt.eintraege >= kMaxEntries) gelegt.leere();
            it = fonts.laid->emplace(text, layOut(fonts.deviceFont, text)).first;
            ++gelegt.eintraege;
        }
        const Laid& laid = it->second;
        double x = r.x(), y = r.y();
        if (flags & Qt::AlignBottom) y += r.height() - laid.height;
        else if (flags & Qt::AlignVCenter) y += (r.height() - laid.height) / 2;
        if (flags & Qt::AlignRight) x += r.width() - laid.advance;
        else if (flags & Qt::AlignHCenter) x += (r.width() - laid.advance) / 2;
        for (const QGlyphRun& run : laid.runs) {
            if (!m_glyphs.isEmpty() && (run.rawFont() != m_font || s.color != m_color)) flush(painter);
            m_font = run.rawFont();
            m_color = s.color;
            m_glyphs += run.glyphIndexes();
            for (const QPointF& p : run.positions()) m_positions.append(QPointF(p.x() + x, p.y() + y));
        }
    }

    // Paints the glyphs held back; before anything else is painted.
    void flush(QPainter& painter) {
        if (m_glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        painter.setPen(m_color);
        painter.drawGlyphRun(QPointF(0, 0), run);
        m_glyphs.clear();
        m_positions.clear();
    }

    // The painter's font may have been changed by someone else.
    void forgetCurrentFont() { m_current = nullptr; }

    // Between runs a thread keeps a bounded number of laid-out texts.
    ~TextCache() {
        Gelegt& gelegt = gelegtImThread();
        if (gelegt.eintraege > kBleibend) gelegt.leere();
    }

private:
    struct Laid {
        QList<QGlyphRun> runs;
        double advance = 0, height = 0;
    };
    using Texte = std::unordered_map<QString, Laid>;
    struct Fonts {
        QFont font, deviceFont;
        bool simple = false;
        Texte* laid = nullptr;  // the thread's texts of this font at this resolution
    };
    // The texts of a thread by font and resolution; an entry, once made, stays
    // (the caches of the thread point to it), only its texts are let go.
    struct Gelegt {
        std::unordered_map<QString, Texte> jeSchrift;
        std::size_t eintraege = 0;
        void leere() {
            for (auto& [schrift, texte] : jeSchrift) texte.clear();
            eintraege = 0;
        }
    };
    static Gelegt& gelegtImThread() {
        thread_local Gelegt gelegt;
        return gelegt;
    }
    static constexpr std::size_t kMaxEntries = 50000;
    static constexpr std::size_t kBleibend = 10000;

    Fonts& fontsFor(QPainter& painter, const Style& s) {
        auto it = m_fonts.find(&s);
        if (it != m_fonts.end()) return it->second;
        Fonts f;
        f.font = fontFor(s);
        f.deviceFont = QFont(f.font, painter.device());
        const QPaintDevice* d = painter.device();
        const QString schrift = f.deviceFont.key() + QStringLiteral("@%1,%2,%3,%4")
                                                         .arg(d->logicalDpiX())
                                                         .arg(d->logicalDpiY())
                                                         .arg(d->physicalDpiX())
                                                         .arg(d->physicalDpiY());
        f.laid = &gelegtImThread().jeSchrift[schrift];
        // Decorations are drawn by drawText after the glyphs, justified text spreads them.
        f.simple = !s.wrap && !s.underline && !(s.align & Qt::AlignJustify);
        return m_fonts.emplace(&s, std::move(f)).first->second;
    }

    // One line in a left-to-right script: no breaks, tabs or mnemonics to resolve.
    static bool isSimple(const QString& text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x0590 || u == u'&') return false;
        }
        return true;
    }

    // As drawText lays out one line: unbounded width, trailing spaces counted.
    static Laid layOut(const QFont& deviceFont, const QString& text) {
        QTextLayout layout(text, deviceFont);
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        Laid laid;
        laid.advance = line.horizontalAdvance();
        laid.height = line.ascent() + line.descent();
        laid.runs = layout.glyphRuns();
        return laid;
    }

    std::unordered_map<const Style*, Fonts> m_fonts;
    const Style* m_current = nullptr;
    // Glyphs held back, at their places on the page.
    QRawFont m_font;
    QColor m_color;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

void paintPageWith(QPainter& painter, const PreparedPage& page, TextCache& texts) {
    const QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 25.4, sy = device->logicalDpiY() / 25.4;
    const auto px = [&](const QRectF& mm) { return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy); };
    texts.forgetCurrentFont();
    for (const DrawItem& d : page.items) {
        const QRectF r = px(d.rect);
        // What an item paints besides a text goes over the texts before it.
        if (d.kind != DrawItem::Kind::Text || d.fill.isValid() || d.style().frame) texts.flush(painter);
        if (d.fill.isValid() && d.kind != DrawItem::Kind::Line) painter.fillRect(r, d.fill);
        switch (d.kind) {
            case DrawItem::Kind::Text: {
                if (d.text.isEmpty()) break;
                texts.draw(painter, r, d.style(), d.text);
                break;
            }
            case DrawItem::Kind::Line: {
                QPen pen(d.style().color);
                pen.setWidthF(std::max(d.lineWidth * sx, 1.0));
                const QLineF line = d.line();
                painter.setPen(pen);
                painter.drawLine(QLineF(line.x1() * sx, line.y1() * sy, line.x2() * sx, line.y2() * sy));
                break;
            }
            case DrawItem::Kind::Image: {
                if (d.image.isNull() || r.isEmpty()) break;
                QSizeF size = QSizeF(d.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                                    size.width(), size.height());
                painter.drawImage(target, d.image);
                break;
            }
            case DrawItem::Kind::QrCode: {
                if (d.image.isNull() || r.isEmpty()) break;
                // Modules as filled squares, so that the code stays sharp at every resolution.
                const double side = std::min(r.width(), r.height());
                const double module = side / d.image.width();
                const QPointF origin(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2);
                painter.fillRect(QRectF(origin, QSizeF(side, side)), Qt::white);
                QPainterPath path;
                for (int y = 0; y < d.image.height(); ++y)
                    for (int x = 0; x < d.image.width(); ++x)
                        if (d.image.pixelIndex(x, y) == 1)
                            path.addRect(origin.x() + x * module, origin.y() + y * module, module, module);
                painter.fillPath(path, Qt::black);
                break;
            }
        }
        if (d.style().frame && d.kind != DrawItem::Kind::Line) {
            texts.flush(painter);
            QPen pen(d.style().color);
            pen.setWidthF(std::max(d.style().frameWidth * sx, 1.0));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
    }
    texts.flush(painter);
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page) {
    TextCache texts;
    paintPageWith(painter, page, texts);
}

bool writePdf(const PreparedReport& report, QIODevice* device) {
    QPdfWriter writer(device);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("zido"));
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    TextCache texts;
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) writer.newPage();
        paintPageWith(painter, report.pages[i], texts);
    }
    return painter.end();
}

QByteArray renderPdf(const PreparedReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writePdf(report, &buffer)) return QByteArray();
    return bytes;
}

namespace {

// Texts of one placed band from left to right (and top to bottom).
QStringList textsOf(const PreparedPage& page, const PlacedBand& band) {
    std::vector<const DrawItem*> texts;
    for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
        if (page.items[i].kind == DrawItem::Kind::Text) texts.push_back(&page.items[i]);
    std::stable_sort(texts.begin(), texts.end(), [](const DrawItem* a, const DrawItem* b) {
        const int ra = qRound(a->rect.top() * 2), rb = qRound(b->rect.top() * 2);
        return ra != rb ? ra < rb : a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const DrawItem* d : texts) out << d->text;
    return out;
}

QString csvCell(QString text) {
    // A leading =, +, @ or tab makes spreadsheets run the cell; numbers such as
    // "-12,50" stay numbers.
    if (!text.isEmpty()) {
        const QChar c = text[0];
        const bool negativeNumber = c == QLatin1Char('-') && text.size() > 1 && text[1].isDigit();
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('@') || c == QLatin1Char('\t') ||
            c == QLatin1Char('\r') || (c == QLatin1Char('-') && !negativeNumber))
            text.prepend(QLatin1Char('\''));
    }
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

}  // namespace

QString toCsv(const PreparedReport& report) {
    QString out;
    bool headerDone = false;
    for (const PreparedPage& page : report.pages)
        for (const PlacedBand& band : page.bands) {
            if (band.type == BandType::PageFooter) continue;
            if (band.type == BandType::PageHeader) {
                if (headerDone) continue;
                headerDone = true;
            }
            const QStringList texts = textsOf(page, band);
            if (texts.isEmpty()) continue;
            QStringList cells;
            for (const QString& t : texts) cells << csvCell(t);
            out += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
    return out;
}

QString toText(const PreparedReport& report) {
    constexpr double columnMm = 2.1, lineMm = 4.2;
    struct Fragment {
        int line, column;
        QString text;
    };
    // The left margin of the paper is left out.
    double left = 1e9;
    for (const PreparedPage& page : report.pages)
        for (const DrawItem& d : page.items)
            if (d.kind == DrawItem::Kind::Text && !d.text.isEmpty()) left = std::min(left, d.rect.left());
    QStringList pages;
    for (const PreparedPage& page : report.pages) {
        std::vector<Fragment> fragments;
        for (const DrawItem& d : page.items) {
            if (d.kind != DrawItem::Kind::Text || d.text.isEmpty()) continue;
            const QStringList parts = d.text.split(QLatin1Char('\n'));
            const int firstLine = static_cast<int>(d.rect.top() / lineMm + 0.5);
            for (int k = 0; k < parts.size(); ++k) {
                const QString part = parts[k].trimmed();
                if (part.isEmpty()) continue;
                int column = static_cast<int>((d.rect.left() - left) / columnMm + 0.5);
                const int width = static_cast<int>(d.rect.width() / columnMm + 0.5);
                const int length = static_cast<int>(part.size());
                if (d.style().align & Qt::AlignRight) column = std::max(column, column + width - length);
                else if (d.style().align & Qt::AlignHCenter) column = std::max(column, column + (width - length) / 2);
                fragments.push_back({firstLine + k, column, part});
            }
        }
        std::stable_sort(fragments.begin(), fragments.end(), [](const Fragment& a, const Fragment& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        QStringList rows;
        int current = fragments.empty() ? 0 : fragments.front().line;
        QString line;
        for (const Fragment& p : fragments) {
            if (p.line != current) {
                rows << line;
                for (++current; current < p.line; ++current) rows << QString();
                line.clear();
            }
            // Never write over text already on the line.
            int column = p.column;
            if (!line.isEmpty() && column <= line.size()) column = static_cast<int>(line.size()) + 1;
            line += QString(column - line.size(), QLatin1Char(' ')) + p.text;
        }
        if (!fragments.empty()) rows << line;
        pages << rows.join(QLatin1Char('\n'));
    }
    return pages.join(QStringLiteral("\n\f")) + QLatin1Char('\n');
}

}  // namespace platform::report

#include "platform/report/preview.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "platform/report/render.h"
#include "platform/report/report.h"

namespace platform::report {

PreviewWindow::PreviewWindow(Report& report, core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_report(report), m_dialogs(dialogs), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("Vorschau"));
    setWindowTitle(QStringLiteral("Vorschau - ") + report.prepared().title);
    // The preview paints through a printer object; a PDF one needs no printer installed.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(
        QPageLayout(report.prepared().pageSize, report.prepared().orientation, QMarginsF(0, 0, 0, 0)));
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("VorschauSeiten"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter;
        if (!painter.begin(printer)) return;
        const auto& pages = m_report.prepared().pages;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) printer->newPage();
            paintPage(painter, pages[i]);
        }
    });

    auto* bar = new QToolBar(this);
    const auto add = [&](const QString& name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(name);
        return a;
    };
    add(QStringLiteral("ActionDrucken"), QStringLiteral("Drucken"), [this] { printReport(); });
    add(QStringLiteral("ActionPdf"), QStringLiteral("PDF speichern"), [this] { exportAs(QStringLiteral("PDF")); });
    add(QStringLiteral("ActionCsv"), QStringLiteral("CSV speichern"), [this] { exportAs(QStringLiteral("CSV")); });
    add(QStringLiteral("ActionText"), QStringLiteral("Text speichern"), [this] { exportAs(QStringLiteral("Text")); });
    bar->addSeparator();
    add(QStringLiteral("ActionVergroessern"), QStringLiteral("Vergrößern"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("ActionVerkleinern"), QStringLiteral("Verkleinern"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("ActionSeitenbreite"), QStringLiteral("Seitenbreite"), [this] { m_view->fitToWidth(); });
    bar->addSeparator();
    add(QStringLiteral("ActionErsteSeite"), QStringLiteral("Erste Seite"), [this] { m_view->setCurrentPage(1); });
    add(QStringLiteral("ActionVorherigeSeite"), QStringLiteral("Vorherige Seite"),
        [this] { m_view->setCurrentPage(std::max(1, m_view->currentPage() - 1)); });
    add(QStringLiteral("ActionNaechsteSeite"), QStringLiteral("Nächste Seite"),
        [this] { m_view->setCurrentPage(std::min(m_view->pageCount(), m_view->currentPage() + 1)); });
    add(QStringLiteral("ActionLetzteSeite"), QStringLiteral("Letzte Seite"), [this] { m_view->setCurrentPage(m_view->pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LabelSeite"));
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    add(QStringLiteral("ActionSchliessen"), QStringLiteral("Schließen"), [this] { accept(); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, [this] { showPageNumber(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view);
    m_view->updatePreview();
    showPageNumber();
    // A page-high window as wide as its tool bar with the page number in it, but
    // never taller or wider than the screen's free area: at 1366×768 every button
    // stays in sight, none behind the bar's "»", and the bottom stays on the screen.
    QSize groesse(std::max(900, bar->sizeHint().width()), 1000);
    if (const QScreen* schirm = parent ? parent->screen() : screen())
        groesse = groesse.boundedTo(schirm->availableGeometry().size() - QSize(20, 40));
    resize(groesse);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::showPageNumber() {
    m_pageLabel->setText(QStringLiteral(" Seite %1 von %2 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void PreviewWindow::printReport() {
    const Result r = m_report.print(PrintOptions{}, this);
    if (!r.ok()) m_dialogs.error(r.error);
}

void PreviewWindow::exportAs(const QString& kind) {
    static const QHash<QString, QString> filters = {{QStringLiteral("PDF"), QStringLiteral("PDF-Dateien (*.pdf)")},
                                                    {QStringLiteral("CSV"), QStringLiteral("CSV-Dateien (*.csv)")},
                                                    {QStringLiteral("Text"), QStringLiteral("Textdateien (*.txt)")}};
    QString vorschlag;
    if (kind == QLatin1String("PDF")) {
        vorschlag = m_report.previewPdfFile();
        if (vorschlag.isEmpty() && !m_report.prepared().title.trimmed().isEmpty()) {
            // The title names the file; characters that separate paths would leave its folder.
            vorschlag = m_report.prepared().title.trimmed();
            for (QChar& c : vorschlag)
                if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
            vorschlag += QStringLiteral(".pdf");
        }
    }
    const auto path = m_dialogs.chooseSaveFile(kind + QStringLiteral(" speichern"), vorschlag, filters.value(kind));
    if (!path || path->isEmpty()) return;
    Result r = Result::success();
    if (kind == QLatin1String("PDF")) r = m_report.exportProtectedPdf(*path, m_report.previewPdfProtection());
    else if (kind == QLatin1String("CSV")) r = m_report.exportCsv(*path);
    else r = m_report.exportText(*path);
    if (!r.ok()) m_dialogs.error(r.error);
}

}  // namespace platform::report

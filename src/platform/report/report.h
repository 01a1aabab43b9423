#pragma once
// The report object that the handlers share: load a template, hand it data
// sources and variables, prepare it, then preview, print, export or design.
//
// Typical use:
//   Report r;
//   if (auto res = r.loadTemplate(installation.templateFolder(), "zido_journal"); !res.ok()) ...
//   r.setDataset("BDETable1", tableFromQuery(query));
//   r.setVariable("vonbis1", "1/2025 bis 3/2025");
//   if (auto res = r.prepare(); !res.ok()) ...
//   r.exportPdf(path, password);

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "platform/report/datasource.h"
#include "platform/report/layout.h"
#include "platform/pdfprotect.h"
#include "platform/report/template.h"
#include "platform/result.h"

class QPrinter;
class QWidget;

namespace core {
class Dialogs;
}

namespace platform {
class UrlOpener;
}

namespace platform::report {

struct PrintOptions {
    QString printerName;  // empty: the default printer
    int copies = 1;
};

class Report {
public:
    // The template file of a report: folder + "/" + name + ".xml".
    static QString templateFile(const QString& folder, const QString& name);

    // Loads a template; the previous template, its object changes and the
    // prepared pages are dropped (data sources and variables stay). Failures:
    // path + " wurde nicht gefunden", path + " fehlerhaft: ...".
    Result loadFromFile(const QString& path);
    // The template name beside the programs; a name that leaves the folder is refused.
    Result loadTemplate(const QString& folder, const QString& name);
    bool isLoaded() const { return m_loaded; }
    QString templatePath() const { return m_template.path; }
    const Template& currentTemplate() const { return m_template; }

    // A data source under the name by which templates address it ("BDETable1").
    void setDataset(const QString& name, std::shared_ptr<const DataSource> data);
    void clearDatasets() { m_inputs.datasets.clear(); }
    void setVariable(const QString& name, const QVariant& value);
    void clearVariables() { m_inputs.variables.clear(); }
    // Today's date and time for [Date] and [Time]; unset: the clock.
    void setNow(const QDateTime& now) { m_now = now; }

    // Named objects of the loaded template. Each returns false when the
    // template has no such object or band.
    bool hasObject(const QString& name) const;
    // The text is taken as it is, brackets included.
    bool setObjectText(const QString& name, const QString& text);
    bool setObjectHighlight(const QString& name, const QColor& color);
    bool setBandVisible(const QString& name, bool visible);

    // Lays out the pages anew from the current data sources and variables.
    Result prepare();
    bool isPrepared() const { return m_prepared; }
    const PreparedReport& prepared() const { return m_pages; }

    // Exports of the prepared pages; an existing file is replaced. A PDF gets
    // the user password, or the whole protection, as protectPdf describes.
    Result exportPdf(const QString& path, const QString& userPassword) const;
    Result exportProtectedPdf(const QString& path, const PdfProtection& protection) const;
    Result exportCsv(const QString& path) const;
    Result exportText(const QString& path) const;

    // Prints the prepared pages on the named or the default printer, through
    // the print dialog while it is switched on (cancelling it prints nothing).
    Result print(const PrintOptions& options, QWidget* parent = nullptr) const;
    void printTo(QPrinter& printer) const;

    // The preview window over the prepared pages, with print and exports;
    // file names are asked through dialogs. showPreview runs it modally.
    std::unique_ptr<QDialog> createPreview(core::Dialogs& dialogs, QWidget* parent = nullptr);
    Result showPreview(core::Dialogs& dialogs, QWidget* parent = nullptr);
    // Called when a preview opens and when it closes.
    void setPreviewHandlers(std::function<void()> opened, std::function<void()> closed);
    // The protection of PDF files exported from the preview (the settings' passwords).
    void setPreviewPdfPassword(const QString& password) { m_previewPdfProtection = {password, {}, false}; }
    void setPreviewPdfProtection(const PdfProtection& protection) { m_previewPdfProtection = protection; }
    const QString& previewPdfPassword() const { return m_previewPdfProtection.userPassword; }
    const PdfProtection& previewPdfProtection() const { return m_previewPdfProtection; }
    // The file "PDF speichern" in the preview proposes; empty: the title with ".pdf".
    void setPreviewPdfFile(const QString& path) { m_previewPdfFile = path; }
    const QString& previewPdfFile() const { return m_previewPdfFile; }

    // "Design": the template file opened in the user's editor.
    Result design(UrlOpener& opener) const;

    // Switches of the interactive print and export dialogs and the progress
    // display; the silent exports turn them off, DruckDialogeWiederAn on.
    bool printDialogEnabled() const { return m_printDialog; }
    bool exportDialogEnabled() const { return m_exportDialog; }
    bool progressEnabled() const { return m_progress; }
    void setPrintDialogEnabled(bool on) { m_printDialog = on; }
    void setExportDialogEnabled(bool on) { m_exportDialog = on; }
    void setProgressEnabled(bool on) { m_progress = on; }

private:
    Result requirePrepared() const;

    Template m_template;
    bool m_loaded = false;
    ReportInputs m_inputs;
    QDateTime m_now;
    PreparedReport m_pages;
    bool m_prepared = false;
    bool m_printDialog = true, m_exportDialog = true, m_progress = true;
    PdfProtection m_previewPdfProtection;
    QString m_previewPdfFile;
    std::function<void()> m_previewOpened, m_previewClosed;
};

// Writes bytes to path through a temporary file, replacing the file only when
// everything was written. Failure: "Die Datei " + path + " konnte nicht geschrieben werden".
Result writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace platform::report

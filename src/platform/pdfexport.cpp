#include "platform/pdfexport.h"

#include <QDir>
#include <QFileInfo>

#include "core/paths.h"

namespace platform {

QString choosePdfPassword(const PdfPasswordSources& sources) {
    if (sources.EMailModus && !sources.EmailPasswort.isEmpty()) return sources.EmailPasswort;
    return sources.PDFPasswort;
}

PdfProtection choosePdfProtection(const PdfPasswordSources& sources) {
    return {choosePdfPassword(sources), sources.PDFPasswortUser, !sources.PDFPasswortUser.isEmpty()};
}

Result ExportiereBerichtAlsPDF(report::Report& frxReport1, const QString& Ordner, const QString& Dateiname,
                               const PdfPasswordSources& passwords, const QString& workingFolder) {
    const PdfProtection protection = choosePdfProtection(passwords);
    frxReport1.setPrintDialogEnabled(false);
    frxReport1.setExportDialogEnabled(false);
    frxReport1.setProgressEnabled(false);
    if (Result r = frxReport1.prepare(); !r.ok()) return r;

    const QString folder = QDir::isAbsolutePath(Ordner) ? Ordner : QDir(workingFolder).filePath(Ordner);
    const auto path = core::insideFolder(folder, Dateiname);
    if (!path || Dateiname.contains(QLatin1Char('/')) || QFileInfo(Dateiname).fileName() != Dateiname)
        return Result::failure(QStringLiteral("Der Dateiname ") + Dateiname + QStringLiteral(" ist ungültig"));
    return frxReport1.exportProtectedPdf(*path, protection);
}

void DruckDialogeWiederAn(report::Report& frxReport1) {
    frxReport1.setPrintDialogEnabled(true);
    frxReport1.setExportDialogEnabled(true);
    frxReport1.setProgressEnabled(true);
}

}  // namespace platform

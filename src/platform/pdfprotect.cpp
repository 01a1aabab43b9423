#include "platform/pdfprotect.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QRandomGenerator>
#include <exception>

namespace platform {

Result protectPdf(const QByteArray& pdf, const PdfProtection& protection, QByteArray* out) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("bericht.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setMinimumPDFVersion("1.7");
        writer.setStreamDataMode(qpdf_s_compress);
        if (protection.active()) {
            std::string owner = protection.ownerPassword.toUtf8().toStdString();
            if (owner.empty()) {
                quint32 random[8];
                QRandomGenerator::system()->fillRange(random);
                owner = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex().toStdString();
            }
            const std::string user = protection.userPassword.toUtf8().toStdString();
            writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), /*allow_accessibility=*/true,
                                             /*allow_extract=*/!protection.printOnly, /*allow_assemble=*/false,
                                             /*allow_annotate_and_form=*/false, /*allow_form_filling=*/false,
                                             /*allow_modify_other=*/false, qpdf_r3p_full,
                                             /*encrypt_metadata_aes=*/true);
        }
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        *out = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception& e) {
        return Result::failure(QStringLiteral("Die PDF-Datei konnte nicht geschützt werden: ") + QString::fromUtf8(e.what()));
    }
    return Result::success();
}

Result protectPdf(const QByteArray& pdf, const QString& userPassword, QByteArray* out) {
    return protectPdf(pdf, PdfProtection{userPassword, {}, false}, out);
}

}  // namespace platform

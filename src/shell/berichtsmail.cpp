#include "shell/berichtsmail.h"

#include <QDir>
#include <QFile>

#include "core/dialogs.h"
#include "documents/berichtsrahmen.h"

namespace shell {

void MaileBerichtAlsPDF(const Berichtsmail& mail, core::Dialogs& dialogs, const QString& Dateiname,
                        const QString& Betreff) {
    const QDir arbeit(mail.arbeitsordner);
    arbeit.mkpath(QStringLiteral("pdf"));
    if (!mail.EMailModus || !mail.exportiere || !mail.sende) return;
    const QString name = documents::DateinamenTeil(Dateiname);
    const QString pfad = arbeit.filePath(QStringLiteral("pdf/") + name);
    // The earlier file goes first, so that a failing export cannot leave it to be sent.
    if (QFile::exists(pfad) && !QFile::remove(pfad)) {
        dialogs.warning(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(pfad) +
                        QStringLiteral(" konnte nicht ersetzt werden."));
        return;
    }
    const platform::Result export_ = mail.exportiere(arbeit.filePath(QStringLiteral("pdf")), name);
    if (!export_.ok() || !QFile::exists(pfad)) {
        dialogs.warning(export_.error.isEmpty() ? QStringLiteral("Die Datei ") + QDir::toNativeSeparators(pfad) +
                                                      QStringLiteral(" konnte nicht erstellt werden.")
                                                : export_.error);
        return;
    }
    const MailErgebnis e = mail.sende(mail.an, Betreff, pfad);
    if (e.ausgang == MailAusgang::Fehler && !e.gezeigt && !e.fehler.isEmpty()) dialogs.warning(e.fehler);
}

}  // namespace shell

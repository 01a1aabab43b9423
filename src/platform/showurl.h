#pragma once
// Opening a document or a web address for the user.
//
// Only web addresses (http, https) and existing documents of known types (or
// folders) are opened, through the desktop's handler for their type or the
// browser of the settings; a program, a script or any other kind of target is
// never started, whatever the address names.

#include <QString>
#include <QUrl>

#include "core/actionlog.h"
#include "platform/urlopener.h"

namespace platform {

enum class UrlTarget { WebAddress, Document, Folder, Refused };

struct ClassifiedAddress {
    UrlTarget target = UrlTarget::Refused;
    QUrl url;  // what is handed on
};

// What an address names. A local path or file: URL must exist; a file must
// have one of the document types (PDF, XFA data, office and text documents,
// images) and no content of a program or script, also behind a link.
ClassifiedAddress classifyAddress(const QString& address);

// A mail, telephone or chat link (mailto:, tel:, msteams:) for the program the
// desktop has for it; classifyAddress refuses these, openUrl takes them.
bool isContactLink(const QUrl& url);

struct ShowUrlContext {
    QString defaultbrowser;  // Datei_Ini.defaultbrowser; five characters or more when set
    core::ActionLog& log;    // "Letzte Aktionen"
    UrlOpener& opener;
};

// Opens URL. An address containing ".pdf" or ".PDF" goes to the desktop's
// handler as it is. Otherwise Nav, when not blank, is appended; a web
// address goes to the browser of the settings when that program exists
// ("Öffne mit " + browser + " die Datei " + address), everything else, and an
// address containing ".xdp" or ".XDP", to the desktop's handler ("Öffne die
// Datei " + address). A refused or failed address adds "Konnte die Datei " +
// address + " nicht öffnen" to the log; nothing else reaches the caller.
void ShowURL(const QString& URL, const QString& Nav, const ShowUrlContext& context);

}  // namespace platform

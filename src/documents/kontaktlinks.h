#pragma once
// Mail, telephone and chat links of the addresses and numbers on the main
// window, and the collective mail to a company's employees. Nothing is sent:
// the links only open the user's mail, telephone or chat program.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace core {
class Dialogs;
}
namespace platform {
class UrlOpener;
}
namespace session {
class Session;
}

namespace documents {

// "mailto:" + the address as it stands (an empty one opens an empty message).
QUrl MailLink(const QString& adresse);

struct TelefonLink {
    QUrl url;
    QString zwischenablage;  // left on the clipboard; empty: nothing
};

// A text with an at sign after its first character is a chat address
// ("msteams:/l/chat/0/0?users=" + the text, the text on the clipboard).
// Otherwise only "+" and the digits count; a national number loses its first
// character (the trunk prefix) and gets "+49"; with fewer than two characters
// nothing is called.
std::optional<TelefonLink> TelefonLinkFuer(const QString& nummer);

// The fax field calls up a mail only when it holds an address.
std::optional<QUrl> FaxMailLink(const QString& text);

// The first address is the recipient, every further one a blind copy, each
// followed by ";". No address: nothing.
std::optional<QUrl> SammelMailLink(const QStringList& adressen);

// "E-Mail an alle MitarbeiterInnen senden": the addresses of emailanalle.sql
// for the current company in one new message of the mail program; nothing
// is sent by the program.
void MailAnAlle(const session::Session& session, platform::UrlOpener& opener);

}  // namespace documents

#include "documents/kontaktlinks.h"

#include <QDir>
#include <QVariant>

#include "core/dialogs.h"
#include "documents/berichtsrahmen.h"
#include "platform/urlopener.h"
#include "session/session.h"

namespace documents {

QUrl MailLink(const QString& adresse) { return QUrl(QStringLiteral("mailto:") + adresse.trimmed()); }

std::optional<TelefonLink> TelefonLinkFuer(const QString& nummer) {
    if (nummer.indexOf(QLatin1Char('@')) >= 1)
        return TelefonLink{QUrl(QStringLiteral("msteams:/l/chat/0/0?users=") + nummer.trimmed()), nummer};
    QString rufnummer;
    for (const QChar c : nummer)
        if (c == QLatin1Char('+') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) rufnummer += c;
    if (rufnummer.size() < 2) return std::nullopt;
    if (!rufnummer.startsWith(QLatin1Char('+'))) rufnummer = QStringLiteral("+49") + rufnummer.mid(1);
    return TelefonLink{QUrl(QStringLiteral("tel:") + rufnummer), {}};
}

std::optional<QUrl> FaxMailLink(const QString& text) {
    if (!text.contains(QLatin1Char('@'))) return std::nullopt;
    return MailLink(text);
}

std::optional<QUrl> SammelMailLink(const QStringList& adressen) {
    QStringList alle;
    for (const QString& a : adressen)
        if (!a.trimmed().isEmpty()) alle << a.trimmed();
    if (alle.isEmpty()) return std::nullopt;
    QString link = QStringLiteral("mailto:") + alle.takeFirst();
    if (!alle.isEmpty()) link += QStringLiteral("?bcc=") + alle.join(QLatin1Char(';')) + QLatin1Char(';');
    return QUrl(link);
}

void MailAnAlle(const session::Session& session, platform::UrlOpener& opener) {
    db::AbfrageFehler fehler;
    auto q = OeffneBerichtsabfrage(
        session, {QStringLiteral("emailanalle.sql"), {}, {{QStringLiteral("ParameterMandant"), session.mandantenNr()}}},
        &fehler);
    if (!q) {
        session.dialogs().warning(fehler.art == db::AbfrageFehlerArt::NichtGefunden
                                      ? QDir::toNativeSeparators(fehler.pfad) + QStringLiteral(" wurde nicht gefunden")
                                      : QStringLiteral("Temp Datei konnte nicht erstellt werden"));
        return;
    }
    QStringList adressen;
    while (q->next()) adressen << q->value(0).toString();
    if (const auto link = SammelMailLink(adressen)) (void)opener.openUrl(*link);
}

}  // namespace documents

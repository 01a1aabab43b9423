#include "documents/kontaktlinks.h"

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

}  // namespace documents

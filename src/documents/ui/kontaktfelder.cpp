#include "documents/ui/kontaktfelder.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>

#include "documents/kontaktlinks.h"
#include "platform/urlopener.h"

namespace documents {

Kontaktfelder::Kontaktfelder(platform::UrlOpener& opener, QObject* parent) : QObject(parent), m_opener(opener) {}

void Kontaktfelder::verbinde(QLineEdit* feld, Kontaktart art) {
    if (!feld) return;
    m_felder[feld] = art;
    feld->installEventFilter(this);
    if (art == Kontaktart::Mail) feld->setToolTip(QStringLiteral("Per Doppelklick E-Mail Programm öffnen"));
}

void Kontaktfelder::oeffne(const QString& text, Kontaktart art) {
    // The desktop's failures with these links are not reported.
    switch (art) {
    case Kontaktart::Mail:
        (void)m_opener.openUrl(MailLink(text));
        break;
    case Kontaktart::Fax:
        if (const auto link = FaxMailLink(text)) (void)m_opener.openUrl(*link);
        break;
    case Kontaktart::Telefon:
        if (const auto link = TelefonLinkFuer(text)) {
            if (!link->zwischenablage.isEmpty()) QGuiApplication::clipboard()->setText(link->zwischenablage);
            (void)m_opener.openUrl(link->url);
        }
        break;
    }
}

bool Kontaktfelder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        if (const auto it = m_felder.find(watched); it != m_felder.end())
            if (auto* feld = qobject_cast<QLineEdit*>(watched)) oeffne(feld->text(), it->second);
    return QObject::eventFilter(watched, event);
}

}  // namespace documents

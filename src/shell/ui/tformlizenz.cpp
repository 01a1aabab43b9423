#include "shell/ui/tformlizenz.h"

#include "shell/ui/aussehen.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace shell {

TFormLizenz::TFormLizenz(const QString& text, core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TFormLizenz"));
    setWindowTitle(QStringLiteral("Lizenzbedingungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(722, 584);
    auto* spalte = new QVBoxLayout(this);
    auto* bitte = new QTextEdit(this);
    bitte->setObjectName(QStringLiteral("Memo1"));
    bitte->setReadOnly(true);
    bitte->setPlainText(QStringLiteral("Bitte die Datenschutz-Grundverordnung\nin der Steuerverwaltung lesen und \nbestätigen."));
    // The request stands centred above the notice it asks to read.
    QTextCursor alles(bitte->document());
    alles.select(QTextCursor::Document);
    QTextBlockFormat mitte;
    mitte.setAlignment(Qt::AlignHCenter);
    alles.mergeBlockFormat(mitte);
    bitte->setStyleSheet(QStringLiteral("color: red;"));
    bitte->setMaximumHeight(70);
    spalte->addWidget(bitte);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setPlainText(text);
    spalte->addWidget(m_text, 1);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ich akzeptiere die Lizenzbedingungen "), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("Ich akzeptiere nicht"), this);
    abbrechen->setObjectName(QStringLiteral("CancelBtn"));
    auto* druck = new QPushButton(QStringLiteral("Drucken"), this);
    druck->setObjectName(QStringLiteral("Button1"));
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    knoepfe->addStretch();
    knoepfe->addWidget(druck);
    spalte->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(druck, &QPushButton::clicked, this, [this] { drucken(); });
}

void TFormLizenz::drucken() {
    QPrinter drucker;
    drucker.setDocName(QStringLiteral("Lizenzbedingungen"));
    if (!drucker.isValid()) {
        m_dialogs.information(QStringLiteral("Auf den Drucker konnte nicht zugegriffen werden."));
        return;
    }
    m_text->print(&drucker);
}

QString TFormLizenz::textAusRtf(const QByteArray& inhalt) {
    if (!inhalt.startsWith("{\\rtf")) return QString::fromUtf8(inhalt);
    QString text;
    int tiefe = 0;
    int ueberspringenAb = -1;  // groups like fonttbl and colortbl hold no text
    for (qsizetype i = 0; i < inhalt.size(); ++i) {
        const char c = inhalt[i];
        if (c == '{') {
            ++tiefe;
        } else if (c == '}') {
            if (tiefe == ueberspringenAb) ueberspringenAb = -1;
            --tiefe;
        } else if (c == '\\') {
            qsizetype j = i + 1;
            if (j < inhalt.size() && inhalt[j] == '\'' && j + 2 < inhalt.size()) {
                if (ueberspringenAb < 0)
                    text += QChar(static_cast<ushort>(inhalt.mid(j + 1, 2).toUShort(nullptr, 16)));  // cp1252 ≈ Latin-1
                i = j + 2;
                continue;
            }
            if (j < inhalt.size() && !std::isalpha(static_cast<unsigned char>(inhalt[j]))) {
                if (ueberspringenAb < 0 && inhalt[j] != '*') text += QLatin1Char(inhalt[j]);
                if (inhalt[j] == '*' && ueberspringenAb < 0) ueberspringenAb = tiefe;
                i = j;
                continue;
            }
            QByteArray wort;
            while (j < inhalt.size() && std::isalpha(static_cast<unsigned char>(inhalt[j]))) wort += inhalt[j++];
            while (j < inhalt.size() && (std::isdigit(static_cast<unsigned char>(inhalt[j])) || inhalt[j] == '-')) ++j;
            if (j < inhalt.size() && inhalt[j] == ' ') ++j;
            i = j - 1;
            if (wort == "fonttbl" || wort == "colortbl" || wort == "stylesheet" || wort == "info")
                ueberspringenAb = tiefe;
            else if (ueberspringenAb < 0 && (wort == "par" || wort == "line"))
                text += QLatin1Char('\n');
            else if (ueberspringenAb < 0 && wort == "tab")
                text += QLatin1Char('\t');
        } else if (c != '\r' && c != '\n' && ueberspringenAb < 0) {
            text += QLatin1Char(c);
        }
    }
    return text.trimmed();
}

// At start the window is not shown yet; Qt would take the screen's middle.
void TFormLizenz::showEvent(QShowEvent* event) {
    ZentriereUeberEltern(*this);
    QDialog::showEvent(event);
}

}  // namespace shell

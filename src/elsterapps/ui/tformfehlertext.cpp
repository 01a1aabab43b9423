#include "elsterapps/ui/tformfehlertext.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace elsterapps::brastel {

TFormFehlerText::TFormFehlerText(std::function<void()> logOeffnen, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormFehlerText"));
    setWindowTitle(QStringLiteral("Fehler"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_memo);
    auto* zeile = new QHBoxLayout;
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Button1"));
    auto* kopieren = new QPushButton(QStringLiteral("Fehlertext kopieren"), this);
    kopieren->setObjectName(QStringLiteral("Button2"));
    auto* log = new QPushButton(QStringLiteral("Log Datei eric.log"), this);
    log->setObjectName(QStringLiteral("Button3"));
    zeile->addWidget(kopieren);
    zeile->addWidget(log);
    zeile->addStretch(1);
    zeile->addWidget(schliessen);
    layout->addLayout(zeile);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(kopieren, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_memo->toPlainText()); });
    connect(log, &QPushButton::clicked, this, [logOeffnen = std::move(logOeffnen)] {
        if (logOeffnen) logOeffnen();
    });
    resize(560, 320);
}

void TFormFehlerText::setzeText(const QString& text) { m_memo->setPlainText(text); }

void TFormFehlerText::zeige(const QString& text) {
    setzeText(text);
    exec();
}

}  // namespace elsterapps::brastel

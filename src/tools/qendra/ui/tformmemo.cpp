#include "tools/qendra/ui/tformmemo.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools::qendra {

TFormMemo::TFormMemo(Drucker drucke, std::function<void(const QString&)> meldeFehler, QWidget* parent)
    : QDialog(parent), m_drucke(std::move(drucke)), m_meldeFehler(std::move(meldeFehler)) {
    setObjectName(QStringLiteral("FormMemo"));
    setWindowTitle(QStringLiteral("Nachfolge Betriebsnummern wurden gefunden"));
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(852, 422);
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemoErgebnis"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo);
    auto* leiste = new QHBoxLayout;
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Button1"));
    auto* drucken = new QPushButton(QStringLiteral("Drucken"), this);
    drucken->setObjectName(QStringLiteral("Button2"));
    leiste->addWidget(schliessen);
    leiste->addWidget(drucken);
    leiste->addStretch();
    layout->addLayout(leiste);
    connect(schliessen, &QPushButton::clicked, this, &TFormMemo::Button1Click);
    connect(drucken, &QPushButton::clicked, this, &TFormMemo::Button2Click);
}

void TFormMemo::zeige(const QString& berichtDatei) {
    QFile datei(berichtDatei);
    m_memo->setPlainText(datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString());
    exec();
}

QStringList TFormMemo::zeilen() const { return m_memo->toPlainText().split(QLatin1Char('\n')); }

// "Schließen" prints the report first, so that the found successors are on paper.
void TFormMemo::Button1Click() {
    Button2Click();
    accept();
}

void TFormMemo::Button2Click() {
    const QString fehler = m_drucke(zeilen());
    if (!fehler.isEmpty() && m_meldeFehler) m_meldeFehler(fehler);
}

}  // namespace tools::qendra

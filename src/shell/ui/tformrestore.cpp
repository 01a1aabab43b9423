#include "shell/ui/tformrestore.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace shell {

QString TFormRestore::MemoText() {
    return QStringList{
        QStringLiteral("Sehr wichtig:"),
        QString(),
        QStringLiteral("Durch den Restore/Datenwiederherstellung werden die aktuellen Daten überschrieben !"),
        QString(),
        QStringLiteral("Sie müssen sich also im Klaren sein, dass durch den Restore ein älterer Zustand wieder"),
        QStringLiteral("hergestellt wird !"),
        QString(),
        QStringLiteral("Es werden folgende Daten wieder hergestellt :"),
        QString(),
        QStringLiteral("1. Die Lohndatenbank (Personalstam, Abrechnungen usw.). Der Dateiname lautet"),
        QStringLiteral("zido_systemdatenbank_XXX.zip  wobei XXX für das Datum steht, wann die Sicherung erstellt wurde."),
        QString(),
        QStringLiteral("2. Die XML Dateien (gesendete Lohnsteuerbescheinigungen). Der Dateiname lautet"),
        QStringLiteral("zido_XML_dateien_XXX.zip"),
        QString(),
        QStringLiteral("3. Die Protokolldateien (z.B. Lohnsteueranmeldung). Der Dateiname lautet"),
        QStringLiteral("zido_protokoll_dateien_XXX.zip"),
        QString(),
        QStringLiteral("4. Die PSE Schlüsseldateien (für die Elster Übertragung). Der Dateiname lautet"),
        QStringLiteral("zido_PSE_Dateien_XXX.zip"),
    }
        .join(QLatin1Char('\n'));
}

TFormRestore::TFormRestore(RestoreUmgebung umgebung, QWidget* parent) : ModalDialog(parent), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("TFormRestore"));
    setWindowTitle(QStringLiteral("Restore"));
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(MemoText(), this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setMinimumSize(640, 340);
    layout->addWidget(m_memo);
    layout->addWidget(beschriftung(QStringLiteral("Passwort der Sicherung (nur wenn sie verschlüsselt ist) :"),
                                   QStringLiteral("LabelPasswort")));
    m_passwort = new QLineEdit(this);
    m_passwort->setObjectName(QStringLiteral("EditPasswort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_passwort);
    // What the restore does, line by line, for a failure to be read afterwards.
    m_protokoll = new QPlainTextEdit(this);
    m_protokoll->setObjectName(QStringLiteral("MemoProtokoll"));
    m_protokoll->setReadOnly(true);
    m_protokoll->setMaximumHeight(110);
    layout->addWidget(m_protokoll);
    auto* starten = knopf(QStringLiteral("Datenwiederherstellung (Restore) starten"), QStringLiteral("Button1"));
    starten->setToolTip(QStringLiteral("Datenwiederherstellung starten"));
    auto* ende = knopf(QStringLiteral("Ende"), QStringLiteral("Button2"));
    connect(starten, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ende, &QPushButton::clicked, this, [this] { Button2Click(); });
    layout->addLayout(knopfZeile({starten, ende}));
}

void TFormRestore::Button1Click() {
    if (m_u.datenbankordner.trimmed().isEmpty()) {
        m_u.dialogs.information(QStringLiteral("Bitte das Ziellaufwerk angeben"));
        return;
    }
    const auto archiv = m_u.dialogs.chooseOpenFile(QStringLiteral("Restore"),
                                                   QDir(m_u.programmOrdner).filePath(QStringLiteral("backup")),
                                                   QStringLiteral("Backup archives (*.zip)"));
    if (!archiv || archiv->isEmpty()) return;
    m_protokoll->clear();
    Wiederherstellungsumgebung w{.dialogs = m_u.dialogs,
                                 .programmOrdner = m_u.programmOrdner,
                                 .datenbankordner = m_u.datenbankordner,
                                 .protokoll = [this](const QString& zeile) { m_protokoll->appendPlainText(zeile); },
                                 .jetzt = m_u.jetzt};
    const DatenWiederherstellungErgebnis r = DatenWiederherstellen(w, *archiv, m_passwort->text(), m_u.laeuft);
    if (r.ergebnis.ok) {
        m_u.dialogs.information(QStringLiteral("Fertig. Bitte das Lohnprogramm neu starten"));
    } else if (r.bereitgelegt) {
        // The failure was shown; the files may have been put back under the open connections.
        m_u.dialogs.information(QStringLiteral("Bitte das Lohnprogramm neu starten"));
    } else {
        return;
    }
    done(mrOk);
}

void TFormRestore::Button2Click() { done(mrCancel); }

}  // namespace shell

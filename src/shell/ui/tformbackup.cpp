#include "shell/ui/tformbackup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/backup.h"

namespace shell {

TFormBackup::TFormBackup(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("TFormBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    m_anlagen = new QCheckBox(
        QStringLiteral("Die Anlagen, die im Firmenstamm und im Personalstamm hinterlegt worden sind, auch sichern ?"), this);
    m_anlagen->setObjectName(QStringLiteral("CheckBoxAnlagenSichern"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_anlagen);
    layout->addWidget(beschriftung(QStringLiteral("Das sind die externen Dateien, die nicht zum Lohnprogramm gehören."),
                                   QStringLiteral("Label1")));
    layout->addWidget(beschriftung(QStringLiteral("Das Backup kann u.u. sehr groß werden und lange dauern."),
                                   QStringLiteral("Label2")));
    layout->addWidget(beschriftung(QStringLiteral("Nach dem Backup wird das Lohnprogramm beendet."), QStringLiteral("Label3")));
    // The archives hold the database, zido.ini and the ELSTER key folder PSE.
    auto* warnung = beschriftung(
        QStringLiteral("Achtung: Die Datensicherung enthält die Lohndaten und den Ordner PSE mit dem ELSTER-Schlüssel. "
                       "Bewahren Sie sie sicher auf oder schützen Sie sie mit einem Passwort."),
        QStringLiteral("LabelWarnungPSE"));
    warnung->setWordWrap(true);
    warnung->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(warnung);
    layout->addWidget(beschriftung(QStringLiteral("Passwort für die Sicherung (leer: ohne Passwort) :"),
                                   QStringLiteral("LabelPasswort")));
    m_passwort = new QLineEdit(this);
    m_passwort->setObjectName(QStringLiteral("EditZipPasswort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_passwort);
    layout->addWidget(beschriftung(QStringLiteral("Passwort wiederholen :"), QStringLiteral("LabelPasswort2")));
    m_wiederholung = new QLineEdit(this);
    m_wiederholung->setObjectName(QStringLiteral("EditZipPasswort2"));
    m_wiederholung->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_wiederholung);

    auto* starten = knopf(QStringLiteral("Backup jetzt starten"), QStringLiteral("ButtonStart"));
    auto* abbrechen = ergebnisKnopf(QStringLiteral("Abbrechen"), QStringLiteral("ButtonAbbrechen"), mrCancel);
    starten->setDefault(true);
    auto pruefe = [this, starten] { starten->setEnabled(m_passwort->text() == m_wiederholung->text()); };
    connect(m_passwort, &QLineEdit::textChanged, this, pruefe);
    connect(m_wiederholung, &QLineEdit::textChanged, this, pruefe);
    connect(starten, &QPushButton::clicked, this, [this] {
        if (m_passwort->text() == m_wiederholung->text()) done(mrOk);
    });
    layout->addLayout(knopfZeile({starten, abbrechen}));
    // The dialog lives for the run: the check box keeps its state, a password
    // typed and then cancelled does not stay for the backup at close.
    connect(this, &QDialog::finished, this, [this](int ergebnis) {
        if (ergebnis == mrOk) return;
        m_passwort->clear();
        m_wiederholung->clear();
    });
}

bool TFormBackup::anlagenSichern() const { return m_anlagen->isChecked(); }

QString TFormBackup::zipPasswort() const { return m_passwort->text(); }

void TFormBackup::uebernehme(SicherungsUmgebung& umgebung) const {
    umgebung.anlagenSichern = anlagenSichern();
    umgebung.zipPasswort = zipPasswort();
}

}  // namespace shell

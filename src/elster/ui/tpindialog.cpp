#include "elster/ui/tpindialog.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace elster {

namespace {
inline constexpr core::IniKey altePin{"ELSTER", "PIN", core::IniForm::Text, nullptr};
}

TPINDialog::TPINDialog(core::ZidoIni& ini, const platform::SecretBox& box, PinZustand& zustand,
                       std::function<void()> datenschutzOeffnen, QWidget* parent)
    : QDialog(parent), m_ini(ini), m_box(box), m_zustand(zustand), m_datenschutz(std::move(datenschutzOeffnen)) {
    setObjectName(QStringLiteral("PINDialog"));
    setWindowTitle(QStringLiteral("Ihre PIN für die Elster Authentifizierung"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    m_label2 = new QLabel(QStringLiteral("Typ"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont fett = m_label2->font();
    fett.setBold(true);
    m_label2->setFont(fett);
    layout->addWidget(m_label2);

    auto* label1 = new QLabel(QStringLiteral("Bitte PIN eingeben:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setEchoMode(QLineEdit::Password);
    label1->setBuddy(m_edit1);
    layout->addWidget(label1);
    layout->addWidget(m_edit1);

    m_checkBox1 = new QCheckBox(QStringLiteral("Zeichen sichtbar"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(m_checkBox1);

    auto* zeile = new QHBoxLayout;
    m_dsgvo = new QCheckBox(this);
    m_dsgvo->setObjectName(QStringLiteral("CheckBoxDSGVO"));
    auto* label3 = m_label3 = new QLabel(
        QStringLiteral("<a href=\"#\">Die Datenschutzbestimmungen von Elster wurden gelesen</a>"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setToolTip(QStringLiteral("Die Datenschutzbestimmungen von Elster in PDF Datei anzeigen"));
    label3->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_dsgvo->setAccessibleName(QStringLiteral("Die Datenschutzbestimmungen von Elster wurden gelesen"));
    m_label4 = new QLabel(QStringLiteral("<a href=\"#\">PDF öffnen</a>"), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setVisible(false);
    zeile->addWidget(m_dsgvo);
    zeile->addWidget(label3, 1);
    zeile->addWidget(m_label4);
    layout->addLayout(zeile);

    auto* knoepfe = new QHBoxLayout;
    auto* ok = m_ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* abbruch = m_abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("Button2"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbruch);
    layout->addLayout(knoepfe);

    connect(ok, &QPushButton::clicked, this, &TPINDialog::Button1Click);
    connect(abbruch, &QPushButton::clicked, this, &TPINDialog::Button2Click);
    connect(m_checkBox1, &QCheckBox::clicked, this, &TPINDialog::CheckBox1Click);
    connect(label3, &QLabel::linkActivated, this, [this] {
        if (m_datenschutz) m_datenschutz();
    });
    connect(m_label4, &QLabel::linkActivated, this, [this] {
        if (m_pdfOeffnen) m_pdfOeffnen();
    });
    setTabOrder(m_edit1, m_checkBox1);
    setTabOrder(m_checkBox1, m_dsgvo);
    setTabOrder(m_dsgvo, ok);
    setTabOrder(ok, abbruch);
}

void TPINDialog::zeigePdfVerweis(std::function<void()> oeffnen) {
    m_pdfOeffnen = std::move(oeffnen);
    m_label4->setVisible(static_cast<bool>(m_pdfOeffnen));
}

void TPINDialog::alsTelvar() {
    m_telvar = true;
    setWindowTitle(QStringLiteral("PIN"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_label2->setText(QStringLiteral("Ihre PIN für die Elster Authentifizierung eingeben"));
    const QString zustimmung = QStringLiteral("Die Datenschutzbestimmungen der Finanzverwaltung wurden gelesen");
    // White, underlined link text on the red ground.
    m_label3->setText(QStringLiteral("<a href=\"#\" style=\"color:#ffffff;\">") + zustimmung + QStringLiteral("</a>"));
    m_dsgvo->setAccessibleName(zustimmung);
    m_ok->setText(QStringLiteral("Ok"));
    m_abbruch->setText(QStringLiteral("Abbrechen"));
    // The buttons keep the look of the platform, so their text stays readable.
    QPalette rot = palette();
    rot.setColor(QPalette::Window, QColor(Qt::red));
    for (const auto rolle : {QPalette::WindowText, QPalette::Link})
        rot.setColor(rolle, QColor(Qt::white));
    // The PIN field stays black on white.
    rot.setColor(QPalette::Base, QColor(Qt::white));
    rot.setColor(QPalette::Text, QColor(Qt::black));
    setPalette(rot);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QDialog#PINDialog { background-color: #ff0000; } "
                                 "QDialog#PINDialog QLabel, QDialog#PINDialog QCheckBox { color: #ffffff; }"));
}

std::optional<QPoint> TPINDialog::naechsterOrt() const {
    if (!m_telvar || m_gezeigt == 0) return std::nullopt;
    return QCursor::pos() + QPoint(10, 10);
}

void TPINDialog::FormShow(const QString& methodenText) {
    // The stored PIN is offered; an unreadable one leaves the field as it was.
    const platform::SecretText gespeichert =
        platform::readIniSecret(m_ini.file(), m_box, platform::secretini::NEUPINELSTER);
    if (gespeichert.ok()) {
        m_gespeichert = gespeichert.text;
        m_edit1->setText(gespeichert.text);
        if (m_telvar) m_zustand.ElsterPIN = gespeichert.text;
        if (gespeichert.wasClearText && !gespeichert.text.isEmpty())
            (void)platform::writeIniSecret(m_ini.file(), m_box, platform::secretini::NEUPINELSTER, gespeichert.text);
    }
    // A stored PIN is never shown in clear: the field starts masked.
    m_checkBox1->setChecked(false);
    m_edit1->setEchoMode(QLineEdit::Password);
    if (!m_telvar) m_label2->setText(methodenText);
    m_zustand.PinBestaetigt = false;
    m_edit1->setFocus();
}

void TPINDialog::CheckBox1Click() {
    if (m_checkBox1->isChecked() && !m_gespeichert.isEmpty() && m_edit1->text() == m_gespeichert) {
        // Only a PIN typed here may be made visible.
        m_edit1->clear();
        m_gespeichert.clear();
    }
    m_edit1->setEchoMode(m_checkBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TPINDialog::Button1Click() {
    if (!m_dsgvo->isChecked()) return;
    (void)platform::writeIniSecret(m_ini.file(), m_box, platform::secretini::NEUPINELSTER, m_edit1->text());
    (void)m_ini.setText(altePin, QString());
    m_zustand.ElsterPIN = m_edit1->text();
    m_zustand.PinBestaetigt = true;
    accept();
}

void TPINDialog::Button2Click() { reject(); }

void TPINDialog::reject() {
    m_zustand.PinBestaetigt = false;
    QDialog::reject();
}

std::optional<QString> TPINDialog::frage(const QString& methodenText) {
    FormShow(methodenText);
    if (const auto ort = naechsterOrt()) move(*ort);
    ++m_gezeigt;
    exec();
    if (!m_zustand.PinBestaetigt) return std::nullopt;
    return m_zustand.ElsterPIN;
}

}  // namespace elster

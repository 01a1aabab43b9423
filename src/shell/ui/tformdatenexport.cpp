#include "shell/ui/tformdatenexport.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFormDatenExport::TFormDatenExport(core::Dialogs& dialogs, const QString& ueberschrift, const QString& vorschlag,
                                   QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("SMEWizardDlg1"));
    setWindowTitle(ueberschrift);

    auto* kopf = new QLabel(ueberschrift, this);
    kopf->setObjectName(QStringLiteral("Ueberschrift"));
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);

    m_formate = new QListWidget(this);
    m_formate->setObjectName(QStringLiteral("Formate"));
    for (const ExportFormatInfo& info : exportFormate()) {
        auto* eintrag = new QListWidgetItem(QString::fromUtf8(info.name), m_formate);
        eintrag->setData(Qt::UserRole, int(info.format));
    }
    m_formate->setCurrentRow(0);  // text

    m_datei = new QLineEdit(dateiMitEndung(vorschlag, ExportFormat::Text), this);
    m_datei->setObjectName(QStringLiteral("Datei"));
    m_durchsuchen = new QPushButton(QStringLiteral("Durchsuchen..."), this);
    m_durchsuchen->setObjectName(QStringLiteral("Durchsuchen"));
    connect(m_durchsuchen, &QPushButton::clicked, this, &TFormDatenExport::durchsuchen);
    connect(m_formate, &QListWidget::currentRowChanged, this, &TFormDatenExport::formatGewechselt);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Exportieren"));
    knoepfe->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Exportieren"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    knoepfe->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        if (format() != ExportFormat::Zwischenablage && m_datei->text().trimmed().isEmpty()) return;
        accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kopf);
    layout->addWidget(new QLabel(QStringLiteral("Format:"), this));
    layout->addWidget(m_formate, 1);
    layout->addWidget(new QLabel(QStringLiteral("Datei:"), this));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(m_datei, 1);
    zeile->addWidget(m_durchsuchen);
    layout->addLayout(zeile);
    layout->addWidget(knoepfe);
}

ExportFormat TFormDatenExport::format() const {
    const QListWidgetItem* eintrag = m_formate->currentItem();
    return eintrag ? ExportFormat(eintrag->data(Qt::UserRole).toInt()) : ExportFormat::Text;
}

// The file follows the format: the extension of the former one is replaced.
void TFormDatenExport::formatGewechselt() {
    const ExportFormat neu = format();
    const bool datei = neu != ExportFormat::Zwischenablage;
    m_datei->setEnabled(datei);
    m_durchsuchen->setEnabled(datei);
    if (!datei) return;
    QString name = m_datei->text();
    const QString alt = QString::fromLatin1(formatInfo(m_letztes).endung);
    if (!alt.isEmpty() && name.endsWith(QLatin1Char('.') + alt, Qt::CaseInsensitive)) name.chop(alt.size() + 1);
    m_datei->setText(dateiMitEndung(name, neu));
    m_letztes = neu;
}

void TFormDatenExport::durchsuchen() {
    const ExportFormatInfo& info = formatInfo(format());
    const QString filter = QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(info.name), QString::fromLatin1(info.endung));
    const QFileInfo jetzt(m_datei->text());
    if (auto datei = m_dialogs.chooseSaveFile(windowTitle(), jetzt.absolutePath(), filter))
        m_datei->setText(dateiMitEndung(*datei, format()));
}

ExportWahl TFormDatenExport::wahl() const {
    ExportWahl w;
    w.format = format();
    if (w.format != ExportFormat::Zwischenablage) w.datei = m_datei->text().trimmed();
    return w;
}

bool fuehreExportAus(core::Dialogs& dialogs, const ExportDaten& daten, const ExportWahl& wahl) {
    if (wahl.format == ExportFormat::Zwischenablage) {
        QClipboard* ablage = QGuiApplication::clipboard();
        if (!ablage) {
            dialogs.warning(QStringLiteral("Die Zwischenablage ist nicht verfügbar."));
            return false;
        }
        ablage->setText(zwischenablageText(daten));
        return true;
    }
    const platform::Result r = schreibeExport(wahl.format, daten, wahl.datei);
    if (!r.ok()) {
        dialogs.warning(r.error);
        return false;
    }
    return true;
}

bool ErgebnisExportieren(core::Dialogs& dialogs, const ExportDaten& daten, const QString& vorschlag, QWidget* parent) {
    TFormDatenExport dialog(dialogs, daten.ueberschrift, vorschlag, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return fuehreExportAus(dialogs, daten, dialog.wahl());
}

}  // namespace shell

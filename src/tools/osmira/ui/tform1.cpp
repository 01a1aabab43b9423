/*
 * Shows a folder tree and hands the chosen folder to SetzeDatenbankordner. The tree's current
 * index is the only record of the choice: waehle sets it, the label follows it through a signal,
 * and gewaehlt reads it when the button is pressed. The constructor selects the stored folder
 * last, once the tree and the label are connected.
 */
#include "tools/osmira/ui/tform1.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "tools/osmira/datenbankordner.h"

namespace tools::osmira {

TForm1::TForm1(core::ZidoIni& ini, core::Dialogs& dialogs, std::function<bool(const QString&)> laeuft, QWidget* parent)
    : QDialog(parent), m_ini(ini), m_dialogs(dialogs), m_laeuft(std::move(laeuft)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Datenbank Ordner"));
    setFont(QFont(QStringLiteral("Tahoma")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Ordner zur Datenbank \"lohndatenbank.s3db\" und Elster Datenbank \"xmlfiles.s3db\" setzen:"), this));
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model cover the whole file system, so on Windows the drives are
    // the top level.
    m_model->setRootPath(QString());
    m_baum = new QTreeView(this);
    m_baum->setObjectName(QStringLiteral("DirectoryListBox3"));
    m_baum->setModel(m_model);
    // Only column 0, the name, stays visible; the model's further columns, such as size and date,
    // are hidden.
    for (int i = 1; i < m_model->columnCount(); ++i) m_baum->hideColumn(i);
    m_baum->header()->hide();
    layout->addWidget(m_baum);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Aktueller Ordner :"), this));
    m_label2 = new QLabel(QStringLiteral("Ordner :"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    zeile->addWidget(m_label2, 1);
    layout->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    auto* setzen = new QPushButton(QStringLiteral("Datenbank Ordner setzen"), this);
    setzen->setObjectName(QStringLiteral("Button1"));
    auto* beenden = new QPushButton(QStringLiteral("Beenden"), this);
    beenden->setObjectName(QStringLiteral("Button2"));
    knoepfe->addWidget(setzen);
    knoepfe->addWidget(beenden);
    knoepfe->addStretch();
    layout->addLayout(knoepfe);
    // Must come after setModel, which creates the selection model, and before waehle below, whose
    // selection then fills the label.
    connect(m_baum->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { m_label2->setText(QDir::toNativeSeparators(m_model->filePath(i))); });
    connect(setzen, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(beenden, &QPushButton::clicked, this, &TForm1::Button2Click);
    resize(554, 430);
    // FormShow: the stored folder is selected.
    waehle(GespeicherterOrdner(m_ini));
}

void TForm1::waehle(const QString& ordner) {
    const QModelIndex i = m_model->index(QDir(ordner).absolutePath());
    // A folder the model cannot find leaves the current selection and the label unchanged.
    if (!i.isValid()) return;
    m_baum->setCurrentIndex(i);
    // scrollTo also opens the parent folders, so a deeply nested folder becomes visible.
    m_baum->scrollTo(i);
}

QString TForm1::gewaehlt() const { return m_model->filePath(m_baum->currentIndex()); }

void TForm1::Button1Click() {
    const auto r = SetzeDatenbankordner(m_ini, gewaehlt(), m_laeuft);
    // Success and refusal both end in one message, and the window stays open for another choice.
    m_dialogs.information(r ? *r : r.fehler());
}

void TForm1::Button2Click() { close(); }

}  // namespace tools::osmira

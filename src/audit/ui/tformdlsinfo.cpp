#include "audit/ui/tformdlsinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace audit {

bool ZeigeDateiImExplorer(platform::UrlOpener& opener, const QString& pfad) {
    const QFileInfo f(pfad);
    if (!f.exists()) return false;
    return opener.openUrl(QUrl::fromLocalFile(f.absolutePath()));
}

namespace {

QLabel* verweis(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color: blue;\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

TFormDLSInfo::TFormDLSInfo(const DlsErgebnis& ergebnis, platform::UrlOpener& opener, QWidget* parent)
    : QDialog(parent), m_ergebnis(ergebnis), m_opener(opener) {
    setObjectName(QStringLiteral("TFormDLSInfo"));
    setWindowTitle(QStringLiteral("DLS Information"));

    auto* titel = new QLabel(ergebnis.zipErstellt ? QStringLiteral("Der Export ist fertig")
                                                  : QStringLiteral("Der Export ist fertig, die ZIP Datei konnte aber "
                                                                   "nicht erstellt werden"),
                             this);
    titel->setObjectName(QStringLiteral("Label1"));
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    titel->setWordWrap(true);
    auto* text = new QLabel(QStringLiteral("Kopieren Sie die erstellten Dateien (oder die .zip Datei) auf einen USB "
                                           "Stick, oder eine CD. Dieses bekommt der Prüfer."),
                            this);
    text->setObjectName(QStringLiteral("Label2"));
    text->setWordWrap(true);
    auto* ort = new QLabel(QDir::toNativeSeparators(ergebnis.ordner), this);
    ort->setObjectName(QStringLiteral("LabelOrdner"));
    ort->setWordWrap(true);
    ort->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ordnerKnopf = new QToolButton(this);
    ordnerKnopf->setObjectName(QStringLiteral("SpeedButton209"));
    ordnerKnopf->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    auto* ordnerLink = verweis(QStringLiteral("Ordner öffnen, um die Dateien zu kopieren"), "Label314", this);
    auto* infoKnopf = new QToolButton(this);
    infoKnopf->setObjectName(QStringLiteral("SpeedButton49"));
    infoKnopf->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    auto* infoLink = verweis(QStringLiteral("Information zu den erstellten Dateien anzeigen"), "Label430", this);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Button2"));

    connect(ordnerKnopf, &QToolButton::clicked, this, &TFormDLSInfo::Label314Click);
    connect(ordnerLink, &QLabel::linkActivated, this, &TFormDLSInfo::Label314Click);
    connect(infoKnopf, &QToolButton::clicked, this, &TFormDLSInfo::Label430Click);
    connect(infoLink, &QLabel::linkActivated, this, &TFormDLSInfo::Label430Click);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* links = new QGridLayout;
    links->addWidget(ordnerKnopf, 0, 0);
    links->addWidget(ordnerLink, 0, 1);
    links->addWidget(infoKnopf, 1, 0);
    links->addWidget(infoLink, 1, 1);
    links->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titel);
    layout->addWidget(text);
    layout->addWidget(ort);
    layout->addLayout(links);
    layout->addWidget(schliessen, 0, Qt::AlignRight);
    setFixedWidth(460);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormDLSInfo::Label314Click() {
    (void)ZeigeDateiImExplorer(m_opener, m_ergebnis.ordner + QStringLiteral("/arbeitgeberstammdaten.csv"));
}

void TFormDLSInfo::Label430Click() {
    (void)m_opener.openUrl(QUrl::fromLocalFile(m_ergebnis.ordner + QStringLiteral("/information_zum_export.txt")));
}

}  // namespace audit

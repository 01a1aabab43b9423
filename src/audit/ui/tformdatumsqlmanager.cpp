#include "audit/ui/tformdatumsqlmanager.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace audit {

void ShellExecuteErrorText(int code, QString& text) {
    switch (code) {
        case 0: text = QStringLiteral("Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig"); break;
        case 2: text = QStringLiteral("Datei wurde nicht gefunden."); break;
        case 3: text = QStringLiteral("Verzeichnis wurde nicht gefunden."); break;
        case 5:
            text = QStringLiteral("Fehler beim gemeinsamen Zugriff auf eine Datei im Netz oder Fehler beim Zugriff auf "
                                  "eine gesperrte Datei im Netz.");
            break;
        case 6: text = QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an."); break;
        case 8: text = QStringLiteral("Zuwenig Speicher, um die Anwendung zu starten."); break;
        case 10: text = QStringLiteral("Falsche Windows-Version."); break;
        case 11:
            text = QStringLiteral("Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der "
                                  "EXE-Datei.");
            break;
        case 12: text = QStringLiteral("Anwendung für ein anderes Betriebssystem."); break;
        case 13: text = QStringLiteral("Anwendung für MS-DOS 4.0."); break;
        case 14: text = QStringLiteral("Typ der ausführbaren Datei unbekannt."); break;
        case 15: text = QStringLiteral("Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden."); break;
        case 16:
            text = QStringLiteral("Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten die "
                                  "nicht als nur lesbar gekennzeichnet waren, zu laden.");
            break;
        case 19:
            text = QStringLiteral("Versuch, eine komprimierte ausführbare Datei zu laden.\rDie Datei muß dekomprimiert "
                                  "werden, bevor sie geladen werden kann.");
            break;
        case 20:
            text = QStringLiteral("Ungültige dynamische Linkbibliothek (DLL).\rEine der DLLs, die benötigt wurde, um die "
                                  "Anwendung auszuführen, war beschädigt.");
            break;
        default: break;
    }
}

namespace {

QLabel* grau(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: grey;"));
    return l;
}

QLabel* fett(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TFormDatumSQLManager::TFormDatumSQLManager(core::Dialogs& dialogs, platform::UrlOpener& opener,
                                           std::function<QString()> mandant, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_opener(opener), m_mandant(std::move(mandant)) {
    setObjectName(QStringLiteral("TFormDatumSQLManager"));
    setWindowTitle(QStringLiteral("Export"));

    m_nummer = new QLineEdit(this);
    m_nummer->setObjectName(QStringLiteral("EditMandantenNummer"));
    m_nummer->setReadOnly(true);
    auto datum = [this](const char* name, const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setObjectName(QLatin1String(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    m_von = datum("DateTimePickerVon", QDate(2023, 1, 1));
    m_bis = datum("DateTimePickerBis", QDate(2023, 12, 31));
    m_feldnamen = new QCheckBox(QStringLiteral("Feldnamen exportieren"), this);
    m_feldnamen->setObjectName(QStringLiteral("CheckboxFeldnamen"));
    m_hinweis = grau(QStringLiteral("Mit dem Betriebsprüfer klären, ob er die Feldnamen in den .csv Dateien auch "
                                    "benötigt, dann das Feld markieren. "),
                     "Label5", this);

    auto* starten = new QPushButton(QStringLiteral("Export starten"), this);
    starten->setObjectName(QStringLiteral("Button1"));
    QFont f = starten->font();
    f.setBold(true);
    starten->setFont(f);
    starten->setDefault(true);
    auto* merkblatt = new QPushButton(QStringLiteral("Merkblatt / Anleitung  (PDF)"), this);
    merkblatt->setObjectName(QStringLiteral("Button3"));
    merkblatt->setToolTip(QStringLiteral("Online Hilfe im PDF Format öffnen"));
    auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("Button2"));
    connect(starten, &QPushButton::clicked, this, &TFormDatumSQLManager::Button1Click);
    connect(merkblatt, &QPushButton::clicked, this, &TFormDatumSQLManager::Button3Click);
    connect(abbruch, &QPushButton::clicked, this, [this] { done(kAbbruch); });

    auto* form = new QFormLayout;
    form->addRow(fett(QStringLiteral("Mandanten Nr."), "Label1", this), m_nummer);
    auto* l2 = new QLabel(QStringLiteral("Von Datum"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    form->addRow(l2, m_von);
    auto* l3 = new QLabel(QStringLiteral("Bis Datum"), this);
    l3->setObjectName(QStringLiteral("Label3"));
    form->addRow(l3, m_bis);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(starten);
    knoepfe->addWidget(merkblatt);
    knoepfe->addWidget(abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_feldnamen);
    layout->addWidget(m_hinweis);
    layout->addLayout(knoepfe);
    layout->addSpacing(8);
    layout->addWidget(fett(QStringLiteral("Bemerkungen"), "Label6", this));
    layout->addWidget(grau(QStringLiteral("Aus Gründen der Übersichtlichkeit wird empfohlen innerhalb der Datenbestände "
                                          "die Dateien eines jeden Jahres des Prüfungszeitraums in einem gesonderten, "
                                          "entsprechend bezeichneten Unterverzeichnis abzulegen."),
                           "Label7", this));
    layout->addWidget(grau(QStringLiteral("D.h., der Export sollte immer vom 1.1. bis 31.12. eines Jahres erfolgen. "
                                          "Danach die erzeugten Dateien in ein Vezeichnis (mit dem Namen des Jahres) "
                                          "kopieren. "),
                           "Label8", this));
    setTabOrder(m_von, m_bis);
    setTabOrder(m_bis, m_feldnamen);
    setTabOrder(m_feldnamen, starten);
    setTabOrder(starten, merkblatt);
    setTabOrder(merkblatt, abbruch);
    setFixedWidth(520);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormDatumSQLManager::zeigeFeldnamen(bool sichtbar) {
    m_feldnamen->setVisible(sichtbar);
    m_hinweis->setVisible(sichtbar);
}

QString TFormDatumSQLManager::mandantenNummer() const { return m_nummer->text(); }
QDate TFormDatumSQLManager::von() const { return m_von->date(); }
QDate TFormDatumSQLManager::bis() const { return m_bis->date(); }
bool TFormDatumSQLManager::feldnamen() const { return m_feldnamen->isChecked(); }

void TFormDatumSQLManager::Button1Click() { accept(); }

void TFormDatumSQLManager::Button3Click() {
    if (m_merkblatt.isEmpty()) return;
    if (m_opener.openUrl(QUrl(m_merkblatt))) return;
    QString text;
    ShellExecuteErrorText(2, text);  // nothing took the document
    m_dialogs.information(text);
}

void TFormDatumSQLManager::FormShow() { m_nummer->setText(m_mandant ? m_mandant() : QString()); }

void TFormDatumSQLManager::showEvent(QShowEvent* event) {
    FormShow();
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

}  // namespace audit

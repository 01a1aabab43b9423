#include "reporting/ui/tformausgabehilfe.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reporting/ausgabehilfe.h"

namespace reporting::ui {

namespace {

struct Zeile {
    const char* kurz;
    const char* lang;
    const char* box;      // objectName of the box
    const char* handler;  // objectName of its button
    int gruppe;           // a line above a new group
};

constexpr Zeile kZeilen[] = {
    {"Betriebsnummer:", "", "DBEditBetriebsnummer", "BitBtn23", 0},
    {"Von", "", "DBEditvonDatum", "BitBtn17", 0},
    {"Bis", "", "DBEditbisDatum", "BitBtn18", 0},
    {"KV 1000", "KV allg. ohne Zusatzbeitrag", "DBEditKV_100", "BitBtn2", 1},
    {"KV Satz %", "Allg. Beitragssatz zur KV inkl. Zusatzbeitrag", "EditKVSatzAllgemein", "BitBtn15", 0},
    {"KV 3000", "KV ermäßigt ohne Zusatzbeitrag", "DBEditKV_300", "BitBtn4", 0},
    {"KV Satz %", "Ermäßigter Beitragssatz zur KV inkl. Zusatzbeitrag", "EditKVSatzErmaessigt", "BitBtn26", 0},
    {"ZBP", "Zusatzbeitrag zur KV für Pflichtversicherte", "DBEditZBP", "BitBtn19", 0},
    {"KV 6000", "Pauschalbeitrag zur Krankenversicherung", "DBEditKV_600", "BitBtn5", 0},
    {"RV 0100", "Rentenversicherung voller Beitrag", "DBEditRV_010", "BitBtn6", 1},
    {"RV 0300", "Rentenversicherung halber Beitrag", "DBEditRV_030", "BitBtn7", 0},
    {"RV 0500", "Pauschalbeitrag zur Rentenversicherung", "DBEditRV_050", "BitBtn8", 0},
    {"AV 0010", "Arbeitslosenversicherung voller Beitrag", "DBEditAV_001", "BitBtn9", 1},
    {"AV 0020", "Arbeitslosenversicherung halber Beitrag", "DBEditAV_002", "BitBtn10", 0},
    {"PV ", "Pflegeversicherung 0001 und 0002", "DBEditPV_006", "BitBtn11", 1},
    {"U1", "Umlage Krankheitsaufwendungen", "DBEditU1_000", "BitBtn12", 1},
    {"U2", "Umlage Mutterschaftsaufwendungen", "DBEditU2_009", "BitBtn13", 0},
    {"INSO", "Umlage Insolvenzgeldversicherung", "DBEditUI_0050", "BitBtn14", 0},
    {"Pauschst.", "Einheitliche Pauschsteuer für geringfügig entl. Besch.", "DBEditplst", "BitBtn16", 1},
    {"FW KV", "KV Beitrag für freiwillig Versicherte", "DBEditFw_KV", "BitBtn20", 1},
    {"FW ZBF", "Zusatzbeitrag für freiwillig Versicherte", "DBEditZBF", "BitBtn22", 0},
    {"FW PV", "Pflegeversicherung für freiwillig Versicherte", "DBEditFw_PV", "BitBtn21", 0},
};

// A click into a box copies it.
class Klickkopie : public QObject {
public:
    Klickkopie(QLineEdit* box, TFormAusgabehilfe* hilfe) : QObject(box), m_box(box), m_hilfe(hilfe) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) m_hilfe->kopiere(m_box);
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
    TFormAusgabehilfe* m_hilfe;
};

}  // namespace

TFormAusgabehilfe::TFormAusgabehilfe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormAusgabehilfe"));
    setWindowTitle(QStringLiteral("Beträge für den Beitragsnachweis"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(new QLabel(QStringLiteral("1. In das Feld klicken, dann wird der Betrag ins Clipboard kopiert"), this));
    haupt->addWidget(new QLabel(
        QStringLiteral("2. Mit Strg + v, oder rechte Maustaste+einfügen, kann der Betrag im Meldeportal eingefügt werden"), this));
    // The lines scroll, so the dialog fits a 1366×768 screen with its buttons.
    auto* flaeche = new QScrollArea(this);
    flaeche->setObjectName(QStringLiteral("ScrollBoxBetraege"));
    flaeche->setWidgetResizable(true);
    flaeche->setFrameShape(QFrame::NoFrame);
    auto* inhalt = new QWidget(flaeche);
    auto* raster = new QGridLayout(inhalt);
    int r = 0;
    for (const Zeile& z : kZeilen) {
        if (z.gruppe) {
            auto* linie = new QFrame(this);
            linie->setFrameShape(QFrame::HLine);
            raster->addWidget(linie, r++, 0, 1, 4);
        }
        auto* kurz = new QLabel(QString::fromUtf8(z.kurz), this);
        auto* feld = new QLineEdit(this);
        feld->setObjectName(QLatin1String(z.box));
        feld->setReadOnly(true);
        feld->setAlignment(Qt::AlignRight);
        feld->setMaximumWidth(140);
        if (QLatin1String(z.box) == QLatin1String("DBEditZBP")) {
            kurz->setToolTip(QStringLiteral("Zusatzbeitrag"));
            feld->setToolTip(QStringLiteral("Zusatzbeitrag Pflichtbeiträge"));
        }
        if (QLatin1String(z.box) == QLatin1String("DBEditZBF")) feld->setToolTip(QStringLiteral("Zusatzbeitrag fw versicherte"));
        auto* copy = new QPushButton(QStringLiteral("Copy"), this);
        copy->setObjectName(QLatin1String(z.handler));
        raster->addWidget(kurz, r, 0);
        raster->addWidget(feld, r, 1);
        raster->addWidget(copy, r, 2);
        raster->addWidget(new QLabel(QString::fromUtf8(z.lang), this), r, 3);
        new Klickkopie(feld, this);
        connect(copy, &QPushButton::clicked, this, [this, feld] { kopiere(feld); });
        ++r;
    }
    flaeche->setWidget(inhalt);
    flaeche->setMinimumWidth(inhalt->sizeHint().width() + flaeche->verticalScrollBar()->sizeHint().width());
    haupt->addWidget(flaeche, 1);
    auto* knoepfe = new QHBoxLayout;
    auto* portal = new QPushButton(QStringLiteral("SV-Meldeportal öffnen"), this);
    portal->setObjectName(QStringLiteral("BitBtn25"));
    portal->setToolTip(QStringLiteral("Öffnet das SV-Meldeportal, um die Daten an die Krankenkasse zu senden"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("BitBtn1"));
    knoepfe->addWidget(portal);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    haupt->addLayout(knoepfe);
    connect(portal, &QPushButton::clicked, this, [this] {
        if (oeffnePortal) oeffnePortal();
    });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    const QScreen* schirm = QGuiApplication::primaryScreen();
    const int frei = schirm ? schirm->availableGeometry().height() - 60 : 700;
    resize(sizeHint().width(), std::min(inhalt->sizeHint().height() + 120, frei));
}

QLineEdit* TFormAusgabehilfe::box(const QString& name) const { return findChild<QLineEdit*>(name); }

void TFormAusgabehilfe::FormShow(const Nachweiszeile& z) {
    const Kopf& k = z.kopf;
    box(QStringLiteral("DBEditBetriebsnummer"))->setText(k.Betriebsnummer);
    box(QStringLiteral("DBEditvonDatum"))->setText(k.vonDatum.toString(QStringLiteral("dd.MM.yyyy")));
    box(QStringLiteral("DBEditbisDatum"))->setText(k.bisDatum.toString(QStringLiteral("dd.MM.yyyy")));
    for (Feld f : {Feld::KV_100, Feld::KV_300, Feld::ZBP, Feld::KV_600, Feld::RV_010, Feld::RV_030, Feld::RV_050,
                   Feld::AV_001, Feld::AV_002, Feld::PV_006, Feld::U1_000, Feld::U2_009, Feld::UI_0050, Feld::plst,
                   Feld::Fw_KV, Feld::ZBF, Feld::Fw_PV})
        box(QStringLiteral("DBEdit") + Spalte(f))->setText(Kopiertext(z.b[f]));
    box(QStringLiteral("EditKVSatzAllgemein"))->setText(KVSatzText(k.BS_all, k.ZBSatz, z.b[Feld::KV_100]));
    box(QStringLiteral("EditKVSatzErmaessigt"))->setText(KVSatzText(k.BS_erm, k.ZBSatz, z.b[Feld::KV_300]));
}

void TFormAusgabehilfe::kopiere(QLineEdit* feld) { QApplication::clipboard()->setText(feld->text()); }

}  // namespace reporting::ui

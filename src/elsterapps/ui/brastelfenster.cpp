#include "elsterapps/ui/brastelfenster.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace elsterapps::brastel {

namespace {

QPushButton* knopf(QWidget* eltern, const char* name, const QString& text) {
    auto* b = new QPushButton(text, eltern);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(36);
    return b;
}

}  // namespace

TForm1::TForm1(Brastel& brastel, const QString& elsterArt, const QString& version, core::Dialogs& dialogs,
               std::function<void(const QString&)> ordnerOeffnen, QString protokollOrdner, QWidget* parent)
    : QMainWindow(parent), m_brastel(brastel), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromUtf8(kBrastelTitel) + QStringLiteral(" : Version ") + version);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto oeffneProtokolle = [ordnerOeffnen, protokollOrdner] {
        if (ordnerOeffnen) ordnerOeffnen(protokollOrdner);
    };
    auto zeigeInfo = [this, version] {
        m_dialogs.information(QStringLiteral("Ravolta QZ-Zido : Elster Modul Lohnsteuer-Anmeldung\n"
                                             "QZ-Zido Elster Modul Version : ") +
                                  version,
                              QStringLiteral("Info"));
    };

    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->addAction(QStringLiteral("Programm b&eenden"), this, &QWidget::close);
    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addAction(QStringLiteral("Ordner mit den gesendeten Lohnsteuer-Anmeldungen öffnen"), this, oeffneProtokolle);
    hilfe->addSeparator();
    hilfe->addAction(QStringLiteral("&Info"), this, zeigeInfo);

    QToolBar* leiste = addToolBar(QStringLiteral("Werkzeuge"));
    leiste->setMovable(false);
    QAction* beenden = leiste->addAction(QStringLiteral("Beenden"), this, &QWidget::close);
    beenden->setObjectName(QStringLiteral("ToolButton3"));
    beenden->setToolTip(QStringLiteral("Elster beenden"));
    QAction* protokolle = leiste->addAction(QStringLiteral("Protokolle"), this, oeffneProtokolle);
    protokolle->setObjectName(QStringLiteral("ToolButton4"));
    protokolle->setToolTip(QStringLiteral("Ordner mit den gesendeten Lohnsteuer-Anmeldungen öffnen"));

    auto* seiten = new QTabWidget(this);
    auto* versand = new QWidget(seiten);
    auto* layout = new QVBoxLayout(versand);
    auto* schritt1 = knopf(versand, "Button2",
                           QStringLiteral("1. Schritt: Daten prüfen und das Übertragungsprotokoll erstellen"));
    m_schritt2 = knopf(versand, "Button3",
                       QStringLiteral("2. Schritt: Lohnsteuer-Anmeldung jetzt an das Finanzamt übermitteln"));
    m_schritt2->setEnabled(false);
    m_testfall = new QLabel(QStringLiteral("Testfall"), versand);
    m_testfall->setObjectName(QStringLiteral("Label8"));
    m_testfall->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_testfall->setVisible(false);
    layout->addWidget(schritt1);
    layout->addWidget(m_schritt2);
    layout->addWidget(m_testfall);
    auto* art = new QLabel(QStringLiteral("ELSTER: ") + elsterArt, versand);
    art->setObjectName(QStringLiteral("LabelElster"));
    art->setStyleSheet(QStringLiteral("color: gray;"));
    art->setWordWrap(true);
    layout->addWidget(art);
    layout->addStretch(1);
    auto* zeile = new QHBoxLayout;
    auto* update = knopf(versand, "Button7", QStringLiteral("Prüfen ob wichtige Updates verfügbar sind"));
    // The ELSTER-module updater is not part of this installation.
    update->setEnabled(false);
    update->setToolTip(QStringLiteral("noch nicht verfügbar"));
    auto* ende = knopf(versand, "Button5", QStringLiteral("Elster beenden"));
    zeile->addWidget(update);
    zeile->addStretch(1);
    zeile->addWidget(ende);
    layout->addLayout(zeile);
    seiten->addTab(versand, QStringLiteral("Versand"));
    setCentralWidget(seiten);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(m_status, 1);

    connect(schritt1, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(m_schritt2, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ende, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 320);
}

void TForm1::zeigeZustand() {
    m_schritt2->setEnabled(m_brastel.schritt2Frei());
    m_testfall->setVisible(m_brastel.istTestfall());
    m_status->setText(m_brastel.status());
}

void TForm1::Button2Click() {
    m_brastel.Schritt1();
    zeigeZustand();
}

void TForm1::Button3Click() {
    m_brastel.Schritt2();
    zeigeZustand();
}

}  // namespace elsterapps::brastel

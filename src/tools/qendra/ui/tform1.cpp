#include "tools/qendra/ui/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "tools/qendra/abgleich.h"
#include "tools/qendra/ui/tformmemo.h"
#include "platform/hilfe.h"

namespace tools::qendra {

namespace {

inline constexpr core::IniKey kProxyBenutzer{"PROXI", "benutzername", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyPort{"PROXI", "port", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyServer{"PROXI", "server", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyPasswort{"PROXI", "passwort", core::IniForm::Text, nullptr};

QLabel* grau(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: gray;"));
    l->setWordWrap(true);
    return l;
}

}  // namespace

QString ProxyAngaben(const QString& benutzername, const QString& server, const QString& port, bool passwortGesetzt) {
    if (port.isEmpty() && benutzername.isEmpty())
        return QStringLiteral(
            "NUR falls ein Proxy Server verwendet wird : Es wurden in der zido.ini keine Proxy Angaben hinterlegt.");
    return QStringLiteral("Benutzername : ") + benutzername + QStringLiteral(" Server : ") + server +
           QStringLiteral(" Port : ") + port + QStringLiteral(" Passwort : ") +
           (passwortGesetzt ? QStringLiteral("********") : QString());
}

TForm1::TForm1(FensterUmgebung umgebung, QWidget* parent) : QMainWindow(parent), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Download : Umlagesatz, Zusatzbeitrag, Betriebsnummern"));
    auto* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    QAction* beenden = datei->addAction(QStringLiteral("Beenden"));
    beenden->setObjectName(QStringLiteral("Beenden1"));
    connect(beenden, &QAction::triggered, this, &TForm1::Button7Click);
    auto* hilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    QAction* seite = hilfe->addAction(QStringLiteral("Hilfe"));
    seite->setObjectName(QStringLiteral("Hilfe1"));
    connect(seite, &QAction::triggered, this, [] { platform::zeigeHilfeSeite(QStringLiteral("qendra.html")); });
    QAction* proxy = hilfe->addAction(QStringLiteral("Proxy Angaben anzeigen..."));
    proxy->setObjectName(QStringLiteral("ProxyAngabenanzeigen1"));
    connect(proxy, &QAction::triggered, this, &TForm1::Button13Click);

    auto* mitte = new QWidget(this);
    setCentralWidget(mitte);
    auto* layout = new QVBoxLayout(mitte);
    layout->setContentsMargins(32, 17, 20, 12);

    auto* update = new QGroupBox(
        QStringLiteral("Update : Umlagesatz, Zusatzbeitrag, Betriebsnummern und Betriebsnummerabgleich  - 2025"), mitte);
    update->setObjectName(QStringLiteral("GroupBox2"));
    auto* ul = new QVBoxLayout(update);
    auto* knoepfe = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("Update starten"), update);
    m_start->setObjectName(QStringLiteral("Button2"));
    m_start->setFixedSize(152, 32);
    QFont fett = m_start->font();
    fett.setBold(true);
    m_start->setFont(fett);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), update);
    m_abbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    m_abbrechen->setFixedHeight(32);
    m_abbrechen->setEnabled(false);
    knoepfe->addWidget(m_start);
    knoepfe->addWidget(m_abbrechen);
    knoepfe->addStretch();
    ul->addLayout(knoepfe);
    m_status = new QLabel(update);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(19);
    ul->addWidget(m_status);
    m_fortschritt = new QProgressBar(update);
    m_fortschritt->setObjectName(QStringLiteral("ProgressBar2"));
    m_fortschritt->setFixedHeight(21);
    m_fortschritt->setValue(0);
    ul->addWidget(m_fortschritt);
    m_fertig = new QLabel(
        QStringLiteral("Fertig ! Keine Garantie auf Richtigkeit. Bitte prüfen Sie im Kassenstamm die Sätze !  Im "
                       "Firmenstamm unter Umlage sehen Sie die Zuordnung der Umlage zu den Erstattungssätzen. Auch "
                       "das muss geprüft werden !"),
        update);
    m_fertig->setObjectName(QStringLiteral("LabelFertig"));
    m_fertig->setWordWrap(true);
    m_fertig->setStyleSheet(QStringLiteral("color: green;"));
    m_fertig->setCursor(Qt::PointingHandCursor);
    m_fertig->setToolTip(QStringLiteral("Protokoll anzeigen"));
    m_fertig->installEventFilter(this);
    // Keeps its place while hidden, so the window does not jump.
    QSizePolicy platz = m_fertig->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    m_fertig->setSizePolicy(platz);
    m_fertig->setMinimumHeight(41);
    m_fertig->hide();
    ul->addWidget(m_fertig);
    layout->addWidget(update);

    auto* ohne = new QGroupBox(QStringLiteral("Ohne Download"), mitte);
    ohne->setObjectName(QStringLiteral("GroupBox1"));
    auto* ol = new QVBoxLayout(ohne);
    ol->addWidget(grau(QStringLiteral("Info : Sollte es beim Download zu einer Fehlermeldung kommen, dann blockiert "
                                      "sehr wahrscheinlich Ihr System, "), ohne));
    ol->addWidget(grau(QStringLiteral("z.B. eine Firewall, oder Antivirenprogramm, den Download der XML Datei. Dann "
                                      "muss ggf. die Anwendung Qendra.exe"), ohne));
    ol->addWidget(grau(QStringLiteral("in der Firewall, oder der Antiviren Software, bei dortigen Einstellungen "
                                      "freigegeben werden."), ohne));
    ol->addSpacing(24);
    ol->addWidget(grau(QStringLiteral("Sollte es dennoch nicht gehen, dann senden Sie uns eine E-Mail und wir senden "
                                      "Ihnen die aktuelle Datei. "), ohne));
    ol->addWidget(grau(QStringLiteral("Diese kopieren Sie dann in das Lohnverzeichnis und setzen hier \"ohne "
                                      "Download\" und starten oben das Update."), ohne));
    m_ohneDownload = new QCheckBox(QStringLiteral("ohne Download"), ohne);
    m_ohneDownload->setObjectName(QStringLiteral("OhneDownload"));
    ol->addWidget(m_ohneDownload);
    layout->addWidget(ohne);
    layout->addStretch();

    auto* unten = new QHBoxLayout;
    m_schliessen = new QPushButton(QStringLiteral("Schließen"), mitte);
    m_schliessen->setObjectName(QStringLiteral("Button7"));
    m_schliessen->setFixedSize(102, 29);
    m_schliessen->setDefault(true);
    unten->addWidget(m_schliessen);
    unten->addStretch();
    layout->addLayout(unten);

    m_memo = new TFormMemo(m_u.drucke, [this](const QString& t) { m_u.dialogs.error(t); }, this);

    connect(m_start, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(m_abbrechen, &QPushButton::clicked, this, [this] { m_abbruch = true; });
    connect(m_schliessen, &QPushButton::clicked, this, &TForm1::Button7Click);
    setFixedSize(QSize(638, 597 + menuBar()->sizeHint().height()));
    setTabOrder(m_start, m_abbrechen);
    setTabOrder(m_abbrechen, m_ohneDownload);
    setTabOrder(m_ohneDownload, m_schliessen);
    FormShow();
}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
    m_proxyBenutzer = m_u.ini.text(kProxyBenutzer);
    m_proxyPort = m_u.ini.text(kProxyPort);
    m_proxyServer = m_u.ini.text(kProxyServer);
    m_proxyPasswort = !m_u.ini.text(kProxyPasswort).isEmpty();
}

void TForm1::Button2Click() {
    if (m_laeuft) return;
    m_laeuft = true;
    m_abbruch = false;
    m_start->setEnabled(false);
    m_schliessen->setEnabled(false);
    m_ohneDownload->setEnabled(false);
    m_abbrechen->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LaufUmgebung lauf{m_u.dialogs,     m_u.ini,         m_u.http,          m_u.arbeitsOrdner,
                      m_u.abfrageOrdner, m_u.datenbankDatei, m_u.schluessel};
    lauf.laeuft = m_u.laeuft;
    lauf.status = [this](const QString& text) {
        m_status->setText(text);
        QApplication::processEvents();
    };
    lauf.fortschritt = [this](int wert, int maximum) {
        m_fortschritt->setRange(0, std::max(maximum, 0));
        m_fortschritt->setValue(std::min(wert, std::max(maximum, wert)));
        // The window keeps painting and "Abbrechen" stays clickable.
        QApplication::processEvents();
    };
    lauf.abgebrochen = [this] {
        QApplication::processEvents();
        return m_abbruch;
    };
    lauf.zeigeBericht = [this](const QStringList&) {
        QApplication::restoreOverrideCursor();
        m_memo->zeige(QDir(m_u.arbeitsOrdner).filePath(QLatin1String(kBerichtDatei)));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    m_fertig->hide();
    const LaufErgebnis e = UpdateStarten(lauf, m_ohneDownload->isChecked());
    QApplication::restoreOverrideCursor();
    m_fertig->setVisible(e.ausgang == LaufAusgang::Fertig);
    m_laeuft = false;
    m_start->setEnabled(true);
    m_schliessen->setEnabled(true);
    m_ohneDownload->setEnabled(true);
    m_abbrechen->setEnabled(false);
}

void TForm1::Button7Click() { close(); }

void TForm1::Button13Click() {
    m_u.dialogs.information(ProxyAngaben(m_proxyBenutzer, m_proxyServer, m_proxyPort, m_proxyPasswort));
}

void TForm1::LabelFertigClick() {
    const QString log = QDir(m_u.arbeitsOrdner).filePath(QLatin1String(kLogDatei));
    if (!m_u.opener.openUrl(QUrl::fromLocalFile(log)))
        m_u.dialogs.error(QStringLiteral("Das Protokoll ") + QDir::toNativeSeparators(log) +
                          QStringLiteral(" kann nicht geöffnet werden."));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing under a running step would pull the database away from it.
    if (m_laeuft) {
        event->ignore();
        return;
    }
    m_status->setText(QStringLiteral("Datenbank wird geschlossen..."));
    event->accept();
}

bool TForm1::eventFilter(QObject* objekt, QEvent* event) {
    if (objekt == m_fertig && event->type() == QEvent::MouseButtonRelease) {
        LabelFertigClick();
        return true;
    }
    return QMainWindow::eventFilter(objekt, event);
}

}  // namespace tools::qendra

#include "shell/ui/hauptmenue.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMainWindow>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <vector>

#include "core/dialogs.h"
#include "platform/hilfe.h"
#include "platform/urlopener.h"
#include "session/session.h"
#include "session/zeitraum.h"
#include "shell/companion.h"
#include "shell/info.h"
#include "shell/listen_logik.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/listen.h"
#include "shell/ui/tformabout.h"
#include "shell/ui/tformmemomanager.h"
#include "shell/ui/zeitraumdialog.h"

namespace shell {

namespace {

constexpr int kUebersichtZu = 1;
constexpr int kUebersichtAuf = 250;
// The least width the panel opens at where the screen leaves less than kUebersichtAuf:
// the start width of PosXUebersicht.
constexpr int kUebersichtAufMindestens = 220;

// The width the panel opens at: kUebersichtAuf, unless the window would then grow
// beyond its screen's free width (the pages beside it need their least width).
int offeneBreite(QWidget* panel) {
    QWidget* fenster = panel->window();
    const QScreen* schirm = fenster->screen();
    if (!schirm) return kUebersichtAuf;
    const int rahmen = fenster->frameGeometry().width() - fenster->width();
    const int ohnePanel = fenster->minimumSizeHint().width() - panel->width();
    const int frei = schirm->availableGeometry().width() - rahmen - ohnePanel;
    return std::min(kUebersichtAuf, std::max(frei, kUebersichtAufMindestens));
}

void sperre(QAction* aktion) {
    aktion->setEnabled(false);
    aktion->setToolTip(nochNichtVerfuegbar);
    aktion->setStatusTip(nochNichtVerfuegbar);
}

// A path column of the one row of Datei_Margin; empty when unset or unreadable.
QString marginPfad(const session::Session& session, const char* spalte) {
    QSqlQuery abfrage(session.lohn());
    if (!abfrage.exec(QStringLiteral("SELECT %1 FROM Datei_Margin LIMIT 1").arg(QLatin1String(spalte))) ||
        !abfrage.next())
        return {};
    return abfrage.value(0).toString().trimmed();
}

struct Werkzeug {
    const char* name;
    const char* hinweis;
    bool versteckt;
};
constexpr Werkzeug werkzeuge[] = {
    {"ToolButton2", "Programm beenden", true},
    {"ToolButton5", "Übersicht", false},
    {"ToolButton3", "Datum setzen", false},
    {"ToolButton1", "Arbeitnehmer ABC sortiert auswählen", true},
    {nullptr, nullptr, false},
    {"ToolButton7", "Backup Ordner öffnen", false},
    {"ToolButton8", "Ordner Anlagen Lohnkonto", false},
    {"ToolButton9", "Ordner PDF Abrechnungen", false},
    {"ToolButton11", "Ordner PDF Lohnkonten", false},
    {"ToolButton12", "Ordner Protokolle öffnen", false},
    {"ToolButton10", "Cloud Ordner", false},
};

struct Seite {
    const char* name;
    const char* caption;
};
constexpr Seite seiten[] = {
    {"TabSheetService", "Startseite"},       {"TabSheetGlobal", "Global"},
    {"TabSheetKrankenkasse", "Krankenkasse"}, {"TabSheetMandant", "Firma"},
    {"TabSheetPersonal", "Personal"},         {"TabSheetAbrechnung", "Abrechnung"},
    {"TabSheetLohnkonto", "Lohnkonto"},       {"TabSheetWeitereDaten", "Weitere Daten"},
    {"TabSheetTermine", "Termine"},
};

}  // namespace

QString MenueName(const QString& caption, std::map<QString, int>& vergeben) {
    QString stamm;
    for (const QChar c : caption)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            stamm += c;
    if (stamm.isEmpty() || stamm.front().isDigit()) stamm.prepend(QLatin1Char('N'));
    return stamm + QString::number(++vergeben[stamm]);
}

QString PdfAbrechnungenOrdner(const session::Session& session) {
    const QString eigener = session.installation().programFolder() + QStringLiteral("/PDF Abrechnungen");
    const QString gesetzt = marginPfad(session, "pdfabrechnungenbackuppfad");
    if (gesetzt.isEmpty()) return eigener;
    if (!QFileInfo(gesetzt).isDir()) QDir().mkpath(gesetzt);
    return QFileInfo(gesetzt).isDir() ? gesetzt : eigener;
}

OrdnerPruefung PruefeOrdner(const QString& ordner, OrdnerArt art) {
    if (ordner.trimmed().isEmpty())
        return {false, QStringLiteral("Für diesen Ordner ist in den Einstellungen kein Pfad eingetragen.")};
    if (QFileInfo(ordner).isDir()) return {true, {}};
    if (art == OrdnerArt::Eingestellt)
        return {false, QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(ordner) +
                           QStringLiteral(" ist nicht vorhanden. Bitte den Pfad in den Einstellungen prüfen.")};
    if (QDir().mkpath(ordner)) return {true, {}};
    return {false, QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(ordner) +
                       QStringLiteral(" kann nicht erstellt werden.")};
}

Hauptmenue::Hauptmenue(const HauptmenueUmgebung& umgebung) : QObject(umgebung.fenster), m_u(umgebung) {
    baueMenue();
    baueWerkzeuge();
    verdrahte();
}

void Hauptmenue::baueMenue() {
    QMenuBar* leiste = m_u.fenster->menuBar();
    leiste->setObjectName(QStringLiteral("MainMenu1"));
    std::map<QString, int> vergeben;
    const auto& eintraege = MenueEintraege();
    std::vector<QMenu*> eltern;  // the open menu of each depth
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const MenueEintrag& e = eintraege[i];
        const QString caption = QString::fromUtf8(e.caption);
        const QString name = e.name ? QString::fromLatin1(e.name) : MenueName(caption, vergeben);
        const bool hatKinder = i + 1 < eintraege.size() && eintraege[i + 1].tiefe > e.tiefe;
        QAction* aktion = nullptr;
        if (hatKinder) {
            QMenu* menue = e.tiefe == 0 ? leiste->addMenu(caption) : eltern[static_cast<std::size_t>(e.tiefe - 1)]->addMenu(caption);
            menue->setObjectName(name + QStringLiteral("Menue"));
            aktion = menue->menuAction();
            eltern.resize(static_cast<std::size_t>(e.tiefe) + 1);
            eltern[static_cast<std::size_t>(e.tiefe)] = menue;
        } else {
            aktion = e.tiefe == 0 ? leiste->addAction(caption)
                                  : eltern[static_cast<std::size_t>(e.tiefe - 1)]->addAction(caption);
            // Until a function is attached the entry only says so.
            sperre(aktion);
        }
        aktion->setObjectName(name);
        if (e.kuerzel) aktion->setShortcut(QKeySequence(QString::fromLatin1(e.kuerzel)));
        if (e.versteckt) aktion->setVisible(false);
        if (e.versteckt && e.kuerzel) behalteKuerzel(aktion);
        if (e.ausAmStart) aktion->setProperty("ausAmStart", true);
        m_eintraege[name] = aktion;
    }
    // Which companies and which employees the lists show: one check mark per
    // list, or none.
    const std::initializer_list<const char*> gruppen[] = {
        {"AllenichtunterdrcktenDatenstze1", "AlleunterdrcktenDatenstze1"},
        {"AlleohneAustrittsdatum1", "AllemitundohneAustrittsdatum1", "AllenurmitAustrittsdatum1"}};
    for (const auto& namen : gruppen) {
        auto* gruppe = new QActionGroup(this);
        gruppe->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const char* name : namen)
            if (QAction* aktion = eintrag(QLatin1String(name))) {
                aktion->setCheckable(true);
                gruppe->addAction(aktion);
            }
    }
}

void Hauptmenue::behalteKuerzel(QAction* aktion) {
    // A hidden action takes no keys; the window keeps the entry's shortcut, which
    // runs the entry once a function is attached (until then it is disabled).
    auto* kuerzel = new QShortcut(aktion->shortcut(), m_u.fenster);
    kuerzel->setObjectName(aktion->objectName() + QStringLiteral("Kuerzel"));
    connect(kuerzel, &QShortcut::activated, aktion, &QAction::trigger);
}

void Hauptmenue::baueWerkzeuge() {
    m_toolBar = m_u.fenster->addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    for (const Werkzeug& w : werkzeuge) {
        if (!w.name) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* aktion = m_toolBar->addAction(QString::fromUtf8(w.hinweis));
        aktion->setObjectName(QLatin1String(w.name));
        aktion->setProperty("hinweis", QString::fromUtf8(w.hinweis));
        sperre(aktion);
        if (QWidget* knopf = m_toolBar->widgetForAction(aktion)) knopf->setObjectName(QLatin1String(w.name));
        if (w.versteckt) aktion->setVisible(false);
        m_eintraege[QLatin1String(w.name)] = aktion;
    }
}

QAction* Hauptmenue::eintrag(const QString& objectName) const {
    const auto it = m_eintraege.find(objectName);
    return it == m_eintraege.end() ? nullptr : it->second;
}

void Hauptmenue::aktiviere(const QString& objectName, std::function<void()> befehl) {
    QAction* aktion = eintrag(objectName);
    if (!aktion) return;
    if (const auto alt = m_befehle.find(objectName); alt != m_befehle.end()) disconnect(alt->second);
    m_befehle[objectName] = connect(aktion, &QAction::triggered, this, [befehl = std::move(befehl)] { befehl(); });
    // Entries the payroll pages enable stay off until then.
    aktion->setEnabled(!aktion->property("ausAmStart").toBool());
    const QString hinweis = aktion->property("hinweis").toString();
    aktion->setToolTip(hinweis.isEmpty() ? aktion->text().remove(QLatin1Char('&')) : hinweis);
    aktion->setStatusTip(hinweis);
}

void Hauptmenue::verdrahte() {
    // The help menu's own "&Hilfe" entry opens the contents of the help.
    for (const auto& [name, aktion] : m_eintraege)
        if (aktion->text() == QStringLiteral("&Hilfe") && !aktion->menu())
            aktiviere(name, [] { platform::zeigeHilfeSeite(QLatin1String(platform::kInhaltsseite)); });
    if (m_u.fenster) {
        auto beenden = [this] { m_u.fenster->close(); };
        aktiviere(QStringLiteral("Zidobeenden1"), beenden);
        aktiviere(QStringLiteral("ToolButton2"), beenden);
    }
    if (m_u.Panel7) {
        aktiviere(QStringLiteral("ffnenSchlieen1"), [this] { UebersichtUmschalten(); });
        aktiviere(QStringLiteral("ToolButton5"), [this] { UebersichtUmschalten(); });
        aktiviere(QStringLiteral("bersichtffnen1"), [this] { UebersichtOeffnen(); });
        // The employee chooser's columns follow the width of its list, also when its
        // scroll bar comes or goes. A reload lays the columns out anew; the widths hold
        // after it too, so a long name is shortened rather than the number pushed out of view.
        if (auto* grid = m_u.Panel7->findChild<QTableView*>(QStringLiteral("DBGrid18")); grid && grid->model()) {
            m_uebersichtsliste = grid->viewport();
            m_uebersichtsliste->installEventFilter(this);
            connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { setzeUebersichtSpalten(); });
        }
    }
    if (m_u.zeitraum) {
        for (const char* name : {"Datumsetzen1", "DatumfrAuswertungensetzen1", "ToolButton3"})
            aktiviere(QLatin1String(name), [this] { DatumSetzen(); });
    }
    if (m_u.PageControlHaupt) {
        const std::pair<const char*, const char*> tabs[] = {
            {"Firma1", "TabSheetMandant"},         {"Krankenkasse1", "TabSheetKrankenkasse"},
            {"Personal1", "TabSheetPersonal"},     {"Abrechnung1", "TabSheetAbrechnung"},
            {"Lohnkonto1", "TabSheetLohnkonto"},   {"WeitereDaten1", "TabSheetWeitereDaten"},
        };
        for (const auto& [eintragName, tab] : tabs)
            aktiviere(QLatin1String(eintragName), [this, tab = QString::fromLatin1(tab)] { zeigeTab(tab); });
        connect(m_u.PageControlHaupt, &QTabWidget::currentChanged, this, [this] { nachTabwechsel(); });
    }
    if (m_u.listen) {
        aktiviere(QStringLiteral("Arbeitnehmerauswhlen2"), [this] { m_u.listen->Arbeitnehmerauswaehlen(); });
        aktiviere(QStringLiteral("ToolButton1"), [this] { m_u.listen->Arbeitnehmerauswaehlen(); });
    }
    if (m_u.session && m_u.info) {
        aktiviere(QStringLiteral("Info1"), [this] {
            TFormAbout box(*m_u.info, m_u.session->dialogs(), m_u.fenster);
            box.exec();
        });
    }
    if (m_u.session) {
        aktiviere(QStringLiteral("MemoManager1"), [this] {
            TFormMemoManager manager(m_u.session->lohn(), m_u.session->dialogs(), m_u.fenster);
            manager.exec();
        });
    }
    if (m_u.session && m_u.programme) {
        // A companion program that is not in the program folder is told to the
        // user by its start. The Windows remote assistance (starteFernwartung)
        // has no counterpart here, so its entry stays off.
        using Start = StartAusgang (*)(ProgrammUmgebung&);
        const std::pair<const char*, Start> programme[] = {
            {"Editor1", starteEditor},
            {"Taschenrechner1", starteTaschenrechner},
            {"ZidoOrdner1", oeffneZidoOrdner},
            {"ExterneDatensicherungbzwWiederherstellung1", starteSulvero},
            {"Betriebsnummerdateianzeigen1", starteVorsk},
            {"DatevLohnlisteExport1", starteSablent},
            {"ElsterSchluesselErstellen1", startePenthar},
        };
        for (const auto& [name, start] : programme)
            aktiviere(QLatin1String(name), [this, start = start] {
                start(*m_u.programme);
                m_u.session->DBImage2Exit();
            });
        // The ELSTER tools: the certificate-file search, ERiC's system check and
        // the folder of eric.log for the support.
        aktiviere(QStringLiteral("ElsterZertifikatsdateisuchenundfinden1"),
                  [this] { (void)starteMevrin(*m_u.programme, m_u.session->log()); });
        aktiviere(QStringLiteral("ElsterSystemtestdurchfhren1"), [this] {
            (void)starteEricSystemcheck(*m_u.programme);
            m_u.session->DBImage2Exit();
        });
        aktiviere(QStringLiteral("ElsterFehlerprotokolldateianSupportsenden1"),
                  [this] { (void)oeffneEricLogOrdner(*m_u.programme); });
        aktiviere(QStringLiteral("ElsterModulLohnsteuerbescheinigungen1"), [this] {
            (void)starteTelvar(*m_u.programme, m_u.session->log(), m_u.session->laufzeit.Optionen.ElsterAdmin);
        });
    }
    if (auto* haupt = dynamic_cast<TForm_Hauptformular_QZ_ZUND*>(m_u.fenster); haupt && m_u.opener)
        aktiviere(QStringLiteral("Aktuellenderungen1"),
                  [haupt, opener = m_u.opener] { haupt->Aktuellenderungen1Click(*opener); });
    if (m_u.session && m_u.opener) {
        const QString programm = m_u.session->installation().programFolder();
        // The folders of the program folder are made when they are not there yet.
        aktiviere(QStringLiteral("ExportiertePDFAbrechnungenOrdner1"), [this] {
            oeffneOrdner(PdfAbrechnungenOrdner(*m_u.session), true, OrdnerArt::Eigener);
        });
        aktiviere(QStringLiteral("ExportiertePDFLohnkontenOrdner1"), [this, programm] {
            oeffneOrdner(programm + QStringLiteral("/PDF Lohnkonto"), true, OrdnerArt::Eigener);
        });
        aktiviere(QStringLiteral("ToolButton11"), [this, programm] {
            oeffneOrdner(programm + QStringLiteral("/PDF Lohnkonto"), true, OrdnerArt::Eigener);
        });
        aktiviere(QStringLiteral("ToolButton12"), [this, programm] {
            oeffneOrdner(programm + QStringLiteral("/protokoll"), true, OrdnerArt::Eigener);
        });
        // The backup folders: the configured one, else the default; the default one.
        const QString standard = programm + QStringLiteral("/backup");
        auto backupOrdner = [this, standard] {
            const QString gesetzt = marginPfad(*m_u.session, "backuppfad");
            return gesetzt.isEmpty() ? standard : gesetzt;
        };
        aktiviere(QStringLiteral("BackupOrdner1"), [this, backupOrdner] {
            if (!m_u.opener->openUrl(QUrl::fromLocalFile(QFileInfo(backupOrdner()).absoluteFilePath())))
                m_u.session->dialogs().message(core::MessageKind::Information,
                                               QStringLiteral("Konnte die Anwendung nicht starten"));
        });
        aktiviere(QStringLiteral("ToolButton7"), [this, backupOrdner] { oeffneOrdner(backupOrdner(), false); });
        aktiviere(QStringLiteral("OrdnermitdenBackupDateienffnen1"),
                  [this, standard] { oeffneOrdner(standard, true); });
        // The setting-based buttons have no fallback and leave the current folder
        // alone; a folder that is not set or not there is told.
        for (const auto& [knopf, spalte] : {std::pair{"ToolButton8", "formularebackuppfad"},
                                            std::pair{"ToolButton9", "pdfabrechnungenbackuppfad"},
                                            std::pair{"ToolButton10", "cloudOrdner"}})
            aktiviere(QLatin1String(knopf), [this, spalte = spalte] {
                const QString ordner = marginPfad(*m_u.session, spalte);
                const OrdnerPruefung pruefung = PruefeOrdner(ordner, OrdnerArt::Eingestellt);
                if (!pruefung.ok) {
                    m_u.session->dialogs().information(pruefung.meldung);
                    return;
                }
                if (!m_u.opener->openUrl(QUrl::fromLocalFile(QFileInfo(ordner).absoluteFilePath())))
                    m_u.session->dialogs().information(QStringLiteral("Konnte die Anwendung nicht starten"));
            });
    }
}

void Hauptmenue::oeffneOrdner(const QString& ordner, bool meldeFehler, std::optional<OrdnerArt> art) {
    const OrdnerPruefung pruefung = art ? PruefeOrdner(ordner, *art) : OrdnerPruefung{true, {}};
    if (!pruefung.ok) {
        m_u.session->dialogs().information(pruefung.meldung);
    } else {
        const bool ok = m_u.opener->openUrl(QUrl::fromLocalFile(QFileInfo(ordner).absoluteFilePath()));
        if (!ok && meldeFehler)
            m_u.session->dialogs().message(core::MessageKind::Information,
                                           QStringLiteral("Konnte die Anwendung nicht starten"));
    }
    m_u.session->DBImage2Exit();
}

void Hauptmenue::UebersichtUmschalten() {
    if (!m_u.Panel7) return;
    m_u.Panel7->setFixedWidth(m_u.Panel7->width() == kUebersichtZu ? offeneBreite(m_u.Panel7) : kUebersichtZu);
}

void Hauptmenue::UebersichtOeffnen() {
    if (m_u.Panel7 && m_u.Panel7->width() == kUebersichtZu) m_u.Panel7->setFixedWidth(offeneBreite(m_u.Panel7));
}

void Hauptmenue::UebersichtSchliessen() {
    if (m_u.Panel7) m_u.Panel7->setFixedWidth(kUebersichtZu);
}

void Hauptmenue::DatumSetzen() {
    if (!m_u.zeitraum) return;
    m_u.zeitraum->show();
    m_u.zeitraum->raise();
}

bool Hauptmenue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_uebersichtsliste && event->type() == QEvent::Resize) setzeUebersichtSpalten();
    return QObject::eventFilter(watched, event);
}

void Hauptmenue::setzeUebersichtSpalten() {
    auto* grid = m_u.Panel7->findChild<QTableView*>(QStringLiteral("DBGrid18"));
    if (!grid) return;
    // The first three columns as shown (Nachname, Vorname, Personal_Nr), not the
    // query's.
    QHeaderView* kopf = grid->horizontalHeader();
    int c[3];
    int gefunden = 0;
    for (int v = 0; v < kopf->count() && gefunden < 3; ++v)
        if (const int s = kopf->logicalIndex(v); !grid->isColumnHidden(s)) c[gefunden++] = s;
    if (gefunden < 3) return;
    // The number as wide as the widest number; the names share the rest, the
    // surname the larger part. None narrower than its head, or "Nachname" reads "lachnam".
    QString breitesteNummer;
    if (m_u.listen) {
        const Tabelle& abc = m_u.listen->logik().abcGelesen();
        const int nr = abc.spalte(QStringLiteral("Personal_Nr"));
        int zeile = -1;
        for (int z = 0; nr >= 0 && z < static_cast<int>(abc.zeilen.size()); ++z)
            if (zeile < 0 || std::abs(abc.zeilen[z].value(nr).toLongLong()) > std::abs(abc.zeilen[zeile].value(nr).toLongLong()))
                zeile = z;
        if (zeile >= 0 && zeile < grid->model()->rowCount()) breitesteNummer = grid->model()->index(zeile, c[2]).data().toString();
    }
    const int rand = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    const int nummer =
        std::max(kopf->sectionSizeHint(c[2]), grid->fontMetrics().horizontalAdvance(breitesteNummer) + rand);
    const int rest = grid->viewport()->width() - nummer;
    const int vorname = std::max(kopf->sectionSizeHint(c[1]), rest * 45 / 100);
    grid->setColumnWidth(c[0], std::max(kopf->sectionSizeHint(c[0]), rest - vorname));
    grid->setColumnWidth(c[1], vorname);
    grid->setColumnWidth(c[2], nummer);
}

void Hauptmenue::zeigeTab(const QString& name) {
    QWidget* seite = m_u.PageControlHaupt->findChild<QWidget*>(name);
    // The menu leaves a tab as a click on another tab does: pending edits first.
    auto* haupt = dynamic_cast<TForm_Hauptformular_QZ_ZUND*>(m_u.fenster);
    if (haupt && seite && seite != m_u.PageControlHaupt->currentWidget() && !haupt->VorTabwechsel()) return;
    if (seite) m_u.PageControlHaupt->setCurrentWidget(seite);
    if (name == QLatin1String("TabSheetKrankenkasse") && TabSheetKrankenkasseEnter) TabSheetKrankenkasseEnter();
}

void Hauptmenue::nachTabwechsel() {
    QWidget* seite = m_u.PageControlHaupt->currentWidget();
    if (m_u.session && m_u.zeitraum) m_u.zeitraum->HauptVonGeaendert(m_u.session->zeitraum.von);
    if (!seite) return;
    if (seite->objectName() == QLatin1String("TabSheetKrankenkasse") && TabSheetKrankenkasseEnter)
        TabSheetKrankenkasseEnter();
    else if (seite->objectName() == QLatin1String("TabSheetAbrechnung") && m_u.listen)
        m_u.listen->logik().A_Akt();
    // Entering "Firma" or "Personal" reads the validity list again.
    else if (seite->objectName() == QLatin1String("TabSheetMandant") && m_u.listen)
        m_u.listen->logik().M_Aktuallisieren();
    else if (seite->objectName() == QLatin1String("TabSheetPersonal") && m_u.listen)
        m_u.listen->logik().P_Aktuallisieren();
    else if (seite->objectName() == QLatin1String("TabSheetLohnkonto") && m_u.session)
        if (auto* ummeldung = seite->findChild<QDateTimeEdit*>(QStringLiteral("DateTimePickerUmmeldung")))
            ummeldung->setDate(m_u.session->heute());
}

QTabWidget* BaueSeiten(QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("PageControlHaupt"));
    for (const Seite& s : seiten) {
        auto* seite = new QWidget(tabs);
        seite->setObjectName(QLatin1String(s.name));
        tabs->addTab(seite, QString::fromUtf8(s.caption));
    }
    // The visible tab is highlighted, the appointments tab excepted.
    auto hervorheben = [tabs](int aktuell) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->tabBar()->setTabTextColor(i, i == aktuell && i != tabs->count() - 1 ? QColor(Qt::darkBlue) : QColor());
    };
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, hervorheben);
    tabs->setCurrentIndex(0);
    hervorheben(0);
    return tabs;
}

}  // namespace shell

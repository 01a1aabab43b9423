#include "platform/hilfe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

const std::vector<HilfeEintrag>& hilfeTabelle() {
    static const std::vector<HilfeEintrag> tabelle = {
        // The main window and its nine pages.
        {1, "TForm_Hauptformular_QZ_ZUND", "hauptfenster.html", "hauptfenster"},
        {0, "TabSheetService", "startseite.html", "startseite"},
        {0, "TabSheetGlobal", "global.html", "global"},
        {2009001, "", "global.html", "steuerdaten"},
        {0, "TabSheetKrankenkasse", "krankenkasse.html", "krankenkasse"},
        {0, "TabSheetMandant", "firma.html", "firma"},
        {0, "TabSheetMandantAdresse", "firma.html", "adresse"},
        {0, "TabSheetMandantFinanzamt", "firma.html", "finanzamt"},
        {0, "TabSheetMandantSteuer", "firma.html", "steuer"},
        {0, "TabSheetMandantSV", "firma.html", "sv"},
        {0, "TabSheet28", "firma.html", "bg"},
        {0, "TabSheet13", "firma.html", "berater"},
        {2006, "", "firma.html", "kirchensteuer"},
        {2010, "", "firma.html", "steuernummer"},
        {7006, "", "firma.html", "beitragsnachweis"},
        {20090002, "", "firma.html", "insolvenzgeldumlage"},
        {0, "TabSheetAGSteuerAllgemein", "firma.html", "allgemein"},
        {0, "TabSheetInsolvenzgeldUmlage", "firma.html", "insolvenzgeldumlage"},
        {0, "TabSheet30", "firma.html", "abrechnungstext"},
        {0, "TabSheetPersonal", "personal.html", "personal"},
        {0, "TabSheetPersonaldaten", "personal.html", "personaldaten"},
        {0, "TabSheet17", "personal.html", "adresse"},
        {0, "TabSheet18", "personal.html", "weiteredaten"},
        {0, "TabSheetMiniJob", "personal.html", "midijob"},
        {0, "TabSheetSozialversicherungsdaten", "personal.html", "sv"},
        {0, "TabSheetLohnsteuerdaten", "personal.html", "lohnsteuer"},
        {0, "TabSheet27", "personal.html", "versorgungsbezuege"},
        {0, "TabSheet15", "personal.html", "urlaub"},
        {0, "TabSheet12", "personal.html", "bank"},
        {3, "", "personal.html", "adresse"},
        {4081, "", "personal.html", "kirchensteuer"},
        {4611, "", "personal.html", "midijob"},
        {20091101, "", "personal.html", "versorgungswerk"},
        {20090122, "", "personal.html", "arbeitstage"},
        {4012, "", "personal.html", "versorgungsbezuege"},
        {0, "TabSheetAbrechnung", "abrechnung.html", "abrechnung"},
        {0, "TabSheetAbrechnungsNr", "abrechnung.html", "abrechnungen"},
        {0, "TabSheetPositionen", "abrechnung.html", "positionen"},
        {0, "TabSheetArbeitszeiten", "abrechnung.html", "arbeitszeiten"},
        {0, "TabSheetAbrechnungFehlzeiten", "abrechnung.html", "arbeitszeiten"},
        {12001, "", "abrechnung.html", "positionen"},
        {4021, "", "abrechnung.html", "experten"},
        {332211, "", "abrechnung.html", "jahresausgleich"},
        {786543, "", "abrechnung.html", "uebergangsbereich"},
        {6633, "", "abrechnung.html", "pruefungen"},
        {6388, "", "abrechnung.html", "resturlaub"},
        {0, "TabSheetLohnkonto", "lohnkonto.html", "lohnkonto"},
        {85, "", "personal.html", "elstam"},
        {2000010, "", "lohnkonto.html", "lohnsteuerbescheinigung"},
        {0, "TabSheetWeitereDaten", "weiteredaten.html", "weiteredaten"},
        {0, "TabSheetTermine", "termine.html", "termine"},
        // Dialogs of the payroll program.
        {100001, "TFormFormularPositionen", "einstellungen.html", "einstellungen"},
        {0, "TabSheetStartEnde", "einstellungen.html", "startende"},
        {0, "TabSheetDatenbank", "einstellungen.html", "datenbank"},
        {0, "TabSheetBerichte", "einstellungen.html", "berichte"},
        {0, "TabSheetStyle", "einstellungen.html", "style"},
        {0, "TabSheetZeiterfassung", "einstellungen.html", "zeiterfassung"},
        {0, "TabSheetElster", "einstellungen.html", "elster"},
        {0, "TabSheetWeitere", "einstellungen.html", "weitere"},
        {9010, "TFormDlgAbrechnungsZeitraum", "zeitraum.html", "zeitraum"},
        {7005, "TFormDlgLohnsteuerAnmeldung", "lohnsteueranmeldung.html", "lohnsteueranmeldung"},
        {600021, "TFormLohnsteuerbescheinigungFrage", "lohnsteuerbescheinigung.html", "korrektur"},
        {229399321, "TFormAbrechnungsListe", "korrekturabrechnung.html", "korrekturabrechnung"},
        {5005, "TFormLAE", "lohnartexperte.html", "lohnartexperte"},
        {4911, "TFormAltersteilzeitExperte", "lohnartexperte.html", "altersteilzeit"},
        {6005, "TFormUrlaubsentgelt", "lohnfortzahlung.html", "lohnfortzahlung"},
        // The ELStAM module and the companion programs.
        {0, "TFormElstamModul", "elstam.html", "elstam"},
        // Working times, the employee's ELStAM tab, the time recording window.
        {80000, "", "abrechnung.html", "arbeitszeiten"},
        {20090008, "", "abrechnung.html", "zeiten_uebertragen"},
        {20090004, "PanelWochenarbeitszeit", "personal.html", "wochenarbeitszeit"},
        {7013, "", "personal.html", "rueckwirkend"},
        {0, "TabSheet34", "personal.html", "elstam"},
        {0, "TabSheetMeldungen", "lohnkonto.html", "meldungen"},
        {0, "TabSheetBeitragsnachweis", "lohnkonto.html", "beitragsnachweis"},
        {0, "FormZeiterfassungDB", "zeiterfassung.html", "zeiterfassung"},
        {0, "FormZeiterfassungDB/TabSheetArbeitszeiten", "zeiterfassung.html", "arbeitszeiten"},
        {0, "FormZeiterfassungDB/TabSheetProjekte", "zeiterfassung.html", "projekte"},
        {0, "FormZeiterfassungDB/TabSheetPausen", "zeiterfassung.html", "pausen"},
    };
    return tabelle;
}

std::optional<HilfeEintrag> hilfeFuerKontext(int kontext) {
    if (kontext <= 0) return std::nullopt;
    for (const HilfeEintrag& e : hilfeTabelle())
        if (e.kontext == kontext) return e;
    return std::nullopt;
}

std::optional<HilfeEintrag> hilfeFuerObjekt(const QString& objektName) {
    if (objektName.isEmpty()) return std::nullopt;
    for (const HilfeEintrag& e : hilfeTabelle())
        if (*e.objekt && objektName == QLatin1String(e.objekt)) return e;
    return std::nullopt;
}

namespace {

// One help window for the whole program: back, forward, contents and a search over the pages.
class HilfeFenster : public QWidget {
public:
    HilfeFenster() {
        setObjectName(QStringLiteral("HilfeFenster"));
        setWindowTitle(QStringLiteral("Hilfe"));
        setAttribute(Qt::WA_QuitOnClose, false);
        auto* leiste = new QToolBar(this);
        m_browser = new QTextBrowser(this);
        m_browser->setObjectName(QStringLiteral("HilfeText"));
        m_browser->setOpenExternalLinks(false);
        m_browser->setOpenLinks(true);
        auto* zurueck = leiste->addAction(QStringLiteral("Zurück"), m_browser, &QTextBrowser::backward);
        zurueck->setObjectName(QStringLiteral("HilfeZurueck"));
        auto* vor = leiste->addAction(QStringLiteral("Vorwärts"), m_browser, &QTextBrowser::forward);
        vor->setObjectName(QStringLiteral("HilfeVor"));
        auto* inhalt = leiste->addAction(QStringLiteral("Inhalt"), this, [this] {
            oeffne(QDir(hilfeordner()).filePath(QLatin1String(kInhaltsseite)), {});
        });
        inhalt->setObjectName(QStringLiteral("HilfeInhalt"));
        connect(m_browser, &QTextBrowser::backwardAvailable, zurueck, &QAction::setEnabled);
        connect(m_browser, &QTextBrowser::forwardAvailable, vor, &QAction::setEnabled);
        zurueck->setEnabled(false);
        vor->setEnabled(false);
        leiste->addSeparator();
        leiste->addWidget(new QLabel(QStringLiteral("Suchen: "), leiste));
        m_suche = new QLineEdit(leiste);
        m_suche->setObjectName(QStringLiteral("HilfeSuche"));
        m_suche->setPlaceholderText(QStringLiteral("Wort eingeben und Enter drücken"));
        m_suche->setMaximumWidth(260);
        leiste->addWidget(m_suche);
        m_treffer = new QListWidget(this);
        m_treffer->setObjectName(QStringLiteral("HilfeTreffer"));
        m_treffer->setVisible(false);
        auto* teilung = new QSplitter(this);
        teilung->addWidget(m_treffer);
        teilung->addWidget(m_browser);
        teilung->setStretchFactor(1, 1);
        teilung->setSizes({240, 900});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(leiste);
        layout->addWidget(teilung, 1);
        connect(m_suche, &QLineEdit::returnPressed, this, [this] { suche(m_suche->text()); });
        connect(m_treffer, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
            m_browser->setSource(QUrl::fromLocalFile(i->data(Qt::UserRole).toString()));
        });
        connect(m_treffer, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
            m_browser->setSource(QUrl::fromLocalFile(i->data(Qt::UserRole).toString()));
        });
        resize(900, 640);
    }

    void oeffne(const QString& datei, const QString& anker) {
        QUrl url = QUrl::fromLocalFile(datei);
        if (!anker.isEmpty()) url.setFragment(anker);
        m_browser->setSource(url);
        if (!anker.isEmpty()) m_browser->scrollToAnchor(anker);
        show();
        raise();
        activateWindow();
    }

private:
    void suche(const QString& wort) {
        m_treffer->clear();
        const QString w = wort.trimmed();
        m_treffer->setVisible(!w.isEmpty());
        if (w.isEmpty()) return;
        QDirIterator it(hilfeordner(), {QStringLiteral("*.html")}, QDir::Files);
        QStringList dateien;
        while (it.hasNext()) dateien << it.next();
        dateien.sort();
        for (const QString& datei : dateien) {
            QFile f(datei);
            if (!f.open(QIODevice::ReadOnly)) continue;
            QTextDocument dok;
            dok.setHtml(QString::fromUtf8(f.readAll()));
            if (!dok.toPlainText().contains(w, Qt::CaseInsensitive)) continue;
            const QString titel = dok.metaInformation(QTextDocument::DocumentTitle);
            auto* eintrag = new QListWidgetItem(titel.isEmpty() ? QFileInfo(datei).fileName() : titel, m_treffer);
            eintrag->setData(Qt::UserRole, datei);
        }
        if (m_treffer->count() == 0) new QListWidgetItem(QStringLiteral("Nichts gefunden"), m_treffer);
    }

    QTextBrowser* m_browser;
    QLineEdit* m_suche;
    QListWidget* m_treffer;
};

class FensterAnzeige : public HilfeAnzeige {
public:
    void zeige(const QString& datei, const QString& anker) override {
        if (!m_fenster) m_fenster = new HilfeFenster;
        // A modal dialog blocks every window outside its own; the help window
        // joins it, so that it can be scrolled and searched while the dialog stays open.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == m_fenster) modal = nullptr;
        if (m_fenster->parentWidget() != modal) {
            const QRect lage = m_fenster->geometry();
            m_fenster->setParent(modal, Qt::Window);
            m_fenster->setGeometry(lage);
        }
        m_fenster->oeffne(datei, anker);
    }
    void fehlt(const QString& datei) override {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Hilfe"),
                             QStringLiteral("Die Hilfeseite %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(datei)));
    }

private:
    QPointer<HilfeFenster> m_fenster;
};

struct Zustand {
    QString ordner;
    HilfeAnzeige* anzeige = nullptr;
    FensterAnzeige fenster;
    QSet<QString> gemeldet;
    QString startseite = QLatin1String(kInhaltsseite);
    HilfeAnzeige& aktiv() { return anzeige ? *anzeige : fenster; }
};

Zustand& zustand() {
    static Zustand z;
    return z;
}

class Hilfetaste : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (ereignis->type() != QEvent::KeyPress) return false;
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        if (taste->key() != Qt::Key_F1 || taste->modifiers() != Qt::NoModifier) return false;
        auto* widget = qobject_cast<QWidget*>(ziel);
        if (!widget) return false;
        zeigeHilfeZu(widget);
        return true;
    }
};

}  // namespace

void setzeHilfeordner(const QString& ordner) { zustand().ordner = ordner; }

QString hilfeordner() {
    return zustand().ordner.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("html"))
                                      : zustand().ordner;
}

void setzeHilfeStartseite(const QString& seite) {
    zustand().startseite = seite.isEmpty() ? QLatin1String(kInhaltsseite) : seite;
}

void setzeHilfeAnzeige(HilfeAnzeige* anzeige) {
    zustand().anzeige = anzeige;
    zustand().gemeldet.clear();
}

void zeigeHilfeSeite(const QString& seite, const QString& anker) {
    // Only a plain file name of the folder: a page never reaches outside it.
    const QString name = QFileInfo(seite).fileName();
    const QString datei = QDir(hilfeordner()).filePath(name.isEmpty() ? QLatin1String(kInhaltsseite) : name);
    Zustand& z = zustand();
    if (!QFileInfo::exists(datei)) {
        if (!z.gemeldet.contains(datei)) {
            z.gemeldet.insert(datei);
            z.aktiv().fehlt(datei);
        }
        return;
    }
    z.aktiv().zeige(datei, anker);
}

void zeigeHilfe(int kontext) {
    if (const auto e = hilfeFuerKontext(kontext))
        zeigeHilfeSeite(QLatin1String(e->seite), QLatin1String(e->anker));
    else
        zeigeHilfeSeite(QLatin1String(kInhaltsseite));
}

std::optional<HilfeEintrag> hilfeZu(const QWidget* widget) {
    // A page whose name two windows use is found as "<window>/<page>" first.
    const QString fenster = widget ? widget->window()->objectName() : QString();
    // On the tabs of a tab widget: the help of the page shown, even a disabled one.
    if (auto* leiste = qobject_cast<const QTabBar*>(widget))
        if (auto* reiter = qobject_cast<const QTabWidget*>(leiste->parentWidget()))
            if (reiter->currentWidget()) widget = reiter->currentWidget();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant k = w->property(kHilfeKontext);
        if (k.isValid())
            if (const auto e = hilfeFuerKontext(k.toInt())) return e;
        if (!fenster.isEmpty() && !w->isWindow() && !w->objectName().isEmpty())
            if (const auto e = hilfeFuerObjekt(fenster + QLatin1Char('/') + w->objectName())) return e;
        if (const auto e = hilfeFuerObjekt(w->objectName())) return e;
    }
    return std::nullopt;
}

void zeigeHilfeZu(const QWidget* widget) {
    if (const auto e = hilfeZu(widget))
        zeigeHilfeSeite(QLatin1String(e->seite), QLatin1String(e->anker));
    else
        zeigeHilfeSeite(zustand().startseite);
}

void installiereHilfetaste(QApplication& app) {
    static QPointer<Hilfetaste> filter;
    if (filter) return;
    filter = new Hilfetaste(&app);
    app.installEventFilter(filter);
}

void richteHilfeEin(QApplication& app, const QString& programmordner, const QString& startseite) {
    setzeHilfeordner(QDir(programmordner).filePath(QStringLiteral("html")));
    setzeHilfeStartseite(startseite);
    installiereHilfetaste(app);
}

void verbindeHilfe(QAbstractButton* knopf, int kontext) {
    knopf->setToolTip(QStringLiteral("Hilfe öffnen"));
    knopf->setProperty(kHilfeKontext, kontext);
    QObject::connect(knopf, &QAbstractButton::clicked, knopf, [kontext] { zeigeHilfe(kontext); });
}

QWidget* hilfeknopf(QWidget* parent, const QString& name, int kontext) {
    auto* knopf = new QToolButton(parent);
    knopf->setObjectName(name);
    knopf->setText(QStringLiteral("?"));
    knopf->setAccessibleName(QStringLiteral("Hilfe"));
    verbindeHilfe(knopf, kontext);
    return knopf;
}

QStringList ankerDerSeite(const QString& html) {
    static const QRegularExpression id(QStringLiteral("<a\\s+name=\"([^\"]+)\""));
    QStringList out;
    for (auto it = id.globalMatch(html); it.hasNext();) out << it.next().captured(1);
    return out;
}

QStringList steuerelementeDerSeite(const QString& html) {
    static const QRegularExpression name(QStringLiteral("\\bdata-control=\"([^\"]+)\""));
    QStringList out;
    for (auto it = name.globalMatch(html); it.hasNext();) out << it.next().captured(1);
    return out;
}

}  // namespace platform

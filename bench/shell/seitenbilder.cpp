// Pictures of every page of the started main window at 1366×768 on the large
// database of bench/daten, offscreen: each main page and each tab of the page
// controls on it, as PNG files into the given folder, with their SHA-256 on
// stdout. Two builds of the same day give the same files when the window did
// not change, so a rework of the window's wiring can be checked picture by
// picture. The menus, the tool bars and the pop-up menus of the window are
// written as text into menues.txt (each entry's name, text, shortcut and
// state, in order); with a second folder each picture is held against the one of the
// same name there and the rectangle that differs is printed.
//
//   zido_seitenbilder <folder> [folder to compare with]

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <QToolBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <exception>
#include <functional>

#include "core/dialogs.h"
#include "core/settings.h"
#include "grossdatenbank.h"
#include "hauptfensterdaten.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/oberflaeche.h"
#include "zido_benchpfade.h"

namespace {

class Fotograf {
public:
    Fotograf(QWidget& fenster, QString ordner, QString vergleich)
        : m_fenster(fenster), m_ordner(std::move(ordner)), m_vergleich(std::move(vergleich)) {}
    int unterschiede() const { return m_unterschiede; }

    void halteFest(const QString& name) {
        QTest::qWait(50);
        const QImage bild = m_fenster.grab().toImage();
        const QString datei = QDir(m_ordner).filePath(QStringLiteral("%1_%2.png").arg(++m_nummer, 3, 10, QLatin1Char('0')).arg(name));
        bild.save(datei, "PNG");
        QFile f(datei);
        f.open(QIODevice::ReadOnly);
        std::printf("%s  %s\n", QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().constData(),
                    qPrintable(QFileInfo(datei).fileName()));
        if (!m_vergleich.isEmpty()) vergleiche(bild, QDir(m_vergleich).filePath(QFileInfo(datei).fileName()));
    }

    void vergleiche(const QImage& bild, const QString& datei) {
        const QImage alt = QImage(datei).convertToFormat(bild.format());
        QRect anders;
        if (alt.size() != bild.size()) {
            anders = bild.rect();
        } else {
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    if (bild.pixel(x, y) != alt.pixel(x, y)) anders |= QRect(x, y, 1, 1);
        }
        if (anders.isNull()) return;
        ++m_unterschiede;
        std::printf("  anders als %s: x %d-%d, y %d-%d\n", qPrintable(datei), anders.left(), anders.right(), anders.top(),
                    anders.bottom());
    }

    // Each tab of the control, and one level of the page controls shown on it.
    void jedeSeite(QTabWidget& seiten, const QString& vorne, int tiefe) {
        for (int i = 0; i < seiten.count(); ++i) {
            if (!seiten.isTabEnabled(i) || !seiten.isTabVisible(i)) continue;
            seiten.setCurrentIndex(i);
            QWidget* seite = seiten.widget(i);
            const QString name = vorne + (seite->objectName().isEmpty() ? QString::number(i) : seite->objectName());
            halteFest(name);
            if (tiefe == 0) continue;
            for (QTabWidget* innen : seite->findChildren<QTabWidget*>())
                if (innen->isVisible()) jedeSeite(*innen, name + QLatin1Char('-'), tiefe - 1);
        }
    }

private:
    QWidget& m_fenster;
    QString m_ordner;
    QString m_vergleich;
    int m_nummer = 0;
    int m_unterschiede = 0;
};

void schreibeMenue(QTextStream& aus, const QList<QAction*>& eintraege, int tiefe) {
    for (QAction* a : eintraege) {
        aus << QString(tiefe * 2, QLatin1Char(' ')) << a->objectName() << " | "
            << (a->isSeparator() ? QStringLiteral("----") : a->text()) << " | " << a->shortcut().toString() << " | "
            << (a->isEnabled() ? "an" : "aus") << (a->isVisible() ? "" : " verborgen")
            << (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "") << " | " << a->toolTip() << '\n';
        if (a->menu()) schreibeMenue(aus, a->menu()->actions(), tiefe + 1);
    }
}

// The window's menus, tool bars and pop-up menus, in the order they were made.
void schreibeMenues(QWidget& fenster, const QString& datei) {
    QFile f(datei);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream aus(&f);
    for (QMenuBar* leiste : fenster.findChildren<QMenuBar*>()) {
        aus << "Menüleiste " << leiste->objectName() << '\n';
        schreibeMenue(aus, leiste->actions(), 1);
    }
    for (QToolBar* leiste : fenster.findChildren<QToolBar*>()) {
        aus << "Werkzeugleiste " << leiste->objectName() << '\n';
        schreibeMenue(aus, leiste->actions(), 1);
    }
    for (QMenu* menue : fenster.findChildren<QMenu*>()) {
        if (menue->menuAction() && !menue->menuAction()->associatedObjects().isEmpty()) continue;
        aus << "Menü " << menue->objectName() << " | " << menue->title() << '\n';
        schreibeMenue(aus, menue->actions(), 1);
    }
    for (QWidget* w : fenster.findChildren<QWidget*>()) {
        if (w->actions().isEmpty() || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w))
            continue;
        aus << "Aktionen von " << w->objectName() << '\n';
        schreibeMenue(aus, w->actions(), 1);
    }
    aus.flush();
    f.close();
    f.open(QIODevice::ReadOnly);
    std::printf("%s  menues.txt\n", QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().constData());
}

// Every widget of the window, depth first: class, name, place, state and tab order position.
void schreibeWidgets(QWidget& fenster, const QString& datei) {
    QFile f(datei);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream aus(&f);
    std::function<void(QWidget*, int)> schreibe = [&](QWidget* w, int tiefe) {
        const QRect g = w->geometry();
        aus << QString(tiefe, QLatin1Char(' ')) << w->metaObject()->className() << ' ' << w->objectName() << ' '
            << g.x() << ',' << g.y() << ' ' << g.width() << 'x' << g.height() << (w->isVisibleTo(&fenster) ? "" : " verborgen")
            << (w->isEnabled() ? "" : " aus") << " fokus:" << w->focusPolicy() << '\n';
        for (QObject* k : w->children())
            if (auto* kw = qobject_cast<QWidget*>(k); kw && !kw->isWindow()) schreibe(kw, tiefe + 1);
    };
    schreibe(&fenster, 0);
    aus << "Tabulatorfolge\n";
    QWidget* w = &fenster;
    for (int i = 0; i < 5000; ++i) {
        w = w->nextInFocusChain();
        if (w == &fenster) break;
        if (w->focusPolicy() & Qt::TabFocus) aus << ' ' << w->objectName();
    }
    aus << '\n';
    aus.flush();
    f.close();
    f.open(QIODevice::ReadOnly);
    std::printf("%s  widgets.txt\n", QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().constData());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: zido_seitenbilder <Ordner>\n");
        return 2;
    }
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ziel);
    // A fixed program folder: its path is shown in the status bar.
    const QString programm = QDir::temp().filePath(QStringLiteral("zido_seitenbilder"));
    QDir(programm).removeRecursively();
    QDir().mkpath(programm);
    const core::Installation installation(programm);
    benchfenster::kopiereAbfragen(installation);
    core::MemoryActionLog log;
    core::ZidoIni ini(installation, log);
    ini.setInteger(core::zidoini::zido::LizenzNummer, 1);
    ini.setFlag(core::zidoini::optionen::AutomatischBackup, false);
    core::ScriptedDialogs dialogs;
    shell::Startumgebung umgebung{.installation = installation, .dialogs = dialogs};

    // The first start makes the databases.
    if (auto fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung)) {
        fenster->close();
    } else {
        std::fprintf(stderr, "Start fehlgeschlagen\n");
        return 1;
    }
    if (!benchfenster::fuelle(QDir(programm).filePath(QStringLiteral("lohndatenbank.s3db")))) {
        std::fprintf(stderr, "Arbeitnehmer konnten nicht angelegt werden\n");
        return 1;
    }
    auto fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung);
    if (!fenster) return 1;
    [[maybe_unused]] const shell::Oberflaeche oberflaeche = shell::BaueOberflaeche(*fenster);
    fenster->show();
    fenster->setGeometry(0, 0, 1366, 768);
    bool fertig = false;
    fenster->nachDemErstenBild([&fertig] { fertig = true; });
    if (!QTest::qWaitFor([&fertig] { return fertig; }, 60000)) {
        std::fprintf(stderr, "kein erstes Bild\n");
        return 1;
    }
    Fotograf fotograf(*fenster, ziel, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    fotograf.halteFest(QStringLiteral("start"));
    fotograf.jedeSeite(*fenster->pageControl(), {}, 1);
    // The choosers of the left panel, after the pages so that their numbers stay.
    if (auto* links = fenster->findChild<QTabWidget*>(QStringLiteral("PageControlUebersicht"))) {
        fotograf.jedeSeite(*links, QStringLiteral("Uebersicht-"), 0);
        links->setCurrentIndex(0);
    }
    schreibeMenues(*fenster, QDir(ziel).filePath(QStringLiteral("menues.txt")));
    schreibeWidgets(*fenster, QDir(ziel).filePath(QStringLiteral("widgets.txt")));
    fenster->close();
    fenster.reset();
    QDir(programm).removeRecursively();
    return fotograf.unterschiede() == 0 ? 0 : 3;
}

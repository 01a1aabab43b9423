#include "shell/ui/oberflaeche.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/secrets.h"
#include "platform/urlopener.h"
#include "shell/sqlconsole.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/listen.h"
#include "shell/ui/startfolge.h"
#include "shell/ui/tformformularpositionen.h"
#include "shell/ui/tformsqlmanager.h"
#include "shell/ui/terminseite.h"
#include "shell/ui/uebersicht.h"
#include "shell/ui/zeitraumdialog.h"

namespace shell {
namespace {

QLayout* layoutVon(QWidget* w) {
    if (!w->layout()) new QVBoxLayout(w);
    return w->layout();
}

// A list grid goes into the sized panel of its page.
void lege(QWidget* fenster, HauptlistenAnsicht& listen, const char* grid, const char* panel) {
    QTableView* view = listen.grid(QString::fromLatin1(grid));
    auto* ziel = fenster->findChild<QWidget*>(QString::fromLatin1(panel));
    if (view && ziel) layoutVon(ziel)->addWidget(view);
}

}  // namespace

Oberflaeche BaueOberflaeche(TForm_Hauptformular_QZ_ZUND& fenster) {
    session::Session& session = fenster.sitzung();
    Oberflaeche o;
    o.listen = new HauptlistenAnsicht(session, &fenster);
    o.zeitraum = new TFormDlgAbrechnungsZeitraum(session, &fenster);
    o.zeitraum->FormCreate();
    auto* panel7 = new Uebersichtspanel(session, *o.listen, *o.zeitraum, fenster.linkesPanel());
    // The overview fills Panel39 at the top of the left panel; the stretch below keeps it there.
    auto* panel39 = fenster.linkesPanel()->findChild<QWidget*>(QStringLiteral("Panel39"));
    layoutVon(panel39 ? panel39 : fenster.linkesPanel())->addWidget(panel7);
    QObject::connect(o.zeitraum, &TFormDlgAbrechnungsZeitraum::zeitraumGeaendert, &fenster, [&fenster, &session] {
        // the panel where the main window shows the working month
        if (auto* panel = fenster.statusBar()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel3")))
            panel->setText(session.statusMonat);
    });

    lege(&fenster, *o.listen, "DBGrid12", "Panel54");
    lege(&fenster, *o.listen, "DBGrid22", "Panel42");
    lege(&fenster, *o.listen, "DBGrid23", "Panel58");
    lege(&fenster, *o.listen, "DBGridAbrechnungen", "Panel5");
    if (auto* termine = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetTermine")))
        new TerminSeite(session, termine);

    static platform::DesktopUrlOpener opener;
    o.menue = new Hauptmenue({.fenster = &fenster,
                              .session = &session,
                              .zeitraum = o.zeitraum,
                              .PageControlHaupt = fenster.pageControl(),
                              .Panel7 = panel7,
                              .listen = o.listen,
                              .opener = &opener});
    o.menue->aktiviere(QStringLiteral("Einstellungen1"), [&fenster, &session] {
        QString fehler;
        const auto secrets = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
        if (!secrets) {
            session.dialogs().error(fehler);
            return;
        }
        Programmzustand zustand{.optionen = session.laufzeit.Optionen, .ereignisseAbfragen = session.laufzeit.EreignisAbfragen};
        TFormFormularPositionen dialog(fenster.ini(), session.lohn(), *secrets, session.dialogs(), zustand, &fenster);
        dialog.exec();
        session.laufzeit.Optionen = zustand.optionen;
        session.laufzeit.EreignisAbfragen = zustand.ereignisseAbfragen;
        session.DBImage2Exit();
    });
    o.menue->aktiviere(QStringLiteral("SQLManager1"), [&fenster, &session] {
        // The console lives for the run; closing only hides it.
        TFormSQLManager* konsole = Formulare::von(fenster).sqlManager();
        SqlManagerUmgebung umgebung = sqlManagerUmgebung(fenster.ini());
        umgebung.opener = &opener;
        umgebung.SQLManagerAngezeigt = &session.laufzeit.SQLManagerAngezeigt;
        konsole->setzeUmgebung(umgebung);
        konsole->show();
        konsole->raise();
        konsole->activateWindow();
    });
    o.listen->Start();
    return o;
}

}  // namespace shell

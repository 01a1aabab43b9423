#include "shell/ui/startfolge.h"

#include <array>

#include <QEvent>
#include <QTabWidget>

#include "payroll/schnellanlage.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/listen.h"
#include "shell/ui/oberflaeche.h"
#include "shell/ui/tform1.h"
#include "shell/ui/tformabrechnungsliste.h"
#include "shell/ui/tformanlagehinzufuegen.h"
#include "shell/ui/tformarbeitnehmerverschieben.h"
#include "shell/ui/tformbackup.h"
#include "shell/ui/tformkinder.h"
#include "shell/ui/tformlohnsteuerbescheinigungfrage.h"
#include "shell/ui/tformnachschlagememo.h"
#include "shell/ui/tformoffeneereignisse.h"
#include "shell/ui/tformshowmessage.h"
#include "shell/ui/tformsperren.h"
#include "shell/ui/tformsqlmanager.h"
#include "shell/ui/tformsuchen.h"
#include "shell/ui/tformtaghinzufuegen.h"
#include "shell/ui/zeitraumdialog.h"

namespace shell {
namespace {

using Erzeuger = void (*)(Formulare&, const Oberflaeche&);

template <class F, QPointer<F> Formulare::*Eintrag>
void mitFenster(Formulare& f, const Oberflaeche&) {
    f.*Eintrag = new F(&f.Form_Hauptformular_QZ_ZUND);
}

template <class F, QPointer<F> Formulare::*Eintrag>
void mitDialogen(Formulare& f, const Oberflaeche&) {
    TForm_Hauptformular_QZ_ZUND& fenster = f.Form_Hauptformular_QZ_ZUND;
    f.*Eintrag = new F(fenster.sitzung().dialogs(), &fenster);
}

void zeitraum(Formulare& f, const Oberflaeche& o) { f.FormDlgAbrechnungsZeitraum = o.zeitraum; }
void suchen(Formulare& f, const Oberflaeche& o) {
    if (o.listen) f.FormSuchen = o.listen->suchen();
}
void sqlManager(Formulare& f, const Oberflaeche&) { f.sqlManager(); }
void backup(Formulare& f, const Oberflaeche& o) {
    f.FormBackup = o.backup ? o.backup : new TFormBackup(&f.Form_Hauptformular_QZ_ZUND);
}

void offeneEreignisse(Formulare& f, const Oberflaeche&) { f.offeneEreignisse(); }
void offeneEreignisseMandant(Formulare& f, const Oberflaeche&) { f.offeneEreignisseMandant(); }

// "Zum Arbeitnehmer": the row's company and employee in the choosers, then
// the employee's logbook on the page "Personal".
void zeigtEreignisseVon(OffeneEreignisseFenster& liste, TForm_Hauptformular_QZ_ZUND& fenster) {
    liste.geheZu = [&fenster](qint64 mandant, qint64 personal) {
        auto* listen = fenster.findChild<HauptlistenAnsicht*>();
        if (!listen || !fenster.VorTabwechsel()) return;
        if (!WaehleArbeitnehmer(listen->logik(), mandant, personal)) {
            fenster.sitzung().dialogs().information(
                QStringLiteral("Die ArbeitnehmerIn dieses Ereignisses ist nicht mehr vorhanden."));
            return;
        }
        if (auto* personalSeite = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetPersonal")))
            fenster.pageControl()->setCurrentWidget(personalSeite);
        if (auto* seiten = fenster.pageControl()->findChild<QTabWidget*>(QStringLiteral("PageControl2")))
            if (auto* ereignisse = seiten->findChild<QWidget*>(QStringLiteral("TabSheetEreigniss")))
                seiten->setCurrentWidget(ereignisse);
        fenster.raise();
        fenster.activateWindow();
    };
}

struct Zeile {
    const char* klasse;
    Erzeuger erzeuge;  // null: the dialog's subsystem is not built yet
    int gauge = 0;     // 0: the gauge stays
    int gaugeDanach = 0;
};

// The dialogs in the order of their creation, with the gauge value after each.
const std::array<Zeile, 43> kFolge{{
    {"TFormGraf", nullptr},
    {"TFormTagHinzufuegen", mitFenster<TFormTagHinzufuegen, &Formulare::FormTagHinzufuegen>},
    {"TFormKinder", mitDialogen<TFormKinder, &Formulare::FormKinder>},
    {"TFormFeiertagExperte", nullptr, 56},
    {"TFormPersonengruppe", nullptr},
    {"TFormELStAM", nullptr, 57},
    {"TFormShowMessage", mitDialogen<TFormShowMessage, &Formulare::FormShowMessage>},
    {"TFormAbrechnungsPositionen", nullptr},
    {"TFormKugExperte", nullptr, 58},
    // Einstellungen is made at each use from the key store and the flags of the moment.
    {"TFormFormularPositionen", nullptr},
    {"TFormDlgAbrechnungsZeitraum", zeitraum, 59},
    {"TFormLohnsteuerbescheinigungFrage",
     mitFenster<TFormLohnsteuerbescheinigungFrage, &Formulare::FormLohnsteuerbescheinigungFrage>, 61},
    {"TForm_SQL_Manager", sqlManager, 64},
    {"TFormDatumSQLManager", nullptr, 65},
    {"TPINDialog", nullptr, 69},
    {"TFormNachschlageMemo1", nullptr, 70},
    {"TFormNachschlageMemo2", nullptr, 71},
    {"TFormAnlageHinzufuegen", mitDialogen<TFormAnlageHinzufuegen, &Formulare::FormAnlageHinzufuegen>, 73},
    {"TFormArbeitnehmerVerschieben", mitFenster<TFormArbeitnehmerVerschieben, &Formulare::FormArbeitnehmerVerschieben>,
     77},
    {"TFormNachschlageMemo", mitDialogen<TFormNachschlageMemo, &Formulare::FormNachschlageMemo>, 78, 80},
    // The lists make the picker with its model when it is first needed.
    {"TFormPersonalPicker", nullptr, 81},
    {"TFormOneStep", nullptr, 82},
    {"TFormAltersteilzeitExperte", nullptr, 83},
    {"TFormBackup", backup, 84},
    {"TFormMJnichtVollerMonat", nullptr, 85},
    {"TFormDVE", nullptr, 88},
    {"TFormSperren", mitFenster<TFormSperren, &Formulare::FormSperren>, 90},
    {"TFormAbrechnungsListe", mitFenster<TFormAbrechnungsListe, &Formulare::FormAbrechnungsListe>, 91},
    {"TFormOffeneEreignisse", offeneEreignisse, 92},
    {"TFormOffeneEreignisseMandant", offeneEreignisseMandant},
    {"TFormNeueGueltigkeitPersonal", nullptr, 93},
    {"TFormDatumWaehlen", nullptr},
    {"TFormSchaetzung", nullptr, 94},
    {"TFormSchaetzungBetragsEingabe", nullptr},
    {"TFormFehlzeit", nullptr, 95},
    {"TFormMeldegrundWaehlen", nullptr},
    {"TFormNeuerArbeitnehmerELStAMAbfrage", nullptr, 96},
    {"TFormAusgabehilfe", nullptr},
    {"TFormSuchen", suchen, 97},
    {"TFormSEPASave", nullptr, 98},
    {"TFormDlgLohnsteuerAnmeldung", nullptr},
    {"TFormKirche", nullptr, 99},
    {"TFormELStAMAnmeldung", nullptr, 100},
}};

}  // namespace

Formulare::Formulare(TForm_Hauptformular_QZ_ZUND& fenster) : QObject(&fenster), Form_Hauptformular_QZ_ZUND(fenster) {
    setObjectName(QStringLiteral("Formulare"));
    fenster.installEventFilter(this);
}

bool Formulare::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == &Form_Hauptformular_QZ_ZUND && ereignis->type() == QEvent::Close) delete Form_SQL_Manager.data();
    return false;
}

Formulare& Formulare::von(TForm_Hauptformular_QZ_ZUND& fenster) {
    if (auto* da = fenster.findChild<Formulare*>(QStringLiteral("Formulare"), Qt::FindDirectChildrenOnly)) return *da;
    return *new Formulare(fenster);
}

TFormSQLManager* Formulare::sqlManager() {
    if (!Form_SQL_Manager) {
        session::Session& session = Form_Hauptformular_QZ_ZUND.sitzung();
        Form_SQL_Manager = new TFormSQLManager(session.dialogs(), session.lohn(), session.xml(),
                                               session.installation().programFolder(),
                                               session.laufzeit.NurLesezugriff, &Form_Hauptformular_QZ_ZUND);
    }
    return Form_SQL_Manager;
}

TFormSperren* Formulare::sperren() {
    if (!FormSperren) FormSperren = new TFormSperren(&Form_Hauptformular_QZ_ZUND);
    return FormSperren;
}

TFormOffeneEreignisse* Formulare::offeneEreignisse() {
    if (!FormOffeneEreignisse) {
        FormOffeneEreignisse = new TFormOffeneEreignisse(Form_Hauptformular_QZ_ZUND.sitzung(), &Form_Hauptformular_QZ_ZUND);
        zeigtEreignisseVon(*FormOffeneEreignisse, Form_Hauptformular_QZ_ZUND);
    }
    return FormOffeneEreignisse;
}

TFormOffeneEreignisseMandant* Formulare::offeneEreignisseMandant() {
    if (!FormOffeneEreignisseMandant) {
        FormOffeneEreignisseMandant =
            new TFormOffeneEreignisseMandant(Form_Hauptformular_QZ_ZUND.sitzung(), &Form_Hauptformular_QZ_ZUND);
        zeigtEreignisseVon(*FormOffeneEreignisseMandant, Form_Hauptformular_QZ_ZUND);
    }
    return FormOffeneEreignisseMandant;
}

void Startfolge(TForm_Hauptformular_QZ_ZUND& fenster, const Oberflaeche& oberflaeche, TForm1* splash,
                const std::function<void()>& gezeigt) {
    // Showing runs the window's show handler before any dialog exists.
    fenster.show();
    if (gezeigt) gezeigt();
    Formulare& formulare = Formulare::von(fenster);
    for (const Zeile& zeile : kFolge) {
        if (zeile.erzeuge) {
            zeile.erzeuge(formulare, oberflaeche);
            emit formulare.eingetragen(QString::fromLatin1(zeile.klasse));
        }
        if (!splash) continue;
        if (zeile.gauge) splash->setzeGauge(zeile.gauge);
        if (zeile.gaugeDanach) splash->setzeGauge(zeile.gaugeDanach);
    }
    if (splash) splash->hide();
    // A quick creation killed on the way: said at the next start.
    if (const QString t = payroll::UnterbrocheneSchnellErstellung(fenster.sitzung()); !t.isEmpty())
        fenster.sitzung().dialogs().information(t);
}

}  // namespace shell

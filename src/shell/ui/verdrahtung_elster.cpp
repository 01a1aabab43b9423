// ELSTER and ELStAM on the main window: the wage-tax return of the current
// company, the ELStAM module, the folder of the protocols and the receipt of
// the protocols that Brastel sends back.

#include <QCheckBox>

#include "elstam/ui/elstamstart.h"
#include "elster/anmeldungsprotokoll.h"
#include "elster/schluesselpin.h"
#include "elster/ui/tformdlglohnsteueranmeldung.h"
#include "platform/elster.h"
#include "platform/pdfexport.h"
#include "platform/secrets.h"
#include "shell/companion.h"
#include "shell/pdfpasswoerter.h"
#include "shell/shellhelfer.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/verdrahtung.h"
#include "shell/ui/verdrahtung_gemeinsam.h"

namespace shell {

void VerdrahteElster(TForm_Hauptformular_QZ_ZUND& fenster, Verdrahtung& v) {
    session::Session& session = fenster.sitzung();
    Oberflaeche& o = v.o;
    // "Lohnsteuer-Anmeldung" of the current company; Brastel reports a sent
    // return back to this window.
    o.menue->aktiviere(QStringLiteral("LohnsteuerAnmeldung1"), [&fenster, &session] {
        if (session.mandantenNr() <= 0 || !elster::FirmaBereitFuerAnmeldung(session)) return;
        elster::AnmeldungslaufUmgebung u{session, fenster.ini(), session.programmOrdner(),
                                         programmDatei(session.installation().programFolder(),
                                                       QStringLiteral("Brastel.exe")),
                                         [](const QString& programm, const QString& ordner) {
                                             return startDetached(programm, {}, ordner);
                                         }};
        // The key is checked before the document, as the certificate run does.
        u.schluesselPin = [&fenster, &session]() -> QByteArray {
            QString fehler;
            const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
            return box ? elster::schluesselPinsZumOeffnen(fenster.ini(), *box).value(0) : QByteArray();
        };
        const QString land = session.mandant() ? session.mandant()->Bundesland.value_or(QString()) : QString();
        elster::TFormDlgLohnsteuerAnmeldung dialog(std::move(u), session.mandantenNr(), land,
                                                   elster::AnmeldungszeitraumDerFirma(session, session.mandantenNr()),
                                                   &fenster);
        dialog.zeigeBericht = [&fenster](platform::report::Report& bericht) { return GibBerichtAus(fenster, bericht); };
        dialog.schreibePdf = [&session](platform::report::Report& r, const QString& ordner, const QString& datei) {
            const platform::Result ergebnis = ExportiereBerichtAlsPDF(session, r, ordner, datei);
            platform::DruckDialogeWiederAn(r);
            return ergebnis;
        };
        dialog.exec();
        session.DBImage2Exit();
    });
    // The ELStAM module (Ctrl+E) and the folder of the ELSTER protocols.
    o.menue->aktiviere(QLatin1String(kElstamModulEintrag), [&fenster, &session] {
        auto haken = [&fenster](const char* name) {
            const auto* box = fenster.findChild<QCheckBox*>(QLatin1String(name));
            return box && box->isChecked();
        };
        elstam::ui::OeffneElstamModul({session, fenster.ini(), &fenster.opener(), haken("CheckBoxTestfall"),
                                       haken("CheckBoxElsterTest"), &fenster, &fenster.http()});
    });
    o.menue->aktiviere(QStringLiteral("ElsterOrdnermitdenProtokollDateienffnen1"),
                       [&fenster] { oeffneProgrammUnterordner(fenster, QStringLiteral("protokoll")); });
    auto* empfang = new elster::AnmeldungsprotokollEmpfang(session, &fenster);
    if (QString fehler; !empfang->starte(&fehler)) session.log().add(fehler);
}

}  // namespace shell

#include "elstam/ui/elstamstart.h"

#include "core/settings.h"
#include "elstam/dokumente.h"
#include "elstam/ui/tformelstammodul.h"
#include "elster/ui/tpindialog.h"
#include "elster/verbindung.h"
#include "platform/secrets.h"
#include "session/session.h"

namespace elstam::ui {

void OeffneElstamModul(const StartUmgebung& u) {
    session::Session& s = u.session;
    core::Dialogs& dialogs = s.dialogs();
    const QString programm = s.installation().programFolder();
    QString meldung;
    std::unique_ptr<platform::ElsterClient> eric = platform::elsterClientFuer(u.ini.file(), programm, &meldung);
    if (!eric) {
        dialogs.information(QStringLiteral("Es ist im Zido Ordner kein Elster Modul installiert.") +
                            (meldung.isEmpty() ? QString() : u'\n' + meldung));
        return;
    }
    QString fehler;
    const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(s.installation()), &fehler);
    if (!box) {
        dialogs.error(fehler);
        return;
    }
    const elster::ElsterAnmeldung anmeldung = elster::leseElster(u.ini, *box, &fehler);
    ModulEinstellungen e;
    e.arbeitsOrdner = programm;
    e.herstellerId = u.ini.text(platform::elsterini::HerstellerID);
    e.testHerstellerId = u.ini.text(platform::elsterini::TestHerstellerID);
    e.datenLieferant = u.ini.text(platform::elsterini::DatenLieferant);
    e.felder.methode = anmeldung.methode;
    e.felder.pfad = elster::elsterPfad(anmeldung, anmeldung.methode, true);
    e.felder.proxy = elster::leseProxy(u.ini, *box, &fehler);

    const platform::ElsterText version = eric->EricVersion();
    const Vorlagenwerte werte{e.herstellerId, LadeLieferant(s.lohn()), EricVersionsnummer(version.text)};
    if (!SchreibeVorlagen(programm, werte, u.testProtokoll, u.testPostfach, &fehler)) dialogs.error(fehler);

    elster::PinZustand zustand;
    elster::TPINDialog pinDialog(u.ini, *box, zustand, {}, u.parent);
    ModulUmgebung m{s, *eric, e, [&pinDialog](const QString& methode) { return pinDialog.frage(methode); }, &u.ini,
                    u.opener};
    TFormElstamModul fenster(std::move(m), u.parent);
    fenster.FormShow();
    fenster.exec();
    fenster.FormClose();
    s.DBImage2Exit();
}

}  // namespace elstam::ui

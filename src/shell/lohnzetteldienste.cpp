#include "shell/lohnzetteldienste.h"

#include "platform/report/report.h"
#include "platform/secrets.h"
#include "session/session.h"
#include "shell/pdfpasswoerter.h"
#include "shell/smtpmail.h"

namespace shell {

namespace {

MailFirma mailFirma(const session::Session& s) {
    MailFirma f;
    f.Mandanten_Nr = QString::number(s.mandantenNr());
    if (const auto& m = s.mandant()) {
        f.Firmen_Bezeichnung = m->Firmen_Bezeichnung.value_or(QString());
        f.Firmen_Name1 = m->Firmen_Name1.value_or(QString());
        f.Firmen_Name2 = m->Firmen_Name2.value_or(QString());
        f.Firmen_Str = m->Firmen_Str.value_or(QString());
        f.strnummer = m->strnummer.value_or(QString());
        f.Firmen_PLZ = m->Firmen_PLZ.value_or(QString());
        f.Firmen_Ort = m->Firmen_Ort.value_or(QString());
        f.Firmen_Telefon = m->Firmen_Telefon.value_or(QString());
    }
    return f;
}

MailPerson mailPerson(const session::Session& s) {
    MailPerson p;
    p.Personal_Nr = QString::number(s.personalNr());
    if (const auto& z = s.personal()) {
        p.Vorname = z->Vorname.value_or(QString());
        p.Nachname = z->Nachname.value_or(QString());
    }
    return p;
}

// One send with the account of the settings; a failure is shown here.
MailErgebnis sendeMit(session::Session& s, const LohnzettelUmgebung& u,
                      const std::function<MailErgebnis(MailUmgebung&)>& senden) {
    QString fehler;
    const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(s.installation()), &fehler);
    if (!box || !u.transport) {
        s.dialogs().warning(fehler);
        return {MailAusgang::Fehler, fehler, true};
    }
    MailUmgebung mu{.dialogs = s.dialogs(),
                    .log = s.log(),
                    .transport = *u.transport,
                    .secrets = *box,
                    .db = s.lohn(),
                    .programmOrdner = s.installation().programFolder(),
                    .firma = mailFirma(s),
                    .person = mailPerson(s),
                    .MitRueckfrage = s.laufzeit.MitRueckfrage,
                    .caFile = u.caFile};
    MailErgebnis r = senden(mu);
    if (r.ausgang == MailAusgang::Fehler && !r.gezeigt && !r.fehler.isEmpty()) {
        s.dialogs().warning(r.fehler);
        r.gezeigt = true;
    }
    return r;
}

// False when nothing was sent.
bool sende(session::Session& s, const LohnzettelUmgebung& u,
           const std::function<MailErgebnis(MailUmgebung&)>& senden) {
    return sendeMit(s, u, senden).gesendet();
}

}  // namespace

MailErgebnis SendeMailJetztMitKonto(session::Session& session, const LohnzettelUmgebung& umgebung, const QString& von,
                                    const QString& an, const QString& betreff, const QString& datei) {
    return sendeMit(session, umgebung, [&](MailUmgebung& mu) { return SendeMailJetzt(mu, von, an, betreff, datei); });
}

payroll::LohnzettelDienste LohnzettelDiensteFuer(session::Session& s, LohnzettelUmgebung u) {
    using platform::report::Report;
    payroll::LohnzettelDienste d;
    d.exportierePdf = [&s](Report& bericht, const QString& ordner, const QString& datei) {
        return ExportiereBerichtAlsPDF(s, bericht, ordner, datei);
    };
    d.bereitePdfExportVor = [&s](std::shared_ptr<Report> bericht, const QString& ordner, const QString& datei) {
        return BereiteBerichtPdfExportVor(s, std::move(bericht), ordner, datei);
    };
    d.vorschau = [&s, u](Report& bericht) {
        // PDF files saved from the preview get the settings' protection, or none is written.
        if (auto r = SetzeVorschauPdfSchutz(s, bericht); !r.ok()) return r;
        return bericht.showPreview(s.dialogs(), u.fenster);
    };
    const auto druckeOhneDialog = [](Report& bericht, int kopien, QWidget* fenster) {
        platform::report::PrintOptions o;
        o.copies = kopien;
        bericht.setPrintDialogEnabled(false);
        const platform::Result r = bericht.print(o, fenster);
        bericht.setPrintDialogEnabled(true);
        return r;
    };
    d.drucke = [u, druckeOhneDialog](Report& bericht, int kopien) {
        return druckeOhneDialog(bericht, kopien, u.fenster);
    };
    // A print run's print, on its printer thread: no window is its parent there.
    d.bereiteDruckVor = [druckeOhneDialog](std::shared_ptr<Report> bericht,
                                           int kopien) -> std::function<platform::Result()> {
        return [druckeOhneDialog, bericht = std::move(bericht), kopien] {
            return druckeOhneDialog(*bericht, kopien, nullptr);
        };
    };
    d.designer = [u](Report& bericht) {
        return u.opener ? bericht.design(*u.opener) : platform::Result::failure(QStringLiteral("Kein Editor"));
    };
    d.sendeMail = [&s, u](const QString& von, const QString& an, const QString& betreff, const QString& datei) {
        return sende(s, u, [&](MailUmgebung& mu) { return SendeMail(mu, von, an, betreff, datei); });
    };
    d.sendeInfoMail = [&s, u](const QString& von, const QString& an, const QString& cloudordner, const QString& betreff,
                              const QString& text) {
        return sende(s, u, [&](MailUmgebung& mu) { return SendeInfoMail(mu, von, an, cloudordner, betreff, text); });
    };
    d.starteProgramm = [u](const QString& programm, const QStringList& argumente) {
        return u.opener && u.opener->startDetached(programm, argumente);
    };
    return d;
}

}  // namespace shell

#include "elster/minijobdruck.h"

#include "core/dialogs.h"
#include "documents/berichtsrahmen.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"
#include "session/session.h"

namespace elster {

QString MinijobPdfName(qint64 personalNr) {
    return QStringLiteral("Lohnsteuerbescheinigung_") + QString::number(personalNr) + QStringLiteral(".pdf");
}

bool DruckeMinijobBescheinigung(documents::Berichtsumgebung& u) {
    session::Session& s = u.session;
    if (!s.personal() || !s.mandant()) return false;
    const auto& p = *s.personal();
    documents::Berichtsabfrage abfrage{
        QStringLiteral("lohnsteuerbescheinigung2.sql"),
        {},
        {{QStringLiteral("ParameterAbrechnungsKey"), p.AbrechnungsKey.value_or(QString())},
         {QStringLiteral("ParameterMandantenKey"), s.mandant()->MandantenKey.value_or(QString())}}};
    db::AbfrageFehler fehler;
    auto q = documents::OeffneBerichtsabfrage(s, abfrage, &fehler);
    if (!q) {
        s.dialogs().information(fehler.text());
        return false;
    }
    const auto daten = platform::report::tableFromQuery(*q);
    q->finish();
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), QLatin1String(kMinijobVorlage));
    const documents::Ausgabeart art =
        documents::WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus, u.einstellungen.SofortAusdrucken);
    if (r.ok()) {
        bericht.setDataset(QStringLiteral("BDETable1"), daten);
        if (art != documents::Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok())
            r = documents::GibAus(u.ausgabe, bericht, art, QStringLiteral("pdf"), MinijobPdfName(p.Personal_Nr.value_or(0)),
                                  s.programmOrdner());
    }
    if (!r.ok()) {
        s.dialogs().information(r.error);
        return false;
    }
    return true;
}

}  // namespace elster

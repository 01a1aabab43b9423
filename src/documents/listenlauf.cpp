#include "documents/listenlauf.h"

#include <QFileInfo>

#include "db/queryfile.h"
#include "session/session.h"

namespace documents {

Listenergebnis DruckeListe(Berichtsumgebung& u, const Listenauftrag& a) {
    session::Session& s = u.session;
    core::Dialogs& d = s.dialogs();
    if (!a.pruefdatei.isEmpty() && !QFileInfo::exists(s.abfragen().pfad(a.pruefdatei))) {
        d.warning(s.abfragen().pfad(a.pruefdatei) + a.fehlendZusatz);
        if (a.fehlendEndet) return Listenergebnis::Abgebrochen;
    }
    db::AbfrageFehler fehler;
    std::shared_ptr<platform::report::TableData> daten;
    if (auto q = OeffneBerichtsabfrage(s, a.abfrage, &fehler)) {
        daten = platform::report::tableFromQuery(*q);
        q->finish();
    } else {
        if (!a.abfrageFehler.isEmpty())
            d.warning(a.abfrageFehler + (a.abfrageFehlerMitMeldung ? fehler.datenbankMeldung : QString()));
        else if (fehler.art == db::AbfrageFehlerArt::NichtGefunden) d.error(fehler.pfad + QStringLiteral(" wurde nicht gefunden"));
        else d.error(fehler.datenbankMeldung);
        if (a.abfrageFehlerEndet) return Listenergebnis::Abgebrochen;
        daten = std::make_shared<platform::report::TableData>(QStringList{});
    }
    if (a.daten) daten = a.daten(daten);
    if (!a.keineZeilen.isEmpty() && daten->rowCount() == 0) {
        d.information(a.keineZeilen);
        return Listenergebnis::Abgebrochen;
    }
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), a.vorlage);
    const Ausgabeart art = WaehleAusgabe(a.designer && u.BerichtDesigner, false, u.einstellungen.SofortAusdrucken);
    if (r.ok()) {
        for (const QString& name : a.datensaetze) bericht.setDataset(name, daten);
        for (auto it = a.variablen.begin(); it != a.variablen.end(); ++it) bericht.setVariable(it.key(), it.value());
        SetzeHervorhebung(bericht, u.einstellungen.a_hintergrund_farbe, a.hervorhebung);
        if (art != Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok()) r = GibAus(u.ausgabe, bericht, art, {}, {}, s.programmOrdner());
    }
    if (r.ok()) return art == Ausgabeart::Designer ? Listenergebnis::Designer : Listenergebnis::Ausgegeben;
    if (!a.reportName.isEmpty()) db::MeldeReportFehler(d, a.reportName);
    else if (!a.ausgabeFehler.isEmpty()) d.warning(a.ausgabeFehler);
    else if (!a.stillBeiAusgabeFehler) d.error(r.error);
    return Listenergebnis::Abgebrochen;
}

}  // namespace documents

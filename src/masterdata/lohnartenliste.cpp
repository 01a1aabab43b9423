#include "masterdata/lohnartenliste.h"

#include "db/queryfile.h"
#include "platform/report/datasource.h"
#include "session/session.h"

namespace masterdata {

platform::Result BereiteLohnartenlisteVor(session::Session& session, platform::report::Report& bericht) {
    db::AbfrageFehler fehler;
    auto liste = session.abfragen().fuehreAus(QStringLiteral("lohnartenliste.sql"), {}, &fehler);
    if (!liste)
        return platform::Result::failure(fehler.art == db::AbfrageFehlerArt::NichtGefunden
                                             ? fehler.text()
                                             : QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    if (auto r = bericht.loadTemplate(session.installation().templateFolder(), QStringLiteral("lohnartenliste"));
        !r.ok())
        return r;
    bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*liste));
    return bericht.prepare();
}

}  // namespace masterdata

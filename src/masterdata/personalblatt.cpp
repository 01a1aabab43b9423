#include "masterdata/personalblatt.h"

#include <QSqlQuery>

#include "db/queryfile.h"
#include "platform/report/datasource.h"
#include "session/session.h"

namespace masterdata {

bool HatElstamZeile(QSqlDatabase db, qint64 mandant, qint64 personal) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? LIMIT 1"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    return q.exec() && q.next();
}

platform::Result BereitePersonalblattVor(session::Session& session, platform::report::Report& bericht,
                                         const GueltigkeitsSchluessel& schluessel) {
    const auto z = LadeGueltigkeit(session.lohn(), schluessel);
    if (!z) return platform::Result::failure(QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    db::AbfrageFehler fehler;
    auto blatt = session.abfragen().fuehreAus(
        QStringLiteral("personalblatt.sql"),
        {{QStringLiteral("ParameterMandantenNummer"), schluessel.Mandanten_Nr},
         {QStringLiteral("ParameterAbrechnungsKey"), z->text(QStringLiteral("AbrechnungsKey"))}},
        &fehler);
    if (!blatt)
        return platform::Result::failure(fehler.art == db::AbfrageFehlerArt::NichtGefunden
                                             ? fehler.text()
                                             : QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    auto lohnarten = session.abfragen().fuehreAus(QStringLiteral("SQL_Lite_Personal_Lohnarten.txt"),
                                                  {{QStringLiteral("pMandant"), schluessel.Mandanten_Nr},
                                                   {QStringLiteral("pPersonal"), schluessel.Personal_Nr}});
    if (!lohnarten) return platform::Result::failure(QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    if (auto r = bericht.loadTemplate(session.installation().templateFolder(), QStringLiteral("personalblatt_lohnarten"));
        !r.ok())
        return r;
    bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*blatt));
    bericht.setDataset(QStringLiteral("frxDBDataset1"), platform::report::tableFromQuery(*lohnarten));
    return bericht.prepare();
}

}  // namespace masterdata

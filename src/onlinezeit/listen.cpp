#include "onlinezeit/listen.h"

#include <QDir>

#include "platform/report/datasource.h"

namespace onlinezeit {

Liste Zeitenliste() {
    return {QStringLiteral("zeitenliste.sql"), QStringLiteral("zeiten"),
            QStringLiteral("Temp Datei Zeiten konnte nicht erstellt werden"),
            QStringLiteral("fastreports\\zeiten.fr3 konnte nicht geladen werden ")};
}

Liste Projektliste() {
    return {QStringLiteral("projektliste.sql"), QStringLiteral("projekte"),
            QStringLiteral("Temp Datei Projekt konnte nicht erstellt werden"),
            QStringLiteral("fastreports\\projekte.fr3 konnte nicht geladen werden ")};
}

Listenvorbereitung BereiteListeVor(platform::report::Report& bericht, const db::Abfragedateien& abfragen,
                                   const QString& vorlagenOrdner, const Liste& liste,
                                   const db::AbfrageParameterListe& parameter, const QString& vonbis,
                                   const QString& summe) {
    Listenvorbereitung v;
    db::AbfrageFehler fehler;
    auto q = abfragen.fuehreAus(liste.abfrage, parameter, &fehler);
    if (!q) {
        if (fehler.art == db::AbfrageFehlerArt::NichtGefunden)
            v.warnung = QDir::toNativeSeparators(abfragen.ordner()) + QLatin1Char('\\') + liste.abfrage +
                        QStringLiteral(" nicht gefunden !");
        v.fehler = liste.abfrageFehler;
        return v;
    }
    if (!bericht.loadTemplate(vorlagenOrdner, liste.vorlage).ok()) {
        v.fehler = liste.vorlageFehler;
        return v;
    }
    bericht.clearDatasets();
    bericht.clearVariables();
    bericht.setDataset(QStringLiteral("LiteQueryTemp"), platform::report::tableFromQuery(*q));
    bericht.setVariable(QStringLiteral("vonbis1"), vonbis);
    bericht.setObjectText(QStringLiteral("MemoSumme"), QStringLiteral("Summe: ") + summe);
    if (!bericht.prepare().ok()) v.fehler = liste.vorlageFehler;
    return v;
}

}  // namespace onlinezeit

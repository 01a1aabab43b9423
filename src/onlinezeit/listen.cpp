#include "onlinezeit/listen.h"

#include <QDir>
#include <QSqlQuery>

#include "documents/berichtsrahmen.h"
#include "platform/pdfexport.h"
#include "platform/report/datasource.h"
#include "session/session.h"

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
                                   const QString& summe, const QString& hervorhebung) {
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
    documents::SetzeHervorhebung(bericht, hervorhebung, {QStringLiteral("MemoSumme")});
    if (!bericht.prepare().ok()) v.fehler = liste.vorlageFehler;
    return v;
}

QString ZeitenlistenDatei(const QString& nachname, const QString& vorname, const QDateTime& jetzt) {
    return QStringLiteral("Arbeitszeitenliste_") + documents::DateinamenTeil(nachname.trimmed()) + QLatin1Char('_') +
           documents::DateinamenTeil(vorname.trimmed()) + QLatin1Char('_') + jetzt.toString(QStringLiteral("ddMMyyyy")) +
           QLatin1Char('_') + jetzt.toString(QStringLiteral("HHmmss")) + QStringLiteral(".pdf");
}

bool MailZugangHinterlegt(QSqlDatabase db, core::Dialogs& dialogs) {
    QSqlQuery q(db);
    const bool hinterlegt = q.exec(QStringLiteral("SELECT emailhost FROM Datei_Margin ORDER BY rowid LIMIT 1")) &&
                            q.next() && !q.value(0).toString().trimmed().isEmpty();
    if (!hinterlegt) dialogs.information(QStringLiteral("Es wurden unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt."));
    return hinterlegt;
}

platform::Result ZeitenlisteAlsPdf(documents::Berichtsumgebung& u, platform::report::Report& bericht, bool cloud,
                                   const QString& datei, qint64 mandantenNr, qint64 personalNr) {
    session::Session& s = u.session;
    const QString standard = QStringLiteral("PDF Lohnkonto");
    const QDir programm(s.programmOrdner());
    programm.mkpath(standard);
    if (u.schalter.LohnkontoOrdner.trimmed().isEmpty()) u.schalter.LohnkontoOrdner = standard;
    const QString ordner = QDir::isAbsolutePath(u.schalter.LohnkontoOrdner)
                               ? u.schalter.LohnkontoOrdner
                               : programm.filePath(u.schalter.LohnkontoOrdner);
    const platform::Result r = documents::GibAus(u.ausgabe, bericht, documents::Ausgabeart::Pdf, u.schalter.LohnkontoOrdner,
                                                 datei, s.programmOrdner());
    platform::DruckDialogeWiederAn(bericht);
    if (!r.ok()) return r;
    s.log().add(QStringLiteral("Arbeitszeitenliste im PDF Ordner hinterlegt. ") + QDir::toNativeSeparators(ordner));
    if (cloud && u.einstellungen.DokumenteCloudLaden) {
        const QString ziel = QDir(u.einstellungen.cloudOrdner)
                                 .filePath(QStringLiteral("Zido/Firma %1/Personalnummer %2").arg(mandantenNr).arg(personalNr));
        documents::LegeInCloudAb(u, mandantenNr, personalNr, QDir(ordner).filePath(datei),
                                 QStringLiteral("Arbeitszeitenliste wurde in der Cloud hinterlegt. ") +
                                     QDir::toNativeSeparators(ziel),
                                 QStringLiteral("Ihre neue Arbeitszeitenliste liegt in Ihrem Postfach."));
    }
    return r;
}

}  // namespace onlinezeit

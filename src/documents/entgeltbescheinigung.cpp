#include "documents/entgeltbescheinigung.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include "core/dialogs.h"
#include "platform/report/datasource.h"
#include "session/session.h"

namespace documents {

namespace {

const QStringList kHervorhebung{QStringLiteral("Memo46"),  QStringLiteral("Memo8"),   QStringLiteral("Memo9"),
                                QStringLiteral("Memo10"),  QStringLiteral("Memo7"),   QStringLiteral("Memo129"),
                                QStringLiteral("Memo299"), QStringLiteral("Memo130"), QStringLiteral("Memo300"),
                                QStringLiteral("Memo131"), QStringLiteral("Memo301"), QStringLiteral("Memo302"),
                                QStringLiteral("Memo303"), QStringLiteral("Memo304"), QStringLiteral("Memo305")};

}  // namespace

QString EntgeltbescheinigungDateiname(int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr) {
    return QStringLiteral("Entgeltbescheinigung_%1_%2_%3_%4.pdf")
        .arg(jahr)
        .arg(DateinamenTeil(nachname))
        .arg(personalNr)
        .arg(mandantenNr);
}

bool DruckeEntgeltbescheinigung(Berichtsumgebung& u, const QDate& von, bool mitJahressummen) {
    session::Session& s = u.session;
    const int jahr = von.isValid() ? von.year() : 2025;
    // There is a certificate layout from 2015 on only.
    if (jahr < 2015) {
        s.dialogs().information(QStringLiteral("Entgeltbescheinigungen gibt es erst ab dem Jahr 2015."));
        return false;
    }
    s.GeheZuMandantPersonal(QDateTime(QDate(jahr, 1, 1), QTime(0, 0)));
    const QString datei = QStringLiteral("entgeltbescheinigung.sql");
    if (!QFileInfo::exists(s.abfragen().pfad(datei))) {
        s.dialogs().warning(s.abfragen().pfad(datei) + QStringLiteral(" nicht gefunden"));
        return false;
    }
    const auto& p = s.personal();
    if (!s.mandant() || !p) {
        s.dialogs().warning(session::KeinStandText(s.mandant() ? session::Bestand::Personal : session::Bestand::Firma,
                                                   QDate(jahr, 1, 1)));
        return false;
    }
    const qint64 mandant = s.mandantenNr(), personal = p->Personal_Nr.value_or(0);
    Berichtsabfrage abfrage;
    abfrage.datei = datei;
    // Exactly the month of the From date: both bounds are that month.
    abfrage.zusaetze = {QStringLiteral(" AND (datei_position.lohnart_nr >= 0)"),
                        QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat >= :ParameterMonat)"),
                        QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat <= :ParameterMonat)"),
                        QStringLiteral("ORDER BY Datei_abrechnung.Mandanten_Nr, datei_abrechnung.Abrechnungs_Monat, "
                                       "datei_abrechnung.AbTyp"),
                        // Within a payroll its sections and wage types, so that the groups hold together.
                        QStringLiteral(", datei_abrechnung.Abrechnungs_Nr, Abschnitt, datei_position.Lohnart_Nr")};
    abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), mandant},
                         {QStringLiteral("ParameterPersonalNummer"), personal},
                         {QStringLiteral("ParameterMonat"), von.month()},
                         {QStringLiteral("ParameterJahr"), jahr},
                         {QStringLiteral("ParameterKey"), s.mandant()->MandantenKey.value_or(QString())}};
    db::AbfrageFehler fehler;
    auto q = OeffneBerichtsabfrage(s, abfrage, &fehler);
    std::shared_ptr<platform::report::TableData> zeilen;
    if (q) zeilen = platform::report::tableFromQuery(*q);
    if (!q || q->lastError().isValid()) {
        s.dialogs().information(QStringLiteral("Abfrage entgeltbescheinigung konnte nicht ausgeführt werden"));
        return false;
    }
    const QString vorlagenFehler = QStringLiteral("entgeltbescheinigung.fr3 konnte nicht geladen werden.");
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), QStringLiteral("entgeltbescheinigung"));
    if (r.ok()) {
        bericht.setDataset(QStringLiteral("BDETable1"), zeilen);
        bericht.setBandVisible(QStringLiteral("GroupFooter3"), mitJahressummen);
        SetzeHervorhebung(bericht, u.einstellungen.a_hintergrund_farbe, kHervorhebung);
    }
    // Without the preview (a run, or printing at once) the certificate is
    // printed, unless a PDF file was asked for: that request wins. A cloud
    // copy needs the file: cloud mode writes the PDF whatever else is set.
    const bool cloudModus = u.schalter.CloudHochladen && u.einstellungen.DokumenteCloudLaden;
    const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus || cloudModus,
                                         !u.VorschauZeigen || u.einstellungen.SofortAusdrucken);
    const bool cloud = art == Ausgabeart::Pdf && (u.VorschauZeigen || cloudModus);
    const QString pdf = EntgeltbescheinigungDateiname(jahr, p->Nachname.value_or(QString()), personal,
                                                      p->Mandanten_Nr.value_or(mandant));
    if (r.ok() && art != Ausgabeart::Designer && art != Ausgabeart::Pdf) r = bericht.prepare();
    if (r.ok()) r = GibAus(u.ausgabe, bericht, art, kEntgeltbescheinigungOrdner, pdf, s.programmOrdner());
    if (!r.ok()) {
        s.dialogs().warning(vorlagenFehler);
        return false;
    }
    if (art == Ausgabeart::Pdf && cloud && u.einstellungen.DokumenteCloudLaden && u.schalter.CloudHochladen)
        LegeInCloudAb(u, p->Mandanten_Nr.value_or(mandant), personal,
                      QDir(QDir(s.programmOrdner()).filePath(kEntgeltbescheinigungOrdner)).filePath(pdf),
                      QStringLiteral("Entgeltbescheinigung wurde in der Cloud hinterlegt"));
    return true;
}

}  // namespace documents

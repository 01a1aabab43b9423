#include "documents/lohnkonto.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "platform/report/datasource.h"
#include "session/session.h"

namespace documents {
namespace {

const QString kStandardOrdner = QStringLiteral("PDF Lohnkonto");

const QStringList kHervorhebungOhneKopf{
    QStringLiteral("Memo1"),   QStringLiteral("Memo5"),   QStringLiteral("Memo8"),   QStringLiteral("Memo9"),
    QStringLiteral("Memo7"),   QStringLiteral("Memo129"), QStringLiteral("Memo130"), QStringLiteral("Memo131"),
    QStringLiteral("Memo207"), QStringLiteral("Memo208"), QStringLiteral("Memo210")};
const QStringList kHervorhebung{
    QStringLiteral("Memo46"),  QStringLiteral("Memo8"),   QStringLiteral("Memo9"),   QStringLiteral("Memo10"),
    QStringLiteral("Memo7"),   QStringLiteral("Memo129"), QStringLiteral("Memo299"), QStringLiteral("Memo130"),
    QStringLiteral("Memo300"), QStringLiteral("Memo131"), QStringLiteral("Memo301"), QStringLiteral("Memo302"),
    QStringLiteral("Memo303"), QStringLiteral("Memo304"), QStringLiteral("Memo305")};

// Whether the employee has a payroll in the year; nullopt when the query
// cannot be loaded or run.
std::optional<bool> hatAbrechnungen(const session::Session& s, qint64 mandant, qint64 personal, int jahr) {
    auto q = s.abfragen().fuehreAus(QStringLiteral("ohneabrechnungimJahr.sql"),
                                    {{QStringLiteral("ParameterMandant"), mandant},
                                     {QStringLiteral("ParameterPersonal"), personal},
                                     {QStringLiteral("ParameterJahr"), jahr}});
    if (!q) return std::nullopt;
    return q->next();
}

}  // namespace

QString LohnkontoVorlage(int jahr, bool ohneSeitenkopf) {
    if (jahr < 2015) return QStringLiteral("lohnkonto_2014");
    if (ohneSeitenkopf) return QStringLiteral("lohnkonto_ohne_page_header");
    return jahr >= 2025 ? QStringLiteral("lohnkonto2025") : QStringLiteral("lohnkonto");
}

QString LohnkontoDateiname(int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr) {
    return QStringLiteral("Lohnkonto_%1_%2_%3_%4.pdf")
        .arg(jahr)
        .arg(DateinamenTeil(nachname))
        .arg(personalNr)
        .arg(mandantenNr);
}

bool SpeedButton45Click(Berichtsumgebung& u, const Lohnkontoauswahl& a) {
    session::Session& s = u.session;
    core::Dialogs& dialogs = s.dialogs();
    const int jahr = a.von.isValid() ? a.von.year() : 2025;
    // The rows in force at the start of the year; for an employee who joined
    // during the year, those at its end.
    if (!s.GeheZuMandantPersonal(QDateTime(QDate(jahr, 1, 1), QTime(0, 0))))
        s.GeheZuMandantPersonal(QDateTime(QDate(jahr, 12, 31), QTime(0, 0)));
    if (!s.mandant() || !s.personal()) {
        dialogs.warning(session::KeinStandText(s.mandant() ? session::Bestand::Personal : session::Bestand::Firma,
                                               QDate(jahr, 1, 1)));
        return false;
    }
    const qint64 mandant = s.mandant()->Mandanten_Nr.value_or(0);
    const qint64 personal = s.personal()->Personal_Nr.value_or(0);
    const auto vorhanden = hatAbrechnungen(s, mandant, personal, jahr);
    if (!vorhanden) return false;
    if (!*vorhanden) {
        s.log().add(QStringLiteral("Es wurden von PN %1 keine Abrechnungen im angegebenen Jahr %2 erstellt.")
                        .arg(personal)
                        .arg(jahr));
        return false;
    }
    if (!QFileInfo::exists(s.abfragen().pfad(QStringLiteral("lohnkontoeuro.sql")))) {
        dialogs.warning(s.abfragen().pfad(QStringLiteral("lohnkontoeuro.sql")) + QStringLiteral(" nicht gefunden"));
        return false;
    }
    if (a.von.year() != a.bis.year()) {
        dialogs.warning(QStringLiteral("Fehler: Das Jahr im gesetzten Zeitraum muss gleich sein."));
        return false;
    }

    Berichtsabfrage abfrage{QStringLiteral("lohnkontoeuro.sql"),
                            {QStringLiteral(" AND (datei_position.lohnart_nr >= 0)")},
                            {{QStringLiteral("ParameterMandantenNummer"), mandant},
                             {QStringLiteral("ParameterPersonalNummer"), personal},
                             {QStringLiteral("ParameterJahr"), jahr},
                             {QStringLiteral("ParameterKey"), s.mandant()->MandantenKey.value_or(QString())}}};
    if (!a.CheckBoxLKJahresauswertung) {
        abfrage.zusaetze << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat >= :ParameterAbrechnungsMonatVon)")
                         << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat <= :ParameterAbrechnungsMonatBis)");
        abfrage.parameter.push_back({QStringLiteral("ParameterAbrechnungsMonatVon"), a.von.month()});
        abfrage.parameter.push_back({QStringLiteral("ParameterAbrechnungsMonatBis"), a.bis.month()});
    }
    abfrage.zusaetze << QStringLiteral(
        "ORDER BY Datei_abrechnung.Mandanten_Nr, datei_abrechnung.Abrechnungs_Monat, datei_abrechnung.AbTyp, "
        "datei_abrechnung.Abrechnungs_Nr, datei_position.Lohnart_Nr");

    const QString fehlerText = QStringLiteral("lohnkonto.fr3 konnte nicht geladen werden.");
    db::AbfrageFehler fehler;
    auto q = OeffneBerichtsabfrage(s, abfrage, &fehler);
    if (!q) {
        dialogs.warning(fehlerText);
        return false;
    }
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(),
                                              LohnkontoVorlage(jahr, a.CheckBoxOhneSeitenkopf));
    if (r.ok()) {
        bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*q));
        q->finish();
        if (jahr >= 2015)
            SetzeHervorhebung(bericht, u.einstellungen.a_hintergrund_farbe,
                              a.CheckBoxOhneSeitenkopf ? kHervorhebungOhneKopf : kHervorhebung);
        if (u.schalter.LohnkontoOrdner.isEmpty()) u.schalter.LohnkontoOrdner = kStandardOrdner;
        // Without the preview (the run over all accounts, or printing at once)
        // each account is printed, unless a PDF file was asked for.
        // A cloud copy needs the file: cloud mode writes the PDF whatever else is set.
        const bool cloud = u.schalter.CloudHochladen && u.einstellungen.DokumenteCloudLaden;
        const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus || cloud,
                                             !u.VorschauZeigen || u.einstellungen.SofortAusdrucken);
        const QString datei = LohnkontoDateiname(jahr, s.personal()->Nachname.value_or(QString()), personal, mandant);
        if (art != Ausgabeart::Pdf && art != Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok()) r = GibAus(u.ausgabe, bericht, art, u.schalter.LohnkontoOrdner, datei, s.programmOrdner());
        if (r.ok() && cloud && art == Ausgabeart::Pdf) {
            const QString ordner = QDir::isAbsolutePath(u.schalter.LohnkontoOrdner)
                                       ? u.schalter.LohnkontoOrdner
                                       : QDir(u.session.programmOrdner()).filePath(u.schalter.LohnkontoOrdner);
            LegeInCloudAb(u, mandant, personal, QDir(ordner).filePath(datei), QStringLiteral("Lohnkonto wurde in der Cloud hinterlegt"));
        }
    }
    if (!r.ok()) {
        dialogs.warning(fehlerText);
        return false;
    }
    return true;
}

void SpeedButton46Click(Berichtsumgebung& u, const Lohnkontoauswahl& a, const QList<qint64>& liste,
                        const QList<qint64>& markiert) {
    session::Session& s = u.session;
    if (u.schalter.LohnkontoOrdner.isEmpty()) u.schalter.LohnkontoOrdner = kStandardOrdner;
    const core::Button antwort = s.dialogs().askWithCaptions(
        core::MessageKind::Confirmation, QStringLiteral("Alle Lohnkonten drucken,\roder PDF Datei erstellen?"),
        {core::Button::Yes, core::Button::No, core::Button::Cancel},
        {QStringLiteral("Drucken"), QStringLiteral("PDF erstellen"), QStringLiteral("Abbrechen")}, core::Button::Yes);
    if (antwort != core::Button::Yes && antwort != core::Button::No) return;
    const bool vorschau = u.VorschauZeigen;
    u.VorschauZeigen = false;
    if (liste.isEmpty()) {
        s.log().add(QStringLiteral("In der Liste links sind keine Arbeitnehmer. Bitte oben auf Mandant klicken."));
        u.schalter.PDFModus = false;
        u.VorschauZeigen = vorschau;
        return;
    }
    u.schalter.PDFModus = antwort == core::Button::No;
    s.log().add(QStringLiteral("Lohnkonten werden erstellt..."));
    const QList<qint64>& wer = markiert.size() >= 2 ? markiert : liste;
    const qint64 vorher = s.personalNr();
    for (const qint64 nr : wer) {
        s.setzePersonal(nr);
        SpeedButton45Click(u, a);
    }
    s.setzePersonal(vorher);
    s.log().add(u.schalter.PDFModus ? QStringLiteral("Die Lohnkonten wurden als PDF Datei im Ordner ") +
                                          u.schalter.LohnkontoOrdner + QStringLiteral(" gespeichert.")
                                    : QStringLiteral("Fertig."));
    u.VorschauZeigen = vorschau;
    u.schalter.PDFModus = false;
}

}  // namespace documents

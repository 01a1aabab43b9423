/*
 * Builds the wage journal evaluations from a query file, the user's selection and a report
 * template. A click handler has lade turn the selection into extra SQL conditions and parameters
 * through AuswertungsBedingungen and load the rows. It then loads the template, attaches the rows
 * and variables, and prepares and outputs the report according to the chosen kind of output. The
 * selection is passed by reference because blank wage type limits are filled in on the way. If no
 * rows could be loaded, the report still runs, without a dataset.
 */
#include "documents/auswertungen.h"

#include <QDateTime>
#include <QFileInfo>

#include "platform/report/datasource.h"
#include "session/session.h"

namespace documents {
namespace {

// Joins the numbers for an SQL IN list. With the flag set, 29910 and 39910 are left out, as the
// fourth selection of AuswertungsBedingungen needs.
QString liste(const QList<int>& nummern, bool ohne29910und39910) {
    QStringList t;
    for (int n : nummern)
        if (!ohne29910und39910 || (n != 29910 && n != 39910)) t << QString::number(n);
    return t.join(QStringLiteral(", "));
}

// A blank field is overwritten with the default, so the caller's selection afterwards shows the
// limit that was used. Text that is not a whole number gives nullopt and is left as entered.
std::optional<int> lohnartFeld(QString& feld, const char* leer) {
    if (feld.trimmed().isEmpty()) feld = QString::fromLatin1(leer);
    bool ok = false;
    const int n = feld.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Loads the query of an evaluation; a failure shows "Temp erzeugen Fehler" and
// the handler goes on without rows.
std::shared_ptr<platform::report::TableData> lade(session::Session& s, Auswertungsauswahl& a, const QString& datei,
                                                  const QString& jahrParameter, const QString& ordnung) {
    const QString pfad = s.abfragen().pfad(datei);
    // A missing file only warns here; the attempt to open the query still follows.
    if (!QFileInfo::exists(pfad)) s.dialogs().warning(pfad + QStringLiteral(" nicht gefunden !"));
    Berichtsabfrage abfrage{datei,
                            {},
                            {{QStringLiteral("ParameterMandantenNummer"),
                              s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr()},
                             {jahrParameter, a.AbJahrUebersicht}}};
    std::optional<QSqlQuery> q;
    // The query is opened only when the conditions could be built, so a wage type limit that is
    // not a number ends in the same message as a failed query.
    if (AuswertungsBedingungen(a, s.personalNr(), ordnung, abfrage)) q = OeffneBerichtsabfrage(s, abfrage, nullptr);
    if (!q) {
        s.dialogs().warning(QStringLiteral("Temp erzeugen Fehler"));
        return nullptr;
    }
    auto daten = platform::report::tableFromQuery(*q);
    // finish releases the result set, after which its rows can no longer be read, so the table has
    // to be built before it.
    q->finish();
    return daten;
}

}  // namespace

// Used by two selections of AuswertungsBedingungen, once as the list to include and once as the
// list to exclude. A change here moves a wage type between those two evaluations.
const QList<int>& ArbeitgeberAnteile() {
    static const QList<int> nummern{29910, 39902, 39910, 90022, 90023, 90024, 90029, 90030, 90032, 90034, 90036,
                                    90037, 90300, 90301, 90302, 90304, 90306, 90330, 90404, 90500, 91002, 91006,
                                    91010, 91014, 91018, 91020, 92002, 92006, 92010, 92014, 92016, 92018, 92020,
                                    92022, 92053, 92064, 92071, 92072, 92073, 92500, 93051, 93055, 93057};
    return nummern;
}

// Appends SQL fragments and adds the parameter for each placeholder alongside its fragment. False
// comes only from an unreadable wage type limit; abfrage then already holds the month and employee
// conditions and has no sort order, so lade does not open it.
bool AuswertungsBedingungen(Auswertungsauswahl& a, qint64 personalNr, const QString& ordnung,
                            Berichtsabfrage& abfrage) {
    if (!a.CheckBoxJahresauswertung) {
        abfrage.zusaetze << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat = :ParameterMonat)");
        abfrage.parameter.push_back({QStringLiteral("ParameterMonat"), a.AbMonatUebersicht});
    }
    if (!a.CheckBoxAlleArbeitnehmer) {
        abfrage.zusaetze << QStringLiteral(" AND (datei_personal.personal_nr = :ParameterPersonalNummer)");
        abfrage.parameter.push_back({QStringLiteral("ParameterPersonalNummer"), personalNr});
    }
    switch (a.RadioGroupAnteile) {
        case 0: abfrage.zusaetze << QStringLiteral(" AND (datei_position.Lohnart_Nr >= 0)"); break;
        case 1: abfrage.zusaetze << QStringLiteral(" AND (datei_position.Lohnart_Nr >= 90000)"); break;
        case 2: {
            // Blank limits become 90000 and 99999. A blank lower field with 91000 above therefore
            // selects 90000 to 91000, both included; a lower limit above the upper one matches no
            // row.
            const auto von = lohnartFeld(a.MaskEditAuswahlLohnartenVon, "90000");
            const auto bis = lohnartFeld(a.MaskEditAuswahlLohnartenBis, "99999");
            if (!von || !bis) return false;
            abfrage.zusaetze << QStringLiteral(
                " AND (datei_position.Lohnart_Nr >= :ParameterLohnartVon) AND (datei_position.Lohnart_Nr <= "
                ":ParameterLohnartBis)");
            abfrage.parameter.push_back({QStringLiteral("ParameterLohnartVon"), *von});
            abfrage.parameter.push_back({QStringLiteral("ParameterLohnartBis"), *bis});
            break;
        }
        // The next two selections divide the wage types below 99910 by the list. 90022 appears
        // only in this one and 10000 only in the following one. 29910 and 39910 appear in both,
        // because the exclusion list is built without them.
        case 3:
            abfrage.zusaetze << QStringLiteral(" AND (datei_position.Lohnart_Nr < 99910) AND (datei_position.Lohnart_Nr in (") +
                                    liste(ArbeitgeberAnteile(), false) + QStringLiteral("))");
            break;
        case 4:
            abfrage.zusaetze << QStringLiteral(
                                    " AND (datei_position.Lohnart_Nr < 99910) AND NOT (datei_position.Lohnart_Nr in (") +
                                    liste(ArbeitgeberAnteile(), true) + QStringLiteral("))");
            break;
        // Any other value adds no condition on the wage type.
        default: break;
    }
    // The sort order has to come last, since SQL allows no further AND condition after ORDER BY.
    abfrage.zusaetze << ordnung;
    return true;
}

QString DatumText(const QDateTime& jetzt) { return jetzt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// Reduces the date text to its digits for use in a file name: "05.03.2024 14:07:09" becomes
// "05032024140709". The colons in particular are not allowed in Windows file names.
QString Zeitstempel(const QString& datumText) {
    QString t = datumText;
    for (const QChar c : {QLatin1Char('-'), QLatin1Char(':'), QLatin1Char('.'), QLatin1Char(' ')}) t.remove(c);
    return t;
}

void SpeedButton3Click(Berichtsumgebung& u, Auswertungsauswahl& a) {
    session::Session& s = u.session;
    auto daten = lade(s, a, QStringLiteral("lohnjournal_arbeitnehmer_monat.sql"), QStringLiteral("ParameterAbrechnungsJahr"),
                      QStringLiteral(" order by datei_personal.Personal_Nr, datei_position.Lohnart_Nr"));
    // The benefit template is used only for a single month with both limits entered as exactly
    // "25011".
    const bool sachbezug = a.MaskEditAuswahlLohnartenVon == QLatin1String("25011") &&
                           a.MaskEditAuswahlLohnartenBis == QLatin1String("25011") && !a.CheckBoxJahresauswertung;
    // The day comes from the session and the time from the clock. The text is made once, so the
    // report and the PDF name carry the same moment.
    const QString datum = DatumText(QDateTime(s.heute(), QTime::currentTime()));
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(),
                                              sachbezug ? QStringLiteral("lohnjournal_arbeitnehmer_sachbezug")
                                                        : QStringLiteral("lohnjournal_arbeitnehmer_monat"));
    if (r.ok()) {
        if (daten) bericht.setDataset(QStringLiteral("BDETable1"), daten);
        bericht.setVariable(QStringLiteral("Datum"), datum);
        bericht.setVariable(QStringLiteral("Jahr"), a.AbJahrUebersicht);
        const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus, u.einstellungen.SofortAusdrucken);
        // PDF and designer output go to GibAus without being prepared here. r carries the first
        // failure, so a failed preparation skips the output and leads to the warning at the end.
        if (art != Ausgabeart::Pdf && art != Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok())
            r = GibAus(u.ausgabe, bericht, art, QStringLiteral("PDF Lohnkonto"),
                       QStringLiteral("Auszahlungsliste_%1_Mandant_%2.pdf")
                           .arg(Zeitstempel(datum))
                           .arg(s.personal() ? s.personal()->Mandanten_Nr.value_or(0) : s.mandantenNr()),
                       s.programmOrdner());
    }
    if (!r.ok()) s.dialogs().warning(QStringLiteral("lohnjournal_arbeitnehmer_monat.fr3 konnte nicht geladen werden!"));
}

void SpeedButton1Click(Berichtsumgebung& u, Auswertungsauswahl& a, Lohnjournalsortierung sortierung) {
    session::Session& s = u.session;
    // The sorting picks both the ORDER BY and the template, and the two must stay paired: by
    // employee and then wage type for the list by name, the other way round for the list by wage
    // type.
    const bool nachName = sortierung == Lohnjournalsortierung::NachName;
    auto daten = lade(s, a, QStringLiteral("aus2.sql"), QStringLiteral("ParameterAbrechnungsJahr"),
                      nachName ? QStringLiteral(" order by datei_personal.Personal_Nr, datei_position.Lohnart_Nr")
                               : QStringLiteral(" order by datei_position.Lohnart_Nr, datei_personal.Personal_Nr"));
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(
        s.installation().templateFolder(),
        nachName ? QStringLiteral("lohnjournal_nach_name") : QStringLiteral("lohnjournal_nach_lohnart"));
    if (r.ok()) {
        if (daten) bericht.setDataset(QStringLiteral("BDETable1"), daten);
        SetzeHervorhebung(bericht, u.einstellungen.a_hintergrund_farbe, {QStringLiteral("Memo3")});
        // For a single month the text is the month with a separator, such as "3 / ", and for a
        // whole year it is empty. The year itself is passed separately as a variable.
        bericht.setObjectText(QStringLiteral("MemoZeitraum"),
                              a.CheckBoxJahresauswertung ? QString()
                                                         : QString::number(a.AbMonatUebersicht) + QStringLiteral(" / "));
        bericht.setVariable(QStringLiteral("Jahr"), a.AbJahrUebersicht);
        // This list has no PDF output.
        const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, false, u.einstellungen.SofortAusdrucken);
        // Only the designer gets the report unprepared; for other kinds of output a failed
        // preparation keeps GibAus from being called.
        if (art != Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok()) r = GibAus(u.ausgabe, bericht, art, {}, {}, s.programmOrdner());
    }
    if (!r.ok()) s.dialogs().warning(QStringLiteral("lohnjournal_nach_lohnart.fr3 konnte nicht geladen werden!"));
}

}  // namespace documents

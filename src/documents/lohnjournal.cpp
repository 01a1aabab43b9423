#include "documents/lohnjournal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <array>
#include <map>

#include "documents/csvdatei.h"
#include "platform/report/datasource.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace documents {
namespace {

const QString kNurAushilfen = QStringLiteral("Nur Aushilfen");
const QString kOhneAushilfen = QStringLiteral("Ohne Aushilfen");

// The amount columns of the CSV file after the five text columns: the wage
// types each one takes. A column of one wage type takes the payroll's last
// position of it; a column of several adds them.
struct CsvBetrag {
    const char* titel;
    std::vector<std::pair<int, int>> bereiche;  // wage types from-to, both included
    bool summe = false;
};

const std::vector<CsvBetrag>& csvBetraege() {
    static const std::vector<CsvBetrag> spalten{
        {"Brutto", {{90000, 90000}}},
        {"Netto", {{92600, 92600}}},
        {"Auszahlung", {{99500, 99500}}},
        {"RV-Brutto", {{90004, 90004}}},
        {"LSt-Brutto", {{90002, 90002}}},
        {"LSt", {{90100, 90100}}},
        {"KiSt", {{90111, 90129}, {90131, 90149}}, true},
        {"SolZ", {{90102, 90102}}},
        {"SV_AG_Anteil", {{92500, 92500}}},
        {"KV_AN_Anteil", {{92000, 92000}}},
        {"ZBP_Anteil", {{92061, 92061}}},
        {"PV_AN_Anteil", {{92004, 92004}}},
        {"AV_AN_Anteil", {{92008, 92008}}},
        {"RV_AN_Anteil", {{92012, 92012}, {92016, 92016}}, true},
        {"W_BAU_AN", {{92400, 92400}}},
        {"W_BAU_AG", {{92402, 92402}}},
        {"pLStAN", {{90200, 90200}}},
        {"pSolzAN", {{90202, 90202}}},
        {"pKiStAN", {{90207, 90207}}},
        {"pLst2AN", {{90308, 90308}}},
        {"pLStAG", {{90300, 90300}}},
        {"pSolzAG", {{90302, 90302}}},
        {"pKiStAG", {{90307, 90307}}},
        {"pLst2AG", {{90301, 90301}}},
        {"bAV", {{25000, 25000}, {25100, 25102}}, true},
    };
    return spalten;
}

bool trifft(const CsvBetrag& s, int lohnart) {
    for (const auto& [von, bis] : s.bereiche)
        if (lohnart >= von && lohnart <= bis) return true;
    return false;
}

// The text objects of zido_journal that take the highlight colour.
const QStringList kJournalHervorhebung{
    QStringLiteral("Memo46"),  QStringLiteral("Memo47"),  QStringLiteral("Memo48"),  QStringLiteral("Memo49"),
    QStringLiteral("Memo6"),   QStringLiteral("Memo161"), QStringLiteral("Memo162"), QStringLiteral("Memo163"),
    QStringLiteral("Memo164"), QStringLiteral("Memo50"),  QStringLiteral("Memo51"),  QStringLiteral("Memo52"),
    QStringLiteral("Memo53")};

}  // namespace

QString JournalAbfragedatei(const Journalauswahl& a, bool gkvMonatsliste) {
    const bool jahr = a.CheckBoxJahrLohnjournal;
    QString datei = jahr ? QStringLiteral("lohnjournal_eur_jahr.sql") : QStringLiteral("lohnjournal_eur.sql");
    if (a.ComboBox4 == kNurAushilfen)
        datei = jahr ? QStringLiteral("lohnjournal_auhilfe_eur_jahr.sql") : QStringLiteral("lohnjournal_auhilfe_eur.sql");
    if (a.ComboBox4 == kOhneAushilfen)
        datei = jahr ? QStringLiteral("lohnjournal_ohneaushilfe_eur_jahr.sql")
                     : QStringLiteral("lohnjournal_ohneaushilfe_eur.sql");
    if (gkvMonatsliste) datei = QStringLiteral("gkvmeldung_eur.sql");
    if (a.CheckBoxZumExportieren) datei = QStringLiteral("lohnjournal_eur_export.sql");
    return datei;
}

QString VonBisText(const QDate& von, const QDate& bis) {
    return QStringLiteral("%1/%2 bis %3/%4").arg(von.month()).arg(von.year()).arg(bis.month()).arg(bis.year());
}

QString JournalCsvKopf() {
    QStringList titel{QStringLiteral("Personal"), QStringLiteral("Mon."), QStringLiteral("Jahr"),
                      QStringLiteral("Name"), QStringLiteral("Vorname")};
    for (const CsvBetrag& s : csvBetraege()) titel << QString::fromLatin1(s.titel);
    return titel.join(QLatin1Char(';')) + QLatin1Char(';');
}

JournalCsv BaueJournalCsv(QSqlQuery& q) {
    JournalCsv out;
    const QString ende = QStringLiteral("\r\n");
    out.text = JournalCsvKopf() + ende;
    const QSqlRecord rec = q.record();
    const int cNr = rec.indexOf(QStringLiteral("Abrechnungs_Nr")), cPersonal = rec.indexOf(QStringLiteral("Personal_Nr")),
              cName = rec.indexOf(QStringLiteral("Nachname")), cVorname = rec.indexOf(QStringLiteral("vorname")),
              cMonat = rec.indexOf(QStringLiteral("abrechnungs_monat")),
              cJahr = rec.indexOf(QStringLiteral("abrechnungs_jahr")), cLohnart = rec.indexOf(QStringLiteral("Lohnart_Nr")),
              cBetrag = rec.indexOf(QStringLiteral("BetragEUR"));
    for (int c : {cNr, cPersonal, cName, cVorname, cMonat, cJahr, cLohnart, cBetrag})
        if (c < 0) {
            out.fehler = QStringLiteral("Der Abfrage fehlt eine Spalte des Journals");
            return out;
        }
    const auto& spalten = csvBetraege();
    std::vector<core::Decimal> betraege(spalten.size());
    QStringList kopf;
    QVariant laufend;  // the payroll number of the rows being collected
    auto schreibe = [&] {
        QStringList felder = kopf;
        for (const core::Decimal& b : betraege) felder << BetragKurz(b);
        out.text += CsvZeile(felder) + ende;
        ++out.zeilen;
        std::fill(betraege.begin(), betraege.end(), core::Decimal());
    };
    while (q.next()) {
        const QVariant nr = q.value(cNr);
        if (laufend.isValid() && nr != laufend) schreibe();
        if (!laufend.isValid() || nr != laufend) {
            laufend = nr;
            kopf = QStringList{q.value(cPersonal).toString(), q.value(cMonat).toString(), q.value(cJahr).toString(),
                               q.value(cName).toString(), q.value(cVorname).toString()};
        }
        if (q.value(cLohnart).isNull()) continue;
        const int lohnart = q.value(cLohnart).toInt();
        bool ok = false;
        const auto betrag = platform::report::toDecimal(q.value(cBetrag), &ok);
        if (!ok) {
            out.fehler = QStringLiteral("Der Betrag \"%1\" der Lohnart %2 ist keine Zahl")
                             .arg(q.value(cBetrag).toString())
                             .arg(lohnart);
            return out;
        }
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            if (!trifft(spalten[i], lohnart)) continue;
            const core::Decimal wert = betrag.value_or(core::Decimal());
            betraege[i] = spalten[i].summe ? betraege[i] + wert : wert;
        }
    }
    if (laufend.isValid()) schreibe();
    return out;
}

void SpeedButton44Click(Berichtsumgebung& u, const Journalauswahl& a) {
    session::Session& s = u.session;
    core::Dialogs& dialogs = s.dialogs();
    const QString format = QStringLiteral("dd.MM.yyyy");
    s.log().add(QStringLiteral("Journal drucken, Zeitraum :") + a.von.toString(format) + QLatin1Char('-') +
                a.bis.toString(format));
    s.GeheZuMandantPersonal(QDateTime(a.von, QTime(0, 0)));
    if (!s.mandant()) {
        dialogs.warning(session::KeinStandText(session::Bestand::Firma, a.von));
        return;
    }
    const bool gkv = u.schalter.GKVMonatsliste;
    const QString basis = gkv ? QStringLiteral("gkvmeldung_eur.sql") : QStringLiteral("lohnjournal_eur.sql");
    if (!QFileInfo::exists(s.abfragen().pfad(basis))) {
        dialogs.warning(s.abfragen().pfad(basis) + QStringLiteral(" wurde nicht gefunden"));
        return;
    }
    // Both years must be the same, for the report and for the file.
    if (a.von.year() != a.bis.year()) {
        dialogs.information(
            QStringLiteral("Die Abfrage ist nicht möglich. Das Jahr vom Zeitraum von / bis muss gleich sein."));
        return;
    }
    Berichtsabfrage abfrage{JournalAbfragedatei(a, gkv), {},
                            {{QStringLiteral("ParameterJahr1"), a.von.year()},
                             {QStringLiteral("ParameterJahr2"), a.bis.year()},
                             {QStringLiteral("ParameterMonat1"), a.von.month()},
                             {QStringLiteral("ParameterMonat2"), a.bis.month()},
                             {QStringLiteral("ParameterMandantenNummer"), s.mandant()->Mandanten_Nr.value_or(0)}}};
    if (!a.CheckBoxZumExportieren)
        abfrage.parameter.push_back({QStringLiteral("ParameterMandantenKey"), s.mandant()->MandantenKey.value_or(QString())});
    db::AbfrageFehler fehler;
    auto q = OeffneBerichtsabfrage(s, abfrage, &fehler);
    if (!q) {
        if (fehler.art == db::AbfrageFehlerArt::NichtGefunden)
            dialogs.warning(fehler.text());
        else
            dialogs.information(QStringLiteral("Fehler in der SQL Abfrage: ") + fehler.datenbankMeldung);
        return;
    }

    if (a.CheckBoxZumExportieren) {
        const JournalCsv csv = BaueJournalCsv(*q);
        q->finish();
        const QString pfad = QDir(s.programmOrdner()).filePath(QStringLiteral("lohnjournal_export.csv"));
        if (!csv.fehler.isEmpty()) {
            dialogs.information(QStringLiteral("Fehler in der SQL Abfrage: ") + csv.fehler);
            return;
        }
        if (!platform::report::writeFileAtomically(pfad, Windows1252(csv.text)).ok()) {
            dialogs.information(QStringLiteral("Konnte die Excel Datei: ") + pfad + QStringLiteral(" nicht öffnen."));
            return;
        }
        u.ausgabe.oeffneDatei(pfad);
        return;
    }

    platform::report::Report bericht;
    if (gkv) {
        // The GKV month list has no PDF output.
        platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), QStringLiteral("meldung_gkv"));
        if (r.ok()) {
            bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*q));
            q->finish();
            bericht.setVariable(QStringLiteral("vonbis1"), VonBisText(a.von, a.bis));
            const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, false, u.einstellungen.SofortAusdrucken);
            if (art != Ausgabeart::Designer) r = bericht.prepare();
            if (r.ok()) r = GibAus(u.ausgabe, bericht, art, {}, {}, s.programmOrdner());
        }
        if (!r.ok()) dialogs.warning(QStringLiteral("Bericht konnte nicht geladen werden."));
        return;
    }
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), QStringLiteral("zido_journal"));
    if (r.ok()) {
        bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*q));
        q->finish();
        const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus, u.einstellungen.SofortAusdrucken);
        SetzeHervorhebung(bericht, u.einstellungen.a_hintergrund_farbe, kJournalHervorhebung);
        bericht.setVariable(QStringLiteral("vonbis1"), VonBisText(a.von, a.bis));
        if (art != Ausgabeart::Designer && art != Ausgabeart::Pdf) r = bericht.prepare();
        if (r.ok())
            r = GibAus(u.ausgabe, bericht, art,
                       u.schalter.OneStepAktiv ? u.schalter.OneStepOrdner : QStringLiteral("pdf"),
                       QStringLiteral("Lohnjournal.pdf"), s.programmOrdner());
    }
    if (!r.ok()) dialogs.warning(QStringLiteral("Bericht konnte nicht geladen werden."));
}

void GkvMonatsliste(Berichtsumgebung& u, const Journalauswahl& auswahl) {
    Journalauswahl a = auswahl;
    a.CheckBoxZumExportieren = false;
    const bool vorher = u.schalter.GKVMonatsliste;
    u.schalter.GKVMonatsliste = true;
    SpeedButton44Click(u, a);
    u.schalter.GKVMonatsliste = vorher;
}

}  // namespace documents

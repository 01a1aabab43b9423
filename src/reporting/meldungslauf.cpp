#include "reporting/meldungslauf.h"

#include <QSqlQuery>

#include "session/session.h"

namespace reporting {

using social::Ergebnis;

namespace {

constexpr char kStatusFehler[] = "Fehler: Konnte der Status bei den Ereignissen nicht auf erledigt setzen !";

bool nichtGemeldet(const std::optional<qint64>& pg) { return pg && *pg >= 900 && *pg <= 904; }

// Employed for at least one day of the year.
bool imJahrBeschaeftigt(const db::row::datei_personal_datum& p, int jahr) {
    if (p.Eintritt && p.Eintritt->isValid() && p.Eintritt->year() > jahr) return false;
    if (p.Austritt && p.Austritt->isValid() && p.Austritt->year() < jahr) return false;
    return true;
}

// The annual notice's file as PDF in PDF mode; a failure is shown.
bool alsPdf(session::Session& s, const QString& datei, int grund, const Meldungsumgebung& u) {
    if (!u.PDFModus) return true;
    const auto r = ExportiereMeldungAlsPDF(s, datei, QStringLiteral("SVMeldung_%1_").arg(grund), u);
    if (!r.ok()) s.dialogs().warning(r.error);
    return r.ok();
}

}  // namespace

bool IstMeldungsereignis(const Ereigniszeile& e) {
    const bool art = e.Was_A == QLatin1String("Meldung SV") || e.Was_A == QLatin1String("SV Meldung") ||
                     e.Was_A == QLatin1String("SV-Meldung");
    return art && (e.Status == QLatin1String("offen") || e.Status == QLatin1String("erledigt"));
}

QDate Meldedatum(const QString& ZumDatum) {
    const QString t = ZumDatum.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

Ereignisausgang DruckeEreignismeldung(session::Session& s, const Ereigniszeile& e, const Meldungsumgebung& u) {
    if (!IstMeldungsereignis(e)) return Ereignisausgang::KeinMeldungsereignis;
    bool zahl = false;
    const int grund = e.Was_B.trimmed().toInt(&zahl);
    if (!zahl || !FindeMeldungsart(grund)) {
        s.dialogs().information(QStringLiteral("Für den Abgabegrund ") + e.Was_B +
                                QStringLiteral(" gibt es keine Textmeldung. Das Ereignis bleibt unverändert."));
        return Ereignisausgang::NichtGedruckt;
    }
    const QDate datum = Meldedatum(e.ZumDatum);
    if (!datum.isValid()) {
        s.dialogs().information(QStringLiteral("Das Ereignis hat kein gültiges Datum (\"") + e.ZumDatum +
                                QStringLiteral("\"). Die Meldung wurde nicht erstellt."));
        return Ereignisausgang::NichtGedruckt;
    }
    const auto datei = DruckeSVMeldung(s, {grund, datum, e.Krankenkassen_Nr.toLongLong(), false}, u);
    if (!datei) return Ereignisausgang::NichtGedruckt;
    if ((grund == 50 || grund == 92) && !alsPdf(s, *datei, grund, u)) return Ereignisausgang::NichtGedruckt;
    if (!s.abfragen().fuehreAus(QStringLiteral("SQL_Update_Personal_Status.TXT"),
                                {{QStringLiteral("ParameterNummer"), QString::number(e.rowid)}})) {
        s.dialogs().information(QLatin1String(kStatusFehler));
        return Ereignisausgang::NichtGedruckt;
    }
    return Ereignisausgang::Gedruckt;
}

Jahresmeldelauf AlleSVJahresmeldungen(session::Session& s, const QDate& D, const Meldungsumgebung& u) {
    Jahresmeldelauf lauf;
    const qint64 vorher = s.personalNr();
    QList<qint64> nummern;
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT Personal_Nr FROM datei_personal WHERE Mandanten_Nr = ? ORDER BY Personal_Nr"));
    q.addBindValue(s.mandantenNr());
    if (q.exec())
        while (q.next()) nummern << q.value(0).toLongLong();
    const QDateTime stand(D, QTime(0, 0));
    for (qint64 nr : nummern) {
        const QString text = QString::number(nr);
        s.setzePersonal(nr);
        if (!s.GeheZuMandantPersonal(stand) || !s.personal() || nichtGemeldet(s.personal()->PGNr) ||
            !imJahrBeschaeftigt(*s.personal(), D.year())) {
            lauf.uebersprungen << text;
            continue;
        }
        const auto jahresmeldung = DruckeSVMeldung50ZumDatum(s, D, u);
        bool ok = jahresmeldung && alsPdf(s, *jahresmeldung, 50, u);
        if (ok) {
            const auto uv = DruckeUVMeldung92ZumDatum(s, D, u);
            ok = uv && alsPdf(s, *uv, 92, u);
        }
        (ok ? lauf.gemeldet : lauf.fehlgeschlagen) << text;
    }
    s.setzePersonal(vorher);
    return lauf;
}

}  // namespace reporting

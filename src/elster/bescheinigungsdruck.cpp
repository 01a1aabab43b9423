#include "elster/bescheinigungsdruck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSqlQuery>

#include "core/dialogs.h"
#include "core/settings.h"
#include "core/text.h"
#include "elster/anmeldungsdokument.h"
#include "elster/anmeldungslauf.h"
#include "elster/bescheinigungsablage.h"
#include "elster/bescheinigungsdokument.h"
#include "elster/schluesselpin.h"
#include "platform/elster.h"
#include "platform/register.h"
#include "platform/report/report.h"
#include "session/session.h"
#include "tax/steuerregeln.h"

namespace elster {

namespace {

const QString kOhneSchluesselText = QStringLiteral(
    "Der öffentliche Schlüssel der Schlüsseldatei konnte nicht gelesen werden. Die Lohnsteuerbescheinigung wurde nicht "
    "zum Versand abgelegt. Bitte das Elster Modul und die Schlüsseldatei prüfen und die Bescheinigung neu erstellen.");

QString dateinamensteil(const QString& text) {
    QString r = core::UmlauteErsetzenDateiname(text.trimmed());
    for (QChar& c : r)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|.").contains(c)) c = QLatin1Char('_');
    return r;
}

// The ELStAM rows the certificate reads, as the main window's two queries
// give them: the row that starts on the first day of the period, else the
// latest one before it (the features in force at the start), then those that
// start within the period. Empty after a failed query, whose message was shown.
std::optional<QList<db::row::datei_elstam>> elstamZeilen(const session::Session& s, const QDate& von, const QDate& bis) {
    const QString felder = QStringLiteral("SELECT * FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND ");
    auto lies = [&s](const QString& sql, const QList<QDate>& daten, QList<db::row::datei_elstam>& zeilen) {
        QSqlQuery q(s.lohn());
        if (!q.prepare(sql)) return false;
        q.addBindValue(s.mandantenNr());
        q.addBindValue(s.personalNr());
        for (const QDate& d : daten) q.addBindValue(d.toString(Qt::ISODate));
        if (!q.exec()) return false;
        while (q.next()) zeilen << db::row::datei_elstam::fromRecord(q.record());
        return true;
    };
    const QString queryElstam = felder + QStringLiteral("date(gueltig_ab) BETWEEN date(?) AND date(?) ORDER BY date(gueltig_ab)");
    QList<db::row::datei_elstam> amAnfang, davor, imZeitraum;
    if (!lies(queryElstam, {von, von}, amAnfang)) {
        s.dialogs().information(QStringLiteral("Fehler: Abfrage QueryELStAM"));
        return std::nullopt;
    }
    if (amAnfang.isEmpty() &&
        !lies(felder + QStringLiteral("date(gueltig_ab) < date(?) ORDER BY date(gueltig_ab)"), {von}, davor)) {
        s.dialogs().information(QStringLiteral("Fehler: QueryELStAM2"));
        return std::nullopt;
    }
    if (!lies(queryElstam, {von, bis}, imZeitraum)) {
        s.dialogs().information(QStringLiteral("Fehler: Abfrage QueryELStAM"));
        return std::nullopt;
    }
    QList<db::row::datei_elstam> zeilen;
    if (!davor.isEmpty()) zeilen << davor.last();
    return zeilen << imZeitraum;
}

QString idnr(const session::Session& s) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT IdNr FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

QString BescheinigungsDateiname(qint64 mandant, const QString& nachname, qint64 personal, const QDate& von,
                                const QDate& bis, int jahr, const QString& suffix, bool testfall) {
    return QStringLiteral("XML/") + (testfall ? QStringLiteral("Test_") : QString()) + QString::number(mandant) +
           QLatin1Char('_') + dateinamensteil(nachname) + QLatin1Char('_') + QString::number(personal) + QLatin1Char('_') +
           von.toString(QStringLiteral("ddMM")) + QLatin1Char('_') + bis.toString(QStringLiteral("ddMM")) + QLatin1Char('_') +
           QString::number(jahr) + suffix + QStringLiteral(".xml");
}

QString EindeutigerKennungsSuffix(session::Session& s, const QString& basis,
                                 const std::function<QString(const QString&)>& datei) {
    for (int n = 0;; ++n) {
        const QString suffix = n == 0 ? basis : basis + QString::number(n);
        const QString pfad = QDir(s.programmOrdner()).filePath(datei(suffix));
        QSqlQuery q(s.xml());
        q.prepare(QStringLiteral("SELECT 1 FROM xmlfiles WHERE Dateiname = ? LIMIT 1"));
        q.addBindValue(pfad);
        const bool gespeichert = q.exec() && q.next();
        if (!gespeichert && !QFile::exists(pfad)) return suffix;
    }
}

namespace {

// Figures, road and the documents of the run; empty when it stopped.
struct Vorbereitung {
    BescheinigungsDokumentDaten daten;
    BescheinigungsDokumente dokumente;
    QString datei;  // below the program folder
};

// Empty when the run stopped, or (minijob set) when it took the mini-job road.
std::optional<Vorbereitung> bereiteVor(session::Session& s, core::ZidoIni& ini, const QDate& von, const QDate& bis,
                                       bool testfall, bool nurDrucken, platform::ElsterClient* eric,
                                       const QByteArray& pin, bool& minijob, QString* schritt) {
    minijob = false;
    auto rahmen = ErstelleBescheinigungsrahmen(s, von, bis);
    if (!rahmen) return std::nullopt;
    auto weg = WaehleBescheinigungsweg(s, *rahmen);
    if (!weg) return std::nullopt;
    if (weg->minijobDruck) {
        minijob = true;
        return std::nullopt;
    }
    // No certificate without payroll figures for the year.
    if (!weg->hatDaten) return std::nullopt;

    Vorbereitung v;
    // The run's document lists come into being here, in this order; the
    // failure guard names the last one reached ("EB2" from here on).
    if (schritt)
        for (const char* liste : {"ElsterDaten", "ElsterDatenStorno", "ElsterBeleg", "ElsterVorlage", "ElsterAnfrage",
                                  "ElsterStatusabfrage", "ElsterAnforderung", "ElsterBestaetigung", "EB1", "EB2"})
            *schritt = QLatin1String(liste);
    BescheinigungsDokumentDaten& d = v.daten;
    d.rahmen = *rahmen;
    d.buchstaben = weg->buchstaben;
    d.mandant = *s.mandant();
    d.personal = *s.personal();
    d.idnr = idnr(s);
    d.lieferant = LeseDatenlieferant(s);
    auto elstam = elstamZeilen(s, rahmen->von, rahmen->bis);
    if (!elstam) return std::nullopt;
    d.elstam = std::move(*elstam);
    // From 2026 on the certificate goes to the notice procedure.
    const bool mitteilung = IstMitteilungsjahr(rahmen->jahr);
    d.verfahren = ini.text(mitteilung ? platform::elsterini::VerfahrenLSTMitteilung : platform::elsterini::VerfahrenLStB);
    d.datenArt = ini.text(mitteilung ? platform::elsterini::DatenArtLSTMitteilung : platform::elsterini::DatenArtLStB);
    d.datenArtProtokoll = ini.text(DatenArtLStBProtokoll);
    d.datenArtMitteilungsProtokoll = ini.text(DatenArtLSTMitteilungProtokoll);
    // From 2026 the private health and care contributions come through ELStAM;
    // the notice certifies the figure the payroll takes, the master's monthly one.
    if (mitteilung && tax::PKVSchluessel(d.personal.pkv.value_or(QString())) > 0)
        d.pkvBasisMonat = d.personal.pkpv;
    d.herstellerId = ini.text(anmeldungini::HerstellerID);
    d.herstellerIdBescheinigung = ini.text(HerstellerIDBescheinigung);
    d.programmVersion = ini.text(core::zidoini::zido::lohnversion);
    d.testfall = testfall;
    d.nurDrucken = nurDrucken;
    d.jetzt = QDateTime::currentDateTime();
    // Unique per run, so that a replaced certificate never shares a file name.
    d.kennungsSuffix = EindeutigerKennungsSuffix(s, d.jetzt.toString(QStringLiteral("hhmmsszzz")), [&](const QString& suffix) {
        return BescheinigungsDateiname(d.mandant.Mandanten_Nr.value_or(0), d.personal.Nachname.value_or(QString()),
                                       d.personal.Personal_Nr.value_or(0), rahmen->von, rahmen->bis, rahmen->jahr, suffix,
                                       testfall);
    });
    if (!nurDrucken && eric) {
        d.transportSchluessel = HoleOeffentlichenSchluessel(*eric, schluesselDatei(s.programmOrdner()), pin, s.dialogs());
        // The tax office answers in the key it is sent; a document without one is never queued.
        if (d.transportSchluessel.trimmed().isEmpty()) {
            s.dialogs().information(kOhneSchluesselText);
            return std::nullopt;
        }
    }
    auto dok = ErstelleBescheinigungsdokumente(d, s.dialogs(), s.log());
    if (!dok) return std::nullopt;
    // The 2022 certificate's include is built with its documents.
    if (schritt && rahmen->jahr == 2022) *schritt = QStringLiteral("Include");
    v.dokumente = std::move(*dok);
    v.datei = BescheinigungsDateiname(d.mandant.Mandanten_Nr.value_or(0), d.personal.Nachname.value_or(QString()),
                                      d.personal.Personal_Nr.value_or(0), rahmen->von, rahmen->bis, rahmen->jahr,
                                      d.kennungsSuffix, testfall);
    return v;
}

QString nameVon(const db::row::datei_personal_datum& p) {
    return p.Nachname.value_or(QString()) + QStringLiteral(", ") + p.Vorname.value_or(QString());
}
QString nameVon(const BescheinigungsDokumentDaten& d) { return nameVon(d.personal); }

// The page in the document register and among the employee's attachments.
void registriere(session::Session& s, const BescheinigungsDokumentDaten& d, const QString& seite) {
    const QString mandant = QString::number(d.mandant.Mandanten_Nr.value_or(0));
    const QString personal = QString::number(d.personal.Personal_Nr.value_or(0));
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    platform::ProtokollEintrag(s.lohn(), mandant, personal, heute, seite, QStringLiteral("Lohnsteuerbescheinigung"));
    platform::AnlageEintrag(s.lohn(), mandant, personal, heute, seite, QStringLiteral("Lohnsteuerbescheinigung"));
}

}  // namespace

std::optional<Bescheinigungsausdruck> ErstelleBescheinigungsausdruck(session::Session& s, core::ZidoIni& ini,
                                                                     const QDate& von, const QDate& bis, bool testfall,
                                                                     QString* schritt) {
    bool minijob = false;
    auto v = bereiteVor(s, ini, von, bis, testfall, true, nullptr, {}, minijob, schritt);
    if (minijob) return Bescheinigungsausdruck{{}, nameVon(*s.personal()), true};
    if (!v) return std::nullopt;
    const QString ordner = s.programmOrdner();
    const QString seite = QDir(ordner).filePath(v->datei + QStringLiteral(".send.html"));
    QDir().mkpath(QFileInfo(seite).absolutePath());
    if (const auto r = platform::report::writeFileAtomically(seite, Utf8MitBom(BescheinigungsAusdruck(v->daten, v->dokumente, ordner)));
        !r.ok()) {
        s.dialogs().information(r.error);
        return std::nullopt;
    }
    registriere(s, v->daten, seite);
    return Bescheinigungsausdruck{seite, nameVon(v->daten)};
}

std::optional<Bescheinigungslauf> ErstelleElsterLohnsteuerbescheinigung(session::Session& s, core::ZidoIni& ini,
                                                                        platform::ElsterClient& eric, const QByteArray& pin,
                                                                        const QDate& von, const QDate& bis, bool testfall,
                                                                        const AblageFragen& fragen, QString* schritt) {
    bool minijob = false;
    auto v = bereiteVor(s, ini, von, bis, testfall, false, &eric, pin, minijob, schritt);
    if (minijob) return Bescheinigungslauf{Ablageausgang::Abgebrochen, {}, nameVon(*s.personal()), true};
    if (!v) return std::nullopt;
    if (!v->dokumente.fehlend.isEmpty()) {
        // The tax office would reject it, or file it without the data.
        Bescheinigungslauf lauf{Ablageausgang::Abgebrochen, {}, nameVon(v->daten), false, v->dokumente.fehlend};
        s.log().add(QStringLiteral("Lohnsteuerbescheinigung für ") + lauf.name +
                    QStringLiteral(" wurde nicht zum Senden abgelegt, es fehlt: ") + lauf.fehlend.join(QStringLiteral(", ")));
        return lauf;
    }
    const QString ordner = s.programmOrdner();
    QStringList ausdruck = BescheinigungsAusdruck(v->daten, v->dokumente, ordner);
    Ablageauftrag a;
    a.personal = v->daten.personal.Personal_Nr.value_or(0);
    a.mandant = v->daten.mandant.Mandanten_Nr.value_or(0);
    a.vorname = v->daten.personal.Vorname.value_or(QString());
    a.name = v->daten.personal.Nachname.value_or(QString());
    a.von = v->daten.rahmen.von;
    a.bis = v->daten.rahmen.bis;
    a.heute = v->daten.jetzt.date();
    a.programmOrdner = ordner;
    a.datei = v->datei;
    a.jahr = v->daten.rahmen.jahr;
    // The transmission program fetches every result with the shared templates, so they keep the
    // current form: a year of an older form writes its own templates under names of their own
    // (no status query before 2024) and the shared ones only where they are missing.
    const bool aktuelleForm = HatAktuellePostfachvorlagen(a.jahr);
    BescheinigungsDokumentDaten aktuell = v->daten;
    aktuell.rahmen.jahr = kLetztesBescheinigungsjahr;
    for (const Postfachvorlage art :
         {Postfachvorlage::Anfrage, Postfachvorlage::Statusabfrage, Postfachvorlage::Anforderung, Postfachvorlage::Bestaetigung}) {
        const QString gemeinsam = PostfachVorlageDatei(art);
        if (aktuelleForm || !QFile::exists(QDir(ordner).filePath(gemeinsam)))
            a.postfachVorlagen.push_back({gemeinsam, PostfachVorlage(art, aktuell)});
        if (!aktuelleForm && (art != Postfachvorlage::Statusabfrage || HatStatusabfrage(a.jahr)))
            a.postfachVorlagen.push_back({PostfachVorlageDatei(art, a.jahr), PostfachVorlage(art, v->daten)});
    }
    const Ablageausgang ausgang = LegeBescheinigungAb(s, a, v->dokumente, ausdruck, fragen);
    Bescheinigungslauf lauf{ausgang, QString(), nameVon(v->daten)};
    if (ausgang == Ablageausgang::Neu || ausgang == Ablageausgang::Korrektur) {
        lauf.seite = QDir(ordner).filePath(v->datei + QStringLiteral(".send.html"));
        registriere(s, v->daten, lauf.seite);
        s.log().add((ausgang == Ablageausgang::Neu ? QStringLiteral("Lohnsteuerbescheinigung für ")
                                                   : QStringLiteral("Korrekturbescheinigung für ")) +
                    lauf.name + QStringLiteral(" wurde erstellt."));
    }
    return lauf;
}

}  // namespace elster

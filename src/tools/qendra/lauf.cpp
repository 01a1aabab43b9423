#include "tools/qendra/lauf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include "db/connection.h"
#include "db/queryfile.h"
#include "db/sqlstep.h"
#include "tools/common/download.h"
#include "tools/qendra/abgleich.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/import.h"
#include "tools/qendra/uebertragung.h"

namespace tools::qendra {

namespace {

// Plain text with CR LF after every line; a failure to write is the caller's
// to ignore or report.
bool schreibeZeilen(const QString& pfad, const QStringList& zeilen) {
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) return false;
    for (const QString& z : zeilen) datei.write(z.toUtf8() + "\r\n");
    return datei.commit();
}

class Verbindung {
public:
    explicit Verbindung(const QString& pfad, QString* fehler)
        : m_name(QStringLiteral("qendra-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        if (auto db = db::openDatabase(pfad, m_name, fehler)) m_db = *db;
    }
    ~Verbindung() {
        m_db = QSqlDatabase();
        db::closeDatabase(m_name);
    }
    bool offen() const { return m_db.isOpen(); }
    QSqlDatabase db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

}  // namespace

LaufErgebnis Aktualisiere(LaufUmgebung& u, bool ohneDownload) {
    LaufErgebnis e;
    Laufprotokoll& p = e.protokoll;
    auto abbruch = [&u, &e] {
        if (!u.abgebrochen()) return false;
        u.status(QStringLiteral("Abgebrochen."));
        e.ausgang = LaufAusgang::Abgebrochen;
        return true;
    };
    if (u.laeuft(QLatin1String(kTitelLohnprogramm))) {
        u.dialogs.information(kLohnprogrammOffen);
        e.ausgang = LaufAusgang::Abgelehnt;
        return e;
    }
    // A database that is not there is reported; opening must not create an empty one.
    if (!QFileInfo(u.datenbankDatei).isFile()) {
        u.dialogs.information(QStringLiteral("Fehler: Die Datenbank ") + QDir::toNativeSeparators(u.datenbankDatei) +
                              QStringLiteral(" wurde nicht gefunden."));
        return e;
    }
    QString fehler;
    Verbindung verbindung(u.datenbankDatei, &fehler);
    if (!verbindung.offen()) {
        u.dialogs.information(QStringLiteral("Fehler: ") + fehler);
        return e;
    }
    QSqlDatabase db = verbindung.db();
    const db::Abfragedateien abfragen(db, u.abfrageOrdner);

    bool laden = u.ini.text(kMitInternet) == QLatin1String("Ja");
    if (ohneDownload && u.dialogs.confirm(kOhneDownloadFrage)) laden = false;
    const QString datei = QDir(u.arbeitsOrdner).filePath(QLatin1String(kBeitragssatzdatei));

    std::optional<Beitragssatzdatei> inhalt;
    QString pruefFehler;
    // A short file never replaces the one on disk either.
    const auto gezaehlt = ZaehleBestand(db);
    const ImportZahlen bisher = gezaehlt ? *gezaehlt : ImportZahlen{};
    auto pruefe = [&inhalt, &pruefFehler, &bisher](const QString& pfad) {
        auto gelesen = LeseBeitragssatzdatei(pfad);
        if (gelesen) {
            if (const QString grund = PruefeVollstaendigkeit(*gelesen, bisher); !grund.isEmpty())
                gelesen = social::Ergebnis<Beitragssatzdatei>::fehler(grund);
        }
        if (!gelesen) {
            pruefFehler = gelesen.fehler();
            return platform::Result::failure(pruefFehler);
        }
        inhalt = *gelesen;
        return platform::Result::success();
    };
    if (laden) {
        u.status(QStringLiteral("Verbindung mit dem Server aufbauen..."));
        const QString adresse = DownloadAdresse(u.ini.text(kDownloadServer), QLatin1String(kDateiPfad));
        if (adresse.isEmpty()) {
            u.dialogs.information(QStringLiteral("Es ist kein gültiger Download-Server (https) eingestellt."));
            u.status(QString());
            return e;
        }
        u.status(QStringLiteral("Download der XML Datei..."));
        bool abgebrochen = false;
        const auto geladen = DownloadFile(
            u.http, adresse, datei,
            [&u, &abgebrochen](qint64 n, qint64 gesamt, bool& cancel) {
                if (u.fortschritt) u.fortschritt(int(std::min<qint64>(n / 1024, INT_MAX)), int(std::min<qint64>(gesamt / 1024, INT_MAX)));
                cancel = abgebrochen = u.abgebrochen();
            },
            pruefe);
        if (abgebrochen) {
            u.status(QStringLiteral("Abgebrochen."));
            e.ausgang = LaufAusgang::Abgebrochen;
            return e;
        }
        if (!geladen.ok()) {
            // The file on disk is still the previous one: a bad download never replaces it.
            if (!pruefFehler.isEmpty()) {
                u.status(QStringLiteral("Prüfe, ob die Datei vollständig geladen wurde..."));
                u.dialogs.information(kUnvollstaendig + QLatin1Char('\n') + pruefFehler);
            } else {
                u.dialogs.information(kDownloadFehler + QStringLiteral("\n\n") + geladen.error);
                u.status(QString());
            }
            return e;
        }
    } else {
        u.status(QStringLiteral("Prüfe, ob die Datei vollständig geladen wurde..."));
        if (!QFileInfo(datei).isFile()) {
            u.dialogs.error(QStringLiteral("Datei nicht gefunden"));
            return e;
        }
        if (!pruefe(datei).ok()) {
            // No server was involved: the file in the working folder is the one refused.
            u.dialogs.information(LokaleDateiFehler(datei, pruefFehler));
            return e;
        }
    }
    p.zeile(QStringLiteral("DL fertig"));
    u.status(QStringLiteral("Datei ist vollständig."));
    if (abbruch()) return e;

    // Funds the file no longer holds go from all four tables: said in the
    // log, and asked first when a company's fund names one of them.
    const auto entfallen = SucheEntfallendeKassen(db, *inhalt);
    if (!entfallen) {
        u.dialogs.information(entfallen.fehler());
        u.status(QString());
        return e;
    }
    if (!entfallen->verwendet.isEmpty() &&
        u.dialogs.ask(core::MessageKind::Warning, EntfallendeKassenFrage(*entfallen), {core::Button::Yes, core::Button::No},
                      core::Button::No) != core::Button::Yes) {
        u.status(QStringLiteral("Abgebrochen."));
        e.ausgang = LaufAusgang::Abgebrochen;
        return e;
    }
    for (const QString& k : entfallen->alle)
        p.zeile(QStringLiteral("Nicht mehr in der Beitragssatzdatei, entfernt: ") + k);

    u.status(QStringLiteral("Daten werden eingelesen..."));
    const auto eingelesen = ImportiereBeitragssatzdatei(db, *inhalt, u.fortschritt);
    if (!eingelesen) {
        u.dialogs.information(eingelesen.fehler());
        u.status(QString());
        return e;
    }
    if (abbruch()) return e;

    UebertragungsUmgebung ue{db, abfragen, u.dialogs, u.schluessel, u.jetzt, Jahresregeln(), u.fortschritt};
    const UebertragungsZahlen zahlen = UebertrageBeitragssaetze(ue, p);
    p.zeile(QStringLiteral("Einlesen fertig"));
    if (abbruch()) return e;

    u.status(QStringLiteral("Jetzt wird geprüft, ob eine Kasse eine neue Betriebsnummern hat..."));
    p.zeile(QStringLiteral("BN Check"));
    AbgleichUmgebung ae{db, abfragen, u.dialogs, u.schluessel, u.jetzt, u.fortschritt};
    const auto nachfolge = PruefeNachfolger(ae, *inhalt);
    if (!nachfolge) {
        p.fehlschlag(nachfolge.fehler());
    } else if (!nachfolge->zeilen.isEmpty()) {
        const QString bericht = QDir(u.arbeitsOrdner).filePath(QLatin1String(kBerichtDatei));
        if (!schreibeZeilen(bericht, nachfolge->zeilen))
            p.fehlschlag(QStringLiteral("Fehler: ") + QLatin1String(kBerichtDatei) +
                         QStringLiteral(" konnte nicht geschrieben werden."));
        u.zeigeBericht(nachfolge->zeilen);
        e.nochmals = u.dialogs.ask(core::MessageKind::Information, kNochmalsFrage, {core::Button::Ok, core::Button::Cancel},
                                   core::Button::Ok) == core::Button::Ok;
    }
    (void)AktualisiereKassenstamm(ae, p);

    // Validity rows from before 1990 go only after the new rates are in.
    if (p.fehlerfrei()) {
        db::Transaction t(db);
        if (!t.begin(&fehler) ||
            !db::execBound(db,
                           QStringLiteral("DELETE FROM datei_krankenkasse_datum WHERE date(DATUM) < date('1990-01-01') "
                                          "AND Krankenkassen_Nr IN (SELECT Krankenkassen_Nr FROM datei_krankenkasse)"),
                           {}, &fehler) ||
            !t.commit(&fehler))
            p.fehlschlag(QStringLiteral("Fehler beim Löschen alter Gültigkeiten: ") + fehler);
    }
    if (!SchreibeVersion(u.ini, *inhalt))
        p.zeile(QStringLiteral("Hinweis: Die Beitragssatzdatei nennt kein Datum; ZusatzBeitragDatum bleibt unverändert."));

    p.zeile(QStringLiteral("Neue Gültigkeiten: %1, geänderte Gültigkeiten: %2, wegen Abrechnungen unverändert: %3")
                .arg(zahlen.neueZeilen + (nachfolge ? nachfolge->neueZeilen : 0))
                .arg(zahlen.geaenderteZeilen)
                .arg(zahlen.gesperrteZeilen));
    QStringList log = p.zeilen;
    if (!p.fehlerfrei()) log.prepend(QStringLiteral("Der Lauf ist mit Fehlern beendet worden."));
    (void)schreibeZeilen(QDir(u.arbeitsOrdner).filePath(QLatin1String(kLogDatei)), log);
    if (p.fehlerfrei()) {
        u.status(entfallen->alle.isEmpty()
                     ? QStringLiteral("Fertig.")
                     : QStringLiteral("Fertig. %1 Krankenkassen entfernt, siehe %2.")
                           .arg(entfallen->alle.size())
                           .arg(QLatin1String(kLogDatei)));
        e.ausgang = LaufAusgang::Fertig;
    } else {
        u.status(QStringLiteral("Fertig, mit Fehlern."));
        u.dialogs.error(QStringLiteral("Beim Update sind Fehler aufgetreten:\n") + p.fehler.join(QLatin1Char('\n')));
        e.ausgang = LaufAusgang::MitFehlern;
    }
    return e;
}

LaufErgebnis UpdateStarten(LaufUmgebung& u, bool ohneDownload) {
    LaufErgebnis e = Aktualisiere(u, ohneDownload);
    // A second run starts fresh after the first has ended, never inside it.
    if (e.nochmals && (e.ausgang == LaufAusgang::Fertig || e.ausgang == LaufAusgang::MitFehlern)) {
        LaufErgebnis zweiter = Aktualisiere(u, ohneDownload);
        zweiter.nochmals = false;
        return zweiter;
    }
    return e;
}

}  // namespace tools::qendra

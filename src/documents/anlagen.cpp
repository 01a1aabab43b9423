/*
 * Keeps files as attachments by writing rows that name them, after copying the file into the
 * settings folder when one is set. The adding functions share one order: check the file, let
 * LegeAnlageAb copy it, write the row with the address it returns, and remove the copy again if
 * the row was not stored. The copy comes first because the row must name it.
 * AnlagenAblage::kopiert decides whether there is a copy to remove, so the user's original is left
 * alone. Opening goes through OeffneAnlage, which the child documents reach only after a folder
 * check.
 */
#include "documents/anlagen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/dialogs.h"
#include "documents/berichtsrahmen.h"
#include "platform/dateikopie.h"
#include "platform/showurl.h"
#include "platform/urlopener.h"
#include "session/session.h"

namespace documents {

namespace {

// The first free name in the folder: "name.ext", then "name (2).ext" and so on.
QString freierName(const QDir& ordner, const QString& name) {
    const QFileInfo info(name);
    // completeBaseName keeps everything before the last dot, so a second "lohn.2023.pdf" becomes
    // "lohn.2023 (2).pdf". A name without a suffix gets no trailing dot.
    const QString stamm = info.completeBaseName();
    const QString endung = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QString kandidat = name;
    // The unchanged name is tried first, and counting starts at 2 because the file already there
    // counts as the first.
    for (int n = 2; QFileInfo::exists(ordner.filePath(kandidat)); ++n)
        kandidat = QStringLiteral("%1 (%2)%3").arg(stamm).arg(n).arg(endung);
    return kandidat;
}

// Inserts one attachment row for FuegeAnlageHinzu and LegeAbgelegteDateiAb. False means the
// database refused the insert; the callers then take back the copy they made.
bool speichereAnlage(QSqlDatabase db, AnlagenArt art, qint64 mandant, qint64 personal, const QDate& datum,
                     const QString& bezeichnung, const QString& url) {
    QSqlQuery q(db);
    if (art == AnlagenArt::Mandant) {
        q.prepare(QStringLiteral("INSERT INTO anlagen_mandant (Mandanten_Nr, Datum, Bezeichnung, URL) "
                                 "VALUES (:Mandanten_Nr, :Datum, :Bezeichnung, :URL)"));
    } else {
        q.prepare(QStringLiteral("INSERT INTO anlagen (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung, URL) "
                                 "VALUES (:Mandanten_Nr, :Personal_Nr, :Datum, :Bezeichnung, :URL)"));
        // Only the employee statement has this placeholder, so it is bound in this branch and
        // personal is ignored for a company.
        q.bindValue(QStringLiteral(":Personal_Nr"), QString::number(personal));
    }
    q.bindValue(QStringLiteral(":Mandanten_Nr"), QString::number(mandant));
    // The date is stored as day-first text, for example "05.03.2024". An invalid QDate gives an
    // empty text.
    q.bindValue(QStringLiteral(":Datum"), datum.toString(QStringLiteral("dd.MM.yyyy")));
    q.bindValue(QStringLiteral(":Bezeichnung"), bezeichnung);
    q.bindValue(QStringLiteral(":URL"), url);
    return q.exec();
}

QString nichtGefunden(const QString& pfad) {
    return QStringLiteral("Die Datei ") + pfad + QStringLiteral(" wurde nicht gefunden.");
}

}  // namespace

AnlagenAblage LegeAnlageAb(const QString& pfad, const QString& ordner) {
    // Without a folder the row names the original file. fehler stays empty, so the callers have no
    // failure to report.
    if (ordner.trimmed().isEmpty()) return {pfad, false, {}};
    const QString gescheitert = QStringLiteral("Die Datei ") + pfad +
                                QStringLiteral(" konnte nicht in den unter Einstellungen hinterlegten Ordner ") +
                                ordner + QStringLiteral(" kopiert werden.");
    const QDir ziel(ordner);
    QString name = DateinamenTeil(QFileInfo(pfad).fileName());
    // With an empty name the target path would be the folder itself, so a fixed name stands in.
    if (name.isEmpty()) name = QStringLiteral("Anlage");
    // A folder that does not exist is not created here. It counts as a failed copy, and the row
    // can still be stored with the original path.
    if (!QFileInfo(ordner).isDir() || !QFileInfo(pfad).isFile()) return {pfad, false, gescheitert};
    const QString kopie = ziel.filePath(freierName(ziel, name));
    if (!platform::KopiereGeprueft(pfad, kopie)) return {pfad, false, gescheitert};
    // kopiert is true only on this path. The callers take it as leave to delete url when their row
    // cannot be written.
    return {QDir::toNativeSeparators(kopie), true, {}};
}

// Reads the setting from the first row of Datei_Margin by rowid. A failed query, a missing row and
// a blank value all give an empty text, which LegeAnlageAb takes as "do not copy".
QString Anlagenordner(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT formularebackuppfad FROM Datei_Margin ORDER BY rowid LIMIT 1")) || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

AnlagenErgebnis FuegeAnlageHinzu(QSqlDatabase db, AnlagenArt art, qint64 mandant, qint64 personal,
                                 const AnlageEingabe& eingabe, const QString& ordner) {
    AnlagenErgebnis e;
    // A row naming no file would only fail later, when it is opened.
    if (!QFileInfo(eingabe.pfad).isFile()) {
        e.meldungen << nichtGefunden(eingabe.pfad);
        return e;
    }
    const AnlagenAblage ablage = LegeAnlageAb(eingabe.pfad, ordner);
    // At most one of the two messages is added; with no folder set neither applies.
    if (ablage.kopiert)
        e.meldungen << QStringLiteral("Die Datei ") + eingabe.pfad + QStringLiteral(" wurde in den Ordner ") + ordner +
                           QStringLiteral(" kopiert.");
    else if (!ablage.fehler.isEmpty())
        e.meldungen << ablage.fehler;
    // The row is written even when the copy failed, because ablage.url then holds the original
    // path.
    e.gespeichert = speichereAnlage(db, art, mandant, personal, eingabe.datum, eingabe.bezeichnung, ablage.url);
    // The copy belongs to no row when the row was not stored.
    if (!e.gespeichert && ablage.kopiert) QFile::remove(ablage.url);
    return e;
}

AnlagenErgebnis LegeAbgelegteDateiAb(QSqlDatabase db, const QString& dropZiel, const QStringList& dateien,
                                     qint64 mandant, qint64 personal, std::optional<qint64> kindRowid,
                                     const QString& ordner) {
    AnlagenErgebnis e;
    // "Kinder" counts as a known target only with a selected child, which is why kindRowid can be
    // dereferenced further down.
    const bool bekannt = dropZiel == QLatin1String("Mandant") || dropZiel == QLatin1String("Personal") ||
                         (dropZiel == QLatin1String("Kinder") && kindRowid);
    // An unknown target or an empty drop ends without a message and with gespeichert false.
    if (dateien.isEmpty() || !bekannt) return e;
    const QString pfad = dateien.first();
    const QFileInfo info(pfad);
    if (!info.isFile()) {
        e.meldungen << nichtGefunden(pfad);
        return e;
    }
    // The time is taken from the dropped original, not from the copy, whose creation time would be
    // the moment of copying.
    QDateTime erstellt = info.birthTime();
    if (!erstellt.isValid()) erstellt = info.lastModified();
    const AnlagenAblage ablage = LegeAnlageAb(pfad, ordner);
    // Unlike FuegeAnlageHinzu, a successful copy is not reported here, only a failed one.
    if (!ablage.fehler.isEmpty()) e.meldungen << ablage.fehler;
    if (dropZiel == QLatin1String("Kinder")) {
        QSqlQuery q(db);
        // Company and employee are part of the condition, so a rowid that belongs to another
        // employee's child changes nothing.
        q.prepare(QStringLiteral("UPDATE kinder SET URL = :URL WHERE rowid = :rowid AND Mandanten_Nr = :Mandanten_Nr "
                                 "AND Personal_Nr = :Personal_Nr"));
        q.bindValue(QStringLiteral(":URL"), ablage.url);
        q.bindValue(QStringLiteral(":rowid"), *kindRowid);
        q.bindValue(QStringLiteral(":Mandanten_Nr"), QString::number(mandant));
        q.bindValue(QStringLiteral(":Personal_Nr"), QString::number(personal));
        // An UPDATE that matches no row still succeeds in exec, so the affected count has to be
        // checked too. With 0 rows the result is "not stored" and the copy is removed below.
        e.gespeichert = q.exec() && q.numRowsAffected() == 1;
    } else {
        e.gespeichert = speichereAnlage(db, dropZiel == QLatin1String("Mandant") ? AnlagenArt::Mandant : AnlagenArt::Personal,
                                        mandant, personal, erstellt.date(), info.fileName(), ablage.url);
    }
    if (!e.gespeichert && ablage.kopiert) QFile::remove(ablage.url);
    return e;
}

AnlagenErgebnis HaengeDateiAnLohnart(QSqlDatabase db, qint64 rowid, qint64 mandant, qint64 personal,
                                     const AnlageEingabe& eingabe, const QString& ordner) {
    AnlagenErgebnis e;
    if (!QFileInfo(eingabe.pfad).isFile()) {
        e.meldungen << nichtGefunden(eingabe.pfad);
        return e;
    }
    // The row is looked up before the copy is made, so a missing row or one of another employee
    // leaves no file in the folder. The function then returns without a message.
    QSqlQuery da(db);
    da.prepare(QStringLiteral("SELECT COUNT(*) FROM Datei_Personal_Lohnart WHERE rowid = :rowid "
                              "AND Mandanten_Nr = :m AND Personal_Nr = :p"));
    da.bindValue(QStringLiteral(":rowid"), rowid);
    da.bindValue(QStringLiteral(":m"), mandant);
    da.bindValue(QStringLiteral(":p"), personal);
    if (!da.exec() || !da.next() || da.value(0).toInt() != 1) return e;
    const AnlagenAblage ablage = LegeAnlageAb(eingabe.pfad, ordner);
    if (ablage.kopiert)
        e.meldungen << QStringLiteral("Die Datei ") + eingabe.pfad + QStringLiteral(" wurde in den Ordner  ") + ordner +
                           QStringLiteral(" kopiert.");
    else if (!ablage.fehler.isEmpty())
        e.meldungen << ablage.fehler;
    QSqlQuery q(db);
    // An empty text selects the statement without internebemerkung, so an existing note stays
    // instead of being blanked.
    q.prepare(eingabe.bezeichnung.isEmpty()
                  ? QStringLiteral("UPDATE Datei_Personal_Lohnart SET url = :url WHERE rowid = :rowid")
                  : QStringLiteral("UPDATE Datei_Personal_Lohnart SET url = :url, internebemerkung = :text WHERE rowid = :rowid"));
    q.bindValue(QStringLiteral(":url"), ablage.url);
    // The :text placeholder exists only in the longer statement, so it is bound under the same
    // condition that chose it.
    if (!eingabe.bezeichnung.isEmpty()) q.bindValue(QStringLiteral(":text"), eingabe.bezeichnung);
    q.bindValue(QStringLiteral(":rowid"), rowid);
    // The rowid alone is enough in this UPDATE because the lookup above has tied it to the company
    // and employee. A row that has vanished since then gives 0 and counts as not stored.
    e.gespeichert = q.exec() && q.numRowsAffected() == 1;
    if (!e.gespeichert && ablage.kopiert) QFile::remove(ablage.url);
    return e;
}

// The number of the owner is part of both conditions, so the rowid alone does not delete anything.
// If no row matches, exec succeeds with 0 affected rows and the result is false.
bool LoescheAnlage(QSqlDatabase db, AnlagenArt art, qint64 rowid, qint64 mandant, qint64 personal) {
    QSqlQuery q(db);
    if (art == AnlagenArt::Mandant) {
        q.prepare(QStringLiteral("DELETE FROM anlagen_mandant WHERE rowid = :rowid AND Mandanten_Nr = :Mandanten_Nr"));
    } else {
        q.prepare(QStringLiteral("DELETE FROM anlagen WHERE rowid = :rowid AND Mandanten_Nr = :Mandanten_Nr "
                                 "AND Personal_Nr = :Personal_Nr"));
        q.bindValue(QStringLiteral(":Personal_Nr"), QString::number(personal));
    }
    q.bindValue(QStringLiteral(":rowid"), rowid);
    q.bindValue(QStringLiteral(":Mandanten_Nr"), QString::number(mandant));
    return q.exec() && q.numRowsAffected() == 1;
}

QStringList UebernimmBescheinigungsbilder(QSqlDatabase lohn, QSqlDatabase xml, qint64 mandant, qint64 personal) {
    QStringList fehler;
    QSqlQuery bescheinigungen(xml);
    // The rows are read once from first to last, so the driver need not keep earlier ones.
    bescheinigungen.setForwardOnly(true);
    bescheinigungen.prepare(QStringLiteral("SELECT bild FROM xmlfiles WHERE MandantenNr = :MandantenNr "
                                           "AND PersonalNr = :PersonalNr ORDER BY rowid"));
    bescheinigungen.bindValue(QStringLiteral(":MandantenNr"), mandant);
    bescheinigungen.bindValue(QStringLiteral(":PersonalNr"), personal);
    // Without the list of certificates there is nothing to go through, so this error ends the
    // function, while errors for a single picture are collected.
    if (!bescheinigungen.exec()) return {QStringLiteral("Fehler: ") + bescheinigungen.lastError().text()};
    // The numbers are bound as text for anlagen, as speichereAnlage does, while the xmlfiles query
    // above binds them as integers.
    const QString m = QString::number(mandant), p = QString::number(personal);
    while (bescheinigungen.next()) {
        const QString bild = bescheinigungen.value(0).toString();
        // Certificates without a picture, or whose picture file is gone, are passed over and not
        // reported as errors.
        if (bild.trimmed().isEmpty() || !QFileInfo(bild).isFile()) continue;
        QSqlQuery da(lohn);
        // The path is compared exactly as xmlfiles holds it and is stored unchanged below. That
        // lets a repeated run find its own rows and add nothing.
        da.prepare(QStringLiteral("SELECT COUNT(*) FROM anlagen WHERE Mandanten_Nr = :m AND Personal_Nr = :p AND URL = :URL"));
        da.bindValue(QStringLiteral(":m"), m);
        da.bindValue(QStringLiteral(":p"), p);
        da.bindValue(QStringLiteral(":URL"), bild);
        // A failed lookup inserts nothing: a second row for the picture is worse than none.
        if (!da.exec() || !da.next()) {
            fehler << QStringLiteral("Fehler: ") + da.lastError().text();
            continue;
        }
        if (da.value(0).toInt() > 0) continue;
        QSqlQuery neu(lohn);
        neu.prepare(QStringLiteral("INSERT INTO anlagen (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung, URL) "
                                   "VALUES (:m, :p, :Datum, :Bezeichnung, :URL)"));
        neu.bindValue(QStringLiteral(":m"), m);
        neu.bindValue(QStringLiteral(":p"), p);
        // This date carries the time as well, for example "05.03.2024 14:07:09", while
        // speichereAnlage stores only the day.
        neu.bindValue(QStringLiteral(":Datum"), QFileInfo(bild).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        neu.bindValue(QStringLiteral(":Bezeichnung"), QStringLiteral("Bild Datei Lohnsteuerbescheinigung"));
        neu.bindValue(QStringLiteral(":URL"), bild);
        if (!neu.exec()) fehler << QStringLiteral("Fehler: ") + neu.lastError().text();
    }
    return fehler;
}

void OeffneAnlage(const QString& url, platform::UrlOpener& opener, core::Dialogs& dialogs) {
    if (url.trimmed().isEmpty()) return;
    const platform::ClassifiedAddress a = platform::classifyAddress(url);
    // A refused address never reaches the opener, because the check on target comes first in the
    // condition. Both cases give the same message.
    if (a.target == platform::UrlTarget::Refused || !opener.openUrl(a.url))
        dialogs.warning(QStringLiteral("Die Datei konnte nicht geöffnet, oder gefunden werden."));
}

void OeffneKindAnlage(const QString& url, const QString& ordner, platform::UrlOpener& opener, core::Dialogs& dialogs) {
    if (url.trimmed().isEmpty()) return;
    if (!ordner.trimmed().isEmpty()) {
        // canonicalFilePath resolves links and ".." and returns an empty text for a path that does
        // not exist. Comparing the raw texts would let "ordner/../andere/x.pdf" pass as lying
        // inside the folder.
        const QString datei = QFileInfo(url.trimmed()).canonicalFilePath();
        const QString basis = QFileInfo(ordner.trimmed()).canonicalFilePath();
        if (datei.isEmpty() || basis.isEmpty()) {
            dialogs.warning(QStringLiteral("Die Datei konnte nicht geöffnet, oder gefunden werden."));
            return;
        }
        // The added slash makes the folder name match as a whole. With the folder
        // "/daten/anlagen", the file "/daten/anlagen2/x.pdf" would otherwise pass as a prefix
        // match.
        if (!datei.startsWith(basis + QLatin1Char('/'))) {
            dialogs.warning(QStringLiteral("Die Anlage ") + QDir::toNativeSeparators(url.trimmed()) +
                            QStringLiteral(" liegt nicht im Anlagenordner ") + QDir::toNativeSeparators(ordner.trimmed()) +
                            QStringLiteral(" und wird nicht geöffnet."));
            return;
        }
        // The resolved path is opened, not url, so the file handed over is the one that was
        // compared.
        OeffneAnlage(datei, opener, dialogs);
        return;
    }
    OeffneAnlage(url, opener, dialogs);
}

void LegeAnlageInCloudAb(Berichtsumgebung& u, qint64 mandant, qint64 personal, const QString& url) {
    // Both the switch and a folder are needed; if either is missing, nothing happens and nothing
    // is shown.
    if (!u.einstellungen.DokumenteCloudLaden || u.einstellungen.cloudOrdner.trimmed().isEmpty()) return;
    const QString name = QFileInfo(url).fileName();
    // For company 12 and employee 345 the file is looked for in "Zido/Firma 12/Personalnummer
    // 345/" below the cloud folder.
    const QString ziel = QDir(u.einstellungen.cloudOrdner)
                             .filePath(QStringLiteral("Zido/Firma %1/Personalnummer %2/").arg(mandant).arg(personal) +
                                       name);
    if (QFileInfo::exists(ziel)) {
        u.session.dialogs().warning(QStringLiteral("Die Datei ") + name +
                                    QStringLiteral(" liegt bereits im Cloud Ordner und wurde nicht ersetzt."));
        return;
    }
    LegeInCloudAb(u, mandant, personal, url, QStringLiteral("Das Dokument wurde in die Cloud hinterlegt"));
}

}  // namespace documents

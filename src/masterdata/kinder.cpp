#include "masterdata/kinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "masterdata/personalzeile.h"
#include "social/zeitraeume.h"

namespace masterdata {

Ablage LegeDokumentAb(const QString& pfad, const QString& ordner) {
    if (ordner.trimmed().isEmpty()) return {pfad, false};
    // Only the file-name part goes below the folder, so a chosen path cannot lead elsewhere.
    const QString ziel = QDir(ordner).filePath(QFileInfo(pfad).fileName());
    const bool kopiert = QFileInfo(ordner).isDir() && QFile::copy(pfad, ziel);
    return {QDir::toNativeSeparators(ziel), kopiert};
}

QString FormularOrdner(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT formularebackuppfad FROM Datei_Margin LIMIT 1")) || !q.next()) return {};
    return q.value(0).toString().trimmed();
}

std::optional<int> AnzahlKinderImStamm(QSqlDatabase db, qint64 mandant, qint64 personal) {
    const auto anzahl =
        ErsterWert(db, QStringLiteral("SELECT COUNT(*) FROM kinder WHERE Mandanten_Nr = ? AND Personal_Nr = ?"),
                   {mandant, personal});
    if (!anzahl) return std::nullopt;
    return anzahl->toInt();
}

namespace {
// Liable by age in the month of the day (and born from 1940 on).
bool zuschlagNachAlter(const std::optional<QDate>& geburt, const QDate& stichtag) {
    return geburt && geburt->isValid() && stichtag.isValid() && !social::IstUnter23Jahre(stichtag, *geburt);
}
}  // namespace

bool KinderlosVorgabe(const std::optional<QDate>& geburt, int kinder, const QDate& stichtag) {
    return kinder == 0 && zuschlagNachAlter(geburt, stichtag);
}

QString KinderlosWiderspruch(bool ohneKinder, const std::optional<QDate>& geburt, int kinder, const QDate& stichtag) {
    if (ohneKinder && kinder > 0)
        return QStringLiteral("Warnung: Unter SV ist \"Kinderlos\" markiert, es sind aber %1 eingetragen. Eltern "
                              "zahlen keinen Beitragszuschlag zur Pflegeversicherung (§ 55 Abs. 3 SGB XI). Bitte "
                              "prüfen.")
            .arg(kinder == 1 ? QStringLiteral("1 Kind") : QStringLiteral("%1 Kinder").arg(kinder));
    if (!ohneKinder && KinderlosVorgabe(geburt, kinder, stichtag))
        return QStringLiteral("Warnung: Unter SV ist \"Kinderlos\" nicht markiert, es sind aber keine Kinder "
                              "eingetragen. Kinderlose zahlen nach dem Monat, in dem sie 23 Jahre alt werden, den "
                              "Beitragszuschlag zur Pflegeversicherung (§ 55 Abs. 3 SGB XI). Bitte die Kinder "
                              "eintragen oder \"Kinderlos\" markieren.");
    return {};
}

KindErgebnis FuegeKindHinzu(QSqlDatabase db, qint64 mandant, qint64 personal, const KindEingabe& eingabe,
                            const QString& formularOrdner, bool ohneKinder) {
    KindErgebnis e;
    QString url;
    if (!eingabe.anlage.trimmed().isEmpty()) {
        const Ablage a = LegeDokumentAb(eingabe.anlage, formularOrdner);
        if (!formularOrdner.trimmed().isEmpty() && !a.kopiert)
            e.meldungen << QStringLiteral("Die Datei ") + eingabe.anlage +
                               QStringLiteral(" konnte nicht in den unter Einstellungen hinterlegten Ordner ") +
                               formularOrdner + QStringLiteral(" kopiert werden.");
        url = a.url;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung, URL) "
                             "VALUES (:Mandanten_Nr, :Personal_Nr, :Datum, :Bezeichnung, :URL)"));
    q.bindValue(QStringLiteral(":Mandanten_Nr"), QString::number(mandant));
    q.bindValue(QStringLiteral(":Personal_Nr"), QString::number(personal));
    q.bindValue(QStringLiteral(":Datum"), eingabe.geburt.toString(QStringLiteral("dd.MM.yyyy")));
    q.bindValue(QStringLiteral(":Bezeichnung"), eingabe.name);
    q.bindValue(QStringLiteral(":URL"), url.isEmpty() ? QVariant() : QVariant(url));
    e.gespeichert = q.exec();
    if (e.gespeichert && ohneKinder)
        e.meldungen << QStringLiteral("Es wurden Kinder angelegt. Prüfen Sie, ob zur nächsten Abrechnung, oben die "
                                      "Einstellung \"Kinderlos\" noch stimmt.");
    return e;
}

namespace {

bool schreibeBild(QSqlDatabase db, qint64 mandant, qint64 personal, const QVariant& bild, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE datei_personal SET Bild = :Bild WHERE Personal_Nr = :Personal_Nr AND "
                             "Mandanten_Nr = :Mandanten_Nr"));
    q.bindValue(QStringLiteral(":Bild"), bild);
    q.bindValue(QStringLiteral(":Personal_Nr"), personal);
    q.bindValue(QStringLiteral(":Mandanten_Nr"), mandant);
    if (q.exec()) return true;
    if (fehler) *fehler = QStringLiteral("Fehler: ") + q.lastError().text();
    return false;
}

}  // namespace

bool SetzeBildAusDatei(QSqlDatabase db, qint64 mandant, qint64 personal, const QString& pfad, QString* fehler) {
    static const QStringList arten = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("png")};
    QFile datei(pfad);
    QByteArray daten;
    if (arten.contains(QFileInfo(pfad).suffix().toLower()) && datei.open(QIODevice::ReadOnly)) daten = datei.readAll();
    // A file that does not read as a picture would leave an empty picture and a broken row behind.
    if (daten.isEmpty() || QImage::fromData(daten).isNull()) {
        if (fehler) *fehler = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" ist kein Bild (BMP, JPG oder PNG).");
        return false;
    }
    return schreibeBild(db, mandant, personal, daten, fehler);
}

bool EntferneBild(QSqlDatabase db, qint64 mandant, qint64 personal, QString* fehler) {
    return schreibeBild(db, mandant, personal, QVariant(QMetaType::fromType<QByteArray>()), fehler);
}

}  // namespace masterdata

#include "masterdata/personalnummer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace masterdata {

namespace {

// Every table of lohndatenbank that names an employee by company and number.
constexpr const char* kTabellen[] = {
    "datei_personal", "datei_personal_datum", "datei_elstam", "Datei_Personal_Lohnart", "Datei_Ereigniss",
    "datei_fehlzeiten", "kinder", "anlagen", "datei_bild", "Datei_Bank", "datei_arbeitszeit", "datei_ze", "zeiten",
    "TempArbeitsstunden", "tempsv", "protokoll", "datei_lohnsteuerbescheinigung", "datei_sepa_export"};

bool frage(QSqlDatabase db, const QString& sql, const QVariantList& werte, bool& gefunden, QString& fehler) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        fehler = q.lastError().text();
        return false;
    }
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) {
        fehler = q.lastError().text();
        return false;
    }
    gefunden = q.next();
    return true;
}

}  // namespace

QString PersonalnummerGesperrtText() {
    return QStringLiteral("Personalnummer kann nicht geändert werden, da schon Abrechnungen von diesem Arbeitnehmer "
                          "erstellt worden sind ! Nehmen Sie die Änderung zurück, oder klicken Sie im Navigator auf X");
}

QString PruefePersonalnummerAenderung(QSqlDatabase db, qint64 mandant, qint64 personal) {
    bool abrechnungen = false;
    QString fehler;
    if (!frage(db, QStringLiteral("SELECT 1 FROM datei_abrechnung WHERE Mandanten_Nr = ? AND Personal_Nr = ? LIMIT 1"),
               {mandant, personal}, abrechnungen, fehler))
        return fehler;
    return abrechnungen ? PersonalnummerGesperrtText() : QString();
}

bool AenderePersonalnummer(QSqlDatabase db, qint64 mandant, qint64 alt, qint64 neu, QString* fehler) {
    auto abbruch = [fehler](const QString& text) {
        if (fehler) *fehler = text;
        return false;
    };
    if (neu == alt) return true;
    if (neu <= 0) return abbruch(QStringLiteral("Eintrag kann nicht gespeichert werden, da keine Personalnummer "
                                                "vergeben wurde."));
    if (const QString sperre = PruefePersonalnummerAenderung(db, mandant, alt); !sperre.isEmpty()) return abbruch(sperre);
    bool vergeben = false;
    QString text;
    if (!frage(db, QStringLiteral("SELECT 1 FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ? LIMIT 1"),
               {mandant, neu}, vergeben, text))
        return abbruch(text);
    if (vergeben)
        return abbruch(QStringLiteral("Fehler: Es existiert schon eine ArbeitnehmerIn mit dieser Personalnummer."));
    if (!db.transaction()) return abbruch(db.lastError().text());
    for (const char* tabelle : kTabellen) {
        QSqlQuery q(db);
        // The table names are the constants above.
        if (!q.prepare(QStringLiteral("UPDATE %1 SET Personal_Nr = ? WHERE Mandanten_Nr = ? AND Personal_Nr = ?")
                           .arg(QLatin1String(tabelle)))) {
            text = q.lastError().text();
            db.rollback();
            return abbruch(text);
        }
        q.addBindValue(neu);
        q.addBindValue(mandant);
        q.addBindValue(alt);
        if (!q.exec()) {
            text = q.lastError().text();
            db.rollback();
            return abbruch(text);
        }
    }
    if (!db.commit()) {
        text = db.lastError().text();
        db.rollback();
        return abbruch(text);
    }
    return true;
}

}  // namespace masterdata

#include "masterdata/fehlzeiten.h"

#include <QSqlError>
#include <QSqlQuery>

#include "session/session.h"

namespace masterdata {

namespace {
using S = QString;
}

namespace {

std::vector<Fehlzeitart> fehlzeitarten(QSqlDatabase db, const QString& sql) {
    std::vector<Fehlzeitart> arten;
    QSqlQuery q(db);
    if (q.exec(sql))
        while (q.next()) arten.push_back({q.value(0).toInt(), q.value(1).toString()});
    return arten;
}

}  // namespace

std::vector<Fehlzeitart> FehlzeitartenZurAuswahl(QSqlDatabase db) {
    return fehlzeitarten(db, S("SELECT Nummer, Text FROM Datei_Fehlzeitart WHERE Nummer < 100 ORDER BY Nummer"));
}

std::vector<Fehlzeitart> AlleFehlzeitarten(QSqlDatabase db) {
    return fehlzeitarten(db, S("SELECT Nummer, Text FROM Datei_Fehlzeitart ORDER BY Nummer"));
}

bool SetzeFehlzeitart(QSqlDatabase db, qint64 positionRowid, int nummer, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("UPDATE datei_arbeitszeit_position SET art = :art WHERE rowid = :rowid"));
    q.bindValue(S(":art"), nummer);
    q.bindValue(S(":rowid"), positionRowid);
    if (q.exec() && q.numRowsAffected() == 1) return true;
    if (fehler) *fehler = q.lastError().text();
    return false;
}

QString PruefeFehlzeitraum(const QDate& von, const QDate& bis) {
    return bis < von ? S("Das bis Datum kann nicht früher als das ab Datum sein.") : QString();
}

bool TrageFehlzeitEin(session::Session& session, const NeueFehlzeit& f, QString* fehler) {
    auto scheitere = [fehler](const QString& t) {
        if (fehler) *fehler = t;
        return false;
    };
    if (const QString t = PruefeFehlzeitraum(f.von, f.bis); !t.isEmpty()) return scheitere(t);
    QSqlDatabase db = session.lohn();
    QSqlQuery art(db);
    art.prepare(S("SELECT Text, Lohnart_Nr, SV, LSt FROM Datei_Fehlzeitart WHERE Nummer = ? AND Nummer < 100"));
    art.addBindValue(f.Art);
    if (!art.exec() || !art.next()) return scheitere(S("Bitte eine Fehlzeit auswählen."));
    // Private sick pay (10) and sick pay (41) always interrupt the tax relationship.
    const bool unterbrechung = f.unterbrechung || f.Art == 10 || f.Art == 41;
    // Only the day-counting wage types 8910-8949 carry the number of days.
    bool lohnartZahl = false;
    const int lohnart = art.value(1).toInt(&lohnartZahl);
    const QVariant tage = lohnartZahl && lohnart >= 8910 && lohnart <= 8949 ? QVariant(f.von.daysTo(f.bis) + 1)
                                                                          : QVariant(QMetaType(QMetaType::Int));
    QSqlQuery q(db);
    q.prepare(S("INSERT INTO Datei_Fehlzeiten (Mandanten_Nr, Personal_Nr, Position_Nr, FehlzeitVon, FehlzeitBis, Art, "
                "Unterbrechung, Bezeichnung, Lohnart_Nr, AnzahlTage, SV, LSt, zeit) "
                "SELECT ?, ?, COALESCE(MAX(Position_Nr), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM Datei_Fehlzeiten "
                "WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    for (const QVariant& v : QVariantList{f.Mandanten_Nr, f.Personal_Nr, f.von.toString(Qt::ISODate),
                                          f.bis.toString(Qt::ISODate), f.Art, unterbrechung ? S("Ja") : S("Nein"),
                                          art.value(0), art.value(1), tage, art.value(2),
                                          art.value(3),
                                          QDateTime::currentDateTime().toString(S("dd.MM.yyyy HH:mm:ss.zzz")),
                                          f.Mandanten_Nr, f.Personal_Nr})
        q.addBindValue(v);
    if (!q.exec()) return scheitere(q.lastError().text());
    return true;
}

std::vector<PersonalZeile> LadeFehlzeiten(QSqlDatabase db, qint64 mandant, qint64 personal) {
    std::vector<PersonalZeile> zeilen;
    QSqlQuery q(db);
    q.prepare(S("SELECT * FROM Datei_Fehlzeiten WHERE Mandanten_Nr = ? AND Personal_Nr = ? ORDER BY rowid"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    if (q.exec())
        while (q.next()) zeilen.push_back(PersonalZeile::aus(q.record()));
    return zeilen;
}

}  // namespace masterdata

#include "onlinezeit/zeiten.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>
#include <algorithm>

#include "core/text.h"
#include "payroll/lohnzettel.h"

namespace onlinezeit {

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

std::optional<qint64> ganzzahl(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// The plain text of a member: a string's characters, a number's digits, null as "null".
QString klartext(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    QString t;
    switch (v.type()) {
        case QJsonValue::String: t = v.toString(); break;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            const auto n = static_cast<qint64>(d);
            t = static_cast<double>(n) == d ? QString::number(n) : QString::number(d, 'g', 17);
            break;
        }
        case QJsonValue::Bool: t = v.toBool() ? S("true") : S("false"); break;
        case QJsonValue::Null: t = S("null"); break;
        default: break;
    }
    return t.remove(QLatin1Char('"'));
}

QString ohneNull(const QJsonObject& o, const char* name) {
    return o.value(QLatin1String(name)).isNull() ? QString() : klartext(o, name);
}

// A time member: seconds become the date-time text, anything else stays.
QString zeitfeld(const QString& text) {
    const auto n = ganzzahl(text);
    return n ? ZeitText(*n) : text;
}

QVariant zahlOderText(const QString& text) {
    const auto n = ganzzahl(text);
    return n ? QVariant(*n) : QVariant(text);
}

Zeitzeile liesZeile(const QSqlQuery& q) {
    auto t = [&q](const char* n) { return q.value(QLatin1String(n)).toString(); };
    Zeitzeile z;
    z.ZeitenID = t("ZeitenID");
    z.Tag = t("Tag");
    z.FehlzeitTyp = t("Fehlzeittyp");
    z.ProjektID = t("ProjektID");
    z.ArbeitnehmerID = t("ArbeitnehmerID");
    z.AnfangZeit = t("AnfangZeit");
    z.EndeZeit = t("EndeZeit");
    z.Arbeitszeit = t("Arbeitszeit");
    z.AnfangNachricht = t("AnfangNachricht");
    z.EndeNachricht = t("EndeNachricht");
    z.AnfangLat = t("AnfangLat");
    z.AnfangLon = t("AnfangLon");
    z.EndeLat = t("EndeLat");
    z.EndeLon = t("EndeLon");
    z.AnfangAdresse = t("AnfangAdresse");
    z.EndeAdresse = t("EndeAdresse");
    z.Pausen = t("Pausen");
    z.UnixAnfangZeit = q.value(QStringLiteral("UnixAnfangZeit")).toLongLong();
    z.UnixEndeZeit = q.value(QStringLiteral("UnixEndeZeit")).toLongLong();
    return z;
}

bool zaehlt(const Zeitzeile& z) {
    return z.UnixEndeZeit > 0 && z.FehlzeitTyp != QLatin1String("Urlaub") && z.FehlzeitTyp != QLatin1String("Krank") &&
           z.UnixEndeZeit - z.UnixAnfangZeit > 0;
}

void setzeFehler(QString* ziel, const QSqlQuery& q) {
    if (ziel) *ziel = q.lastError().text();
}

}  // namespace

qint64 Wandzeit(const QDate& datum, const QTime& zeit) {
    return QDateTime(datum, zeit, QTimeZone::utc()).toSecsSinceEpoch();
}

QDateTime AusWandzeit(qint64 sekunden) { return QDateTime::fromSecsSinceEpoch(sekunden, QTimeZone::utc()); }

QString ZeitText(qint64 sekunden) {
    const QDateTime t = AusWandzeit(sekunden);
    const QString datum = t.date().toString(QStringLiteral("dd.MM.yyyy"));
    return t.time() == QTime(0, 0) ? datum : datum + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString Wochentag(qint64 sekunden) {
    static const char* const tage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return S(tage[AusWandzeit(sekunden).date().dayOfWeek() - 1]);
}

QString SekundenAlsZeitText(qint64 sekunden) {
    return QStringLiteral("%1:%2:%3").arg(sekunden / 3600).arg(sekunden % 3600 / 60).arg(sekunden % 60);
}

std::pair<qint64, qint64> MonatsBereich(int monat, int jahr) {
    const QDate erster(jahr, monat, 1);
    return {Wandzeit(erster, QTime(0, 0)), Wandzeit(erster.addMonths(1), QTime(0, 0))};
}

std::pair<qint64, qint64> SechsMonatsBereich(int monat, int jahr) {
    const QDate erster(jahr, monat, 1);
    return {Wandzeit(erster.addMonths(-6), QTime(0, 0)), Wandzeit(erster, QTime(0, 0))};
}

std::pair<qint64, qint64> ProjektBereich(int von, int bis, int jahr) {
    return {Wandzeit(QDate(jahr, von, 1), QTime(0, 0)), Wandzeit(QDate(jahr, bis, 1).addMonths(1), QTime(0, 0))};
}

Leseergebnis LiesMonatsantwort(QSqlDatabase db, const QByteArray& antwort, qint64 mandant, qint64 personal) {
    Leseergebnis e;
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(antwort, &fehler);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("friends")).isArray()) {
        e.fehler = S("Die Antwort der Online Zeiterfassung enthält keine Zeiten.");
        return e;
    }
    QSqlQuery einfuegen(db);
    einfuegen.prepare(S(
        "INSERT OR IGNORE INTO zeiten (ZeitenID, Mandanten_Nr, Personal_Nr, LoginName, ArbeitnehmerID, UnixAnfangZeit, "
        "UnixEndeZeit, AnfangZeit, EndeZeit, AnfangLat, AnfangLon, EndeLat, EndeLon, Arbeitszeit, AnfangNachricht, "
        "EndeNachricht, AnfangAdresse, EndeAdresse, Tag, ProjektID, Fehlzeittyp) VALUES (:ZeitenID, :Mandant, :Personal, "
        ":LoginName, :ArbeitnehmerID, :UnixAnfang, :UnixEnde, :Anfang, :Ende, :AnfangLat, :AnfangLon, :EndeLat, "
        ":EndeLon, :Arbeitszeit, :AnfangNachricht, :EndeNachricht, :AnfangAdresse, :EndeAdresse, :Tag, :ProjektID, "
        ":FehlzeitTyp)"));
    QSqlQuery ergaenzen(db);
    // Only a stored entry that is still open gets the end; a closed one never changes.
    ergaenzen.prepare(S("UPDATE zeiten SET EndeNachricht = :EndeNachricht, EndeAdresse = :EndeAdresse, "
                        "Arbeitszeit = :Arbeitszeit, EndeZeit = :Ende, UnixEndeZeit = :UnixEnde "
                        "WHERE ZeitenID = :ZeitenID AND (EndeZeit IS NULL OR EndeZeit = '')"));
    for (const QJsonValue& element : doc.object().value(QStringLiteral("friends")).toArray()) {
        if (!element.isObject()) {
            e.fehler = S("Die Antwort der Online Zeiterfassung enthält einen ungültigen Eintrag.");
            return e;
        }
        const QJsonObject o = element.toObject();
        const QString id = klartext(o, "ZeitenID");
        // Without its id an entry cannot be matched on a later fetch.
        if (!ganzzahl(id)) continue;
        QString unixAnfang = klartext(o, "UnixAnfangZeit");
        QString unixEnde = klartext(o, "UnixEndeZeit");
        QString projekt = klartext(o, "ProjektID");
        if (projekt == QLatin1String("null")) projekt.clear();
        const auto anfangSek = ganzzahl(unixAnfang);
        if (unixAnfang.isEmpty()) unixAnfang = S("0");
        if (unixEnde.isEmpty()) unixEnde = S("0");
        const QString ende = zeitfeld(klartext(o, "EndeZeit"));
        const QString endeNachricht = core::OhneAnfuehrungszeichen(ohneNull(o, "EndeNachricht"));
        const QString endeAdresse = ohneNull(o, "EndeAdresse");
        const QString arbeitszeit = klartext(o, "Arbeitszeit");

        einfuegen.bindValue(S(":ZeitenID"), *ganzzahl(id));
        einfuegen.bindValue(S(":Mandant"), mandant);
        einfuegen.bindValue(S(":Personal"), personal);
        einfuegen.bindValue(S(":LoginName"), klartext(o, "LoginName"));
        einfuegen.bindValue(S(":ArbeitnehmerID"), klartext(o, "ArbeitnehmerID"));
        einfuegen.bindValue(S(":UnixAnfang"), zahlOderText(unixAnfang));
        einfuegen.bindValue(S(":UnixEnde"), zahlOderText(unixEnde));
        einfuegen.bindValue(S(":Anfang"), zeitfeld(klartext(o, "AnfangZeit")));
        einfuegen.bindValue(S(":Ende"), ende);
        einfuegen.bindValue(S(":AnfangLat"), ohneNull(o, "AnfangLat"));
        einfuegen.bindValue(S(":AnfangLon"), ohneNull(o, "AnfangLon"));
        einfuegen.bindValue(S(":EndeLat"), ohneNull(o, "EndeLat"));
        einfuegen.bindValue(S(":EndeLon"), ohneNull(o, "EndeLon"));
        einfuegen.bindValue(S(":Arbeitszeit"), arbeitszeit);
        einfuegen.bindValue(S(":AnfangNachricht"), core::OhneAnfuehrungszeichen(ohneNull(o, "AnfangNachricht")));
        einfuegen.bindValue(S(":EndeNachricht"), endeNachricht);
        einfuegen.bindValue(S(":AnfangAdresse"), ohneNull(o, "AnfangAdresse"));
        einfuegen.bindValue(S(":EndeAdresse"), endeAdresse);
        einfuegen.bindValue(S(":Tag"), anfangSek ? Wochentag(*anfangSek) : QString());
        einfuegen.bindValue(S(":ProjektID"), projekt);
        einfuegen.bindValue(S(":FehlzeitTyp"), ohneNull(o, "FehlzeitTyp"));
        if (!einfuegen.exec()) {
            e.fehler = einfuegen.lastError().text();
            return e;
        }
        ergaenzen.bindValue(S(":EndeNachricht"), endeNachricht);
        ergaenzen.bindValue(S(":EndeAdresse"), endeAdresse);
        ergaenzen.bindValue(S(":Arbeitszeit"), arbeitszeit);
        ergaenzen.bindValue(S(":Ende"), ende);
        ergaenzen.bindValue(S(":UnixEnde"), zahlOderText(unixEnde));
        ergaenzen.bindValue(S(":ZeitenID"), *ganzzahl(id));
        if (!ergaenzen.exec()) {
            e.fehler = ergaenzen.lastError().text();
            return e;
        }
        ++e.eintraege;
    }
    return e;
}

std::optional<std::vector<Zeitzeile>> LadeZeiten(QSqlDatabase db, qint64 mandant, qint64 personal, qint64 von,
                                                 qint64 bis, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("SELECT * FROM zeiten WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal "
                "AND UnixAnfangZeit >= :Von AND UnixAnfangZeit < :Bis ORDER BY UnixAnfangZeit"));
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Personal"), personal);
    q.bindValue(S(":Von"), von);
    q.bindValue(S(":Bis"), bis);
    if (!q.exec()) {
        setzeFehler(fehler, q);
        return std::nullopt;
    }
    std::vector<Zeitzeile> zeilen;
    while (q.next()) zeilen.push_back(liesZeile(q));
    return zeilen;
}

qint64 Arbeitssumme(const std::vector<Zeitzeile>& zeilen) {
    qint64 summe = 0;
    for (const Zeitzeile& z : zeilen) {
        if (!zaehlt(z)) continue;
        const qint64 dauer = z.UnixEndeZeit - z.UnixAnfangZeit;
        summe += z.FehlzeitTyp == QLatin1String("Pause") ? -dauer : dauer;
    }
    return summe;
}

QString SechsMonatsText(const std::vector<Zeitzeile>& zeilen, int monat) {
    const qint64 stunden = Arbeitssumme(zeilen) / 3600;
    const QString kopf = S("Die Arbeitszeit der letzten 6 Monate (ausgehend von Monat ") + QString::number(monat) + S(") war ");
    if (stunden <= kHoechstStundenSechsMonate)
        return kopf + QString::number(stunden) +
               S(" Stunden und liegt unterhalb der max. gesetzlichen Arbeitszeit von 1152 Stunden.");
    return kopf + QLatin1Char(' ') + QString::number(stunden) +
           S(" Stunden. Diese ist zu hoch und liegt in den letzten 6 Monaten über der max. Arbeitszeit von 1152 Stunden");
}

qint64 SollMinuten(const core::Decimal& wochenstunden) {
    // 4.35 weeks a month; exact, then cut to whole minutes.
    return (wochenstunden * core::Decimal::of("4.35") * core::Decimal(60)).longValue();
}

Zeilenfarbe FarbeFuer(const Zeitzeile& z, const std::optional<core::Decimal>& durchschnitt) {
    Zeilenfarbe f;
    if (!z.Arbeitszeit.isEmpty() && durchschnitt) {
        const qint64 minuten = z.UnixEndeZeit > 0 ? (z.UnixEndeZeit - z.UnixAnfangZeit) / 60 : 0;
        if (core::Decimal(minuten) > *durchschnitt * core::Decimal(60)) f.text = Qt::blue;
        if (minuten > 600) f.text = Qt::red;
    }
    if (z.FehlzeitTyp == QLatin1String("Urlaub")) f = {Qt::white, QColor(Qt::red)};
    if (z.FehlzeitTyp == QLatin1String("Krank")) f = {Qt::white, QColor(Qt::blue)};
    return f;
}

bool LoescheZeile(QSqlDatabase db, const QString& zeitenID, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("DELETE FROM zeiten WHERE ZeitenID = :ZeitenID"));
    q.bindValue(S(":ZeitenID"), zahlOderText(zeitenID));
    if (q.exec()) return true;
    setzeFehler(fehler, q);
    return false;
}

bool LoescheZeitraum(QSqlDatabase db, qint64 mandant, qint64 personal, qint64 von, qint64 bis, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("DELETE FROM zeiten WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal "
                "AND UnixAnfangZeit >= :Von AND UnixAnfangZeit < :Bis"));
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Personal"), personal);
    q.bindValue(S(":Von"), von);
    q.bindValue(S(":Bis"), bis);
    if (q.exec()) return true;
    setzeFehler(fehler, q);
    return false;
}

std::optional<qint64> ProjektSumme(QSqlDatabase db, qint64 mandant, const QString& projektID, qint64 von, qint64 bis,
                                   QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("SELECT UnixAnfangZeit, UnixEndeZeit FROM zeiten WHERE Mandanten_Nr = :Mandant "
                "AND ProjektID = :Projekt AND UnixAnfangZeit >= :Von AND UnixAnfangZeit < :Bis"));
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Projekt"), projektID);
    q.bindValue(S(":Von"), von);
    q.bindValue(S(":Bis"), bis);
    if (!q.exec()) {
        setzeFehler(fehler, q);
        return std::nullopt;
    }
    qint64 summe = 0;
    while (q.next()) {
        const qint64 anfang = q.value(0).toLongLong(), ende = q.value(1).toLongLong();
        if (ende > 0 && ende - anfang > 0) summe += ende - anfang;
    }
    return summe;
}

QString ZeitenlisteDateiname(const QString& nachname, const QString& vorname, const QDateTime& jetzt) {
    return S("Arbeitszeitenliste_") + payroll::Dateinamensteil(nachname) + QLatin1Char('_') +
           payroll::Dateinamensteil(vorname) + QLatin1Char('_') + jetzt.toString(QStringLiteral("ddMMyyyy")) +
           QLatin1Char('_') + jetzt.toString(QStringLiteral("HHmmss")) + S(".pdf");
}

}  // namespace onlinezeit

namespace onlinezeit {

std::optional<std::vector<Pausenregel>> LadePausen(QSqlDatabase db, QString* fehler) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT rowid, Arbeitszeit, Pause FROM pausen ORDER BY Arbeitszeit, rowid"))) {
        if (fehler) *fehler = q.lastError().text();
        return std::nullopt;
    }
    std::vector<Pausenregel> regeln;
    while (q.next()) regeln.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return regeln;
}

bool SpeicherePausen(QSqlDatabase db, const std::vector<Pausenregel>& regeln, QString* fehler) {
    auto fehlschlag = [&](const QSqlQuery& q) {
        if (fehler) *fehler = q.lastError().text();
        db.rollback();
        return false;
    };
    if (!db.transaction()) {
        if (fehler) *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT rowid FROM pausen"))) return fehlschlag(q);
    std::vector<qint64> weg;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (std::none_of(regeln.begin(), regeln.end(), [id](const Pausenregel& r) { return r.rowid == id; }))
            weg.push_back(id);
    }
    for (const qint64 id : weg) {
        q.prepare(QStringLiteral("DELETE FROM pausen WHERE rowid = :id"));
        q.bindValue(QStringLiteral(":id"), id);
        if (!q.exec()) return fehlschlag(q);
    }
    for (const Pausenregel& r : regeln) {
        q.prepare(r.rowid > 0 ? QStringLiteral("UPDATE pausen SET Arbeitszeit = :a, Pause = :p WHERE rowid = :id")
                              : QStringLiteral("INSERT INTO pausen (Arbeitszeit, Pause) VALUES (:a, :p)"));
        q.bindValue(QStringLiteral(":a"), r.Arbeitszeit);
        q.bindValue(QStringLiteral(":p"), r.Pause);
        if (r.rowid > 0) q.bindValue(QStringLiteral(":id"), r.rowid);
        if (!q.exec()) return fehlschlag(q);
    }
    if (!db.commit()) {
        if (fehler) *fehler = db.lastError().text();
        return false;
    }
    return true;
}

}  // namespace onlinezeit

#include "reporting/nachweis.h"

#include "session/session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "db/rowvalue.h"
#include "social/sv_lauf.h"

namespace reporting {

using core::Decimal;

namespace {

constexpr std::array<const char*, kAnzahlFelder> kSpalten = {
    "KV_100", "KV_200", "KV_300", "KV_400", "KV_500", "KV_600", "RV_010", "RV_020", "RV_030",
    "RV_040", "RV_050", "RV_060", "AV_001", "AV_002", "PV_006", "ZBP",    "U1_000", "U2_009",
    "UI_0050", "Fw_KV", "ZBF",   "Fw_PV",  "Fw_RV",  "Fw_AV",  "plst"};

QVariant geld(const Decimal& d) { return db::row::toVariant(std::optional<Decimal>(d.setScale(2, core::RoundingMode::HalfEven))); }
QVariant geldOderLeer(const std::optional<Decimal>& d) { return db::row::toVariant(d); }
Decimal liesGeld(const QSqlRecord& r, const QString& spalte) {
    return db::row::readDecimal(r.value(spalte), 2).value_or(Decimal());
}

Status fehler(const QString& was, const QSqlQuery& q) {
    return Status::fehler(was + QStringLiteral(": ") + q.lastError().text());
}

// Runs sql with the values bound in order.
bool fuehreAus(QSqlQuery& q, const QString& sql, const QVariantList& werte) {
    if (!q.prepare(sql)) return false;
    for (int i = 0; i < werte.size(); ++i) q.bindValue(i, werte[i]);
    return q.exec();
}

// Writes the columns into the first row (by rowid) that the condition finds, else appends one.
Status ersetzeOderFuegeWo(QSqlDatabase db, const QString& tabelle, const QString& wo, const QVariantList& woWerte,
                          const QStringList& spalten, QVariantList werte) {
    QSqlQuery q(db);
    if (!fuehreAus(q, QStringLiteral("SELECT rowid FROM [%1] WHERE %2 ORDER BY rowid LIMIT 1").arg(tabelle, wo), woWerte))
        return fehler(tabelle, q);
    QSqlQuery w(db);
    if (q.next()) {
        QStringList setzen;
        for (const QString& s : spalten) setzen << QStringLiteral("[%1] = ?").arg(s);
        werte << q.value(0);
        if (!fuehreAus(w, QStringLiteral("UPDATE [%1] SET %2 WHERE rowid = ?").arg(tabelle, setzen.join(QStringLiteral(", "))),
                       werte))
            return fehler(tabelle, w);
        return erledigt();
    }
    QStringList namen, platz;
    for (const QString& s : spalten) {
        namen << QStringLiteral("[%1]").arg(s);
        platz << QStringLiteral("?");
    }
    if (!fuehreAus(w, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                          .arg(tabelle, namen.join(QStringLiteral(", ")), platz.join(QStringLiteral(", "))),
                   werte))
        return fehler(tabelle, w);
    return erledigt();
}

// The same for a condition of equal key columns.
Status ersetzeOderFuege(QSqlDatabase db, const QString& tabelle, const QStringList& schluessel,
                        const QVariantList& schluesselWerte, const QStringList& spalten, const QVariantList& werte) {
    QStringList bedingung;
    for (const QString& s : schluessel) bedingung << QStringLiteral("[%1] = ?").arg(s);
    return ersetzeOderFuegeWo(db, tabelle, bedingung.join(QStringLiteral(" AND ")), schluesselWerte, spalten, werte);
}

// The amount columns and values of a row.
void betragsspalten(const Betraege& b, QStringList& spalten, QVariantList& werte, bool mitBetrag, bool mitLfz) {
    for (std::size_t i = 0; i < kAnzahlFelder; ++i) {
        spalten << QString::fromLatin1(kSpalten[i]);
        werte << geld(b.feld[i]);
    }
    spalten << QStringLiteral("Gesamtsumme");
    werte << geld(b.Gesamtsumme);
    spalten << QStringLiteral("Betrag");
    werte << (mitBetrag ? geld(b.Betrag) : QVariant());
    spalten << QStringLiteral("Lohnfortzahlung");
    werte << (mitLfz ? geld(b.Lohnfortzahlung) : QVariant());
}

Betraege liesBetraege(const QSqlRecord& r) {
    Betraege b;
    for (std::size_t i = 0; i < kAnzahlFelder; ++i) b.feld[i] = liesGeld(r, QString::fromLatin1(kSpalten[i]));
    b.Gesamtsumme = liesGeld(r, QStringLiteral("Gesamtsumme"));
    b.Betrag = liesGeld(r, QStringLiteral("Betrag"));
    b.Lohnfortzahlung = liesGeld(r, QStringLiteral("Lohnfortzahlung"));
    return b;
}

}  // namespace

QString Spalte(Feld f) { return QString::fromLatin1(kSpalten[idx(f)]); }

QString DatumText(int monat, int jahr) { return QString::number(monat) + QLatin1Char('.') + QString::number(jahr); }

void Vormonat(int& monat, int& jahr) {
    if (--monat < 1) {
        monat = 12;
        --jahr;
    }
}

QString Zahl(const Decimal& x) { return social::ZahlText(x); }

Ergebnis<Decimal> LiesErstattung(const QString& text) {
    using E = Ergebnis<Decimal>;
    if (text.isEmpty()) return E::wert(Decimal());
    if (text.contains(QLatin1Char('-')))
        return E::fehler(QStringLiteral("Der Lohnfortzahlungsbetrag darf kein Minuszeichen enthalten, bitte ändern"));
    if (text.contains(QLatin1Char('+')))
        return E::fehler(QStringLiteral("Der Lohnfortzahlungsbetrag darf kein Vorzeichen enthalten, bitte ändern"));
    if (text.contains(QLatin1Char(' ')))
        return E::fehler(QStringLiteral("Der Lohnfortzahlungsbetrag darf kein Leerzeichen enthalten, bitte ändern"));
    const QString format = QStringLiteral("Fehler: Der Betrag muss in der Form EE,CC eingegeben werden");
    if (text.count(QLatin1Char(',')) + text.count(QLatin1Char('.')) > 1) return E::fehler(format);
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto d = Decimal::parse(t.toStdString());
    if (!d || d->scale() > 2 || t.startsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('.'))) return E::fehler(format);
    return E::wert(d->setScale(2, core::RoundingMode::Unnecessary));
}

Status SchreibeNachweis(QSqlDatabase db, const Nachweiszeile& z) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM beitragsnachweis_temp")))
        return Status::fehler(QStringLiteral("Konnte temporäre Datei nicht leeren (EmptyTable)"));
    QStringList spalten{QStringLiteral("Krankenkassen_Nr"), QStringLiteral("Mandanten_Nr"), QStringLiteral("Datum"),
                        QStringLiteral("vonDatum"),         QStringLiteral("bisDatum"),     QStringLiteral("KrankenkassenKey"),
                        QStringLiteral("Betriebsnummer"),   QStringLiteral("OstWest"),      QStringLiteral("Steuernummer"),
                        QStringLiteral("BS_all"),           QStringLiteral("BS_erm"),       QStringLiteral("BS_erh"),
                        QStringLiteral("ZBSatz"),           QStringLiteral("BNWTyp"),       QStringLiteral("Korrektur"),
                        QStringLiteral("Wertguthaben"),     QStringLiteral("JahresBNWUmlage"),
                        QStringLiteral("Verarbeitungsmerkmal")};
    const Kopf& k = z.kopf;
    QVariantList werte{k.Krankenkassen_Nr,
                       k.Mandanten_Nr,
                       k.Datum,
                       db::row::toVariant(std::optional<QDate>(k.vonDatum)),
                       db::row::toVariant(std::optional<QDate>(k.bisDatum)),
                       k.KrankenkassenKey,
                       k.Betriebsnummer,
                       k.OstWest,
                       k.Steuernummer,
                       geldOderLeer(k.BS_all),
                       geldOderLeer(k.BS_erm),
                       geldOderLeer(k.BS_erh),
                       geldOderLeer(k.ZBSatz),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral(" ")};
    betragsspalten(z.b, spalten, werte, true, true);
    return ersetzeOderFuege(db, QStringLiteral("beitragsnachweis_temp"), {QStringLiteral("Krankenkassen_Nr")}, {k.Krankenkassen_Nr},
                            spalten, werte);
}

std::optional<Nachweiszeile> LiesNachweis(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM beitragsnachweis_temp ORDER BY rowid LIMIT 1")) || !q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    Nachweiszeile z;
    Kopf& k = z.kopf;
    k.Krankenkassen_Nr = r.value(QStringLiteral("Krankenkassen_Nr")).toLongLong();
    k.Mandanten_Nr = r.value(QStringLiteral("Mandanten_Nr")).toLongLong();
    k.Datum = r.value(QStringLiteral("Datum")).toString();
    k.vonDatum = db::row::readDate(r.value(QStringLiteral("vonDatum"))).value_or(QDate());
    k.bisDatum = db::row::readDate(r.value(QStringLiteral("bisDatum"))).value_or(QDate());
    k.KrankenkassenKey = r.value(QStringLiteral("KrankenkassenKey")).toString();
    k.Betriebsnummer = r.value(QStringLiteral("Betriebsnummer")).toString();
    k.OstWest = r.value(QStringLiteral("OstWest")).toString();
    k.Steuernummer = r.value(QStringLiteral("Steuernummer")).toString();
    k.BS_all = db::row::readDecimal(r.value(QStringLiteral("BS_all")), -1);
    k.BS_erm = db::row::readDecimal(r.value(QStringLiteral("BS_erm")), -1);
    k.BS_erh = db::row::readDecimal(r.value(QStringLiteral("BS_erh")), -1);
    k.ZBSatz = db::row::readDecimal(r.value(QStringLiteral("ZBSatz")), -1);
    z.b = liesBetraege(r);
    return z;
}

Status SchreibeLaufend(QSqlDatabase db, const Nachweiszeile& z, int jahr, int monat, bool mitPlst) {
    const Kopf& k = z.kopf;
    QStringList spalten{QStringLiteral("Krankenkassen_Nr"), QStringLiteral("Mandanten_Nr"), QStringLiteral("vonDatum"),
                        QStringLiteral("bisDatum"),         QStringLiteral("Datum"),        QStringLiteral("Jahr"),
                        QStringLiteral("Monat"),            QStringLiteral("KrankenkassenKey")};
    QVariantList werte{k.Krankenkassen_Nr,
                       k.Mandanten_Nr,
                       db::row::toVariant(std::optional<QDate>(k.vonDatum)),
                       db::row::toVariant(std::optional<QDate>(k.bisDatum)),
                       k.Datum,
                       jahr,
                       monat,
                       k.KrankenkassenKey};
    for (std::size_t i = 0; i < kAnzahlFelder; ++i) {
        if (static_cast<Feld>(i) == Feld::plst && !mitPlst) continue;
        spalten << QString::fromLatin1(kSpalten[i]);
        werte << geld(z.b.feld[i]);
    }
    spalten << QStringLiteral("Gesamtsumme") << QStringLiteral("Betrag");
    werte << geld(z.b.Gesamtsumme) << geld(z.b.Betrag);
    return ersetzeOderFuege(db, QStringLiteral("Datei_Beitragsnachweis"),
                            {QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Mandanten_Nr"),
                             QStringLiteral("Krankenkassen_Nr")},
                            {jahr, monat, k.Mandanten_Nr, k.Krankenkassen_Nr}, spalten, werte);
}

std::optional<Betraege> LiesLaufend(QSqlDatabase db, qint64 mandant, qint64 kasse, int jahr, int monat) {
    QSqlQuery q(db);
    if (!fuehreAus(q,
                   QStringLiteral("SELECT * FROM Datei_Beitragsnachweis WHERE Jahr = ? AND Monat = ? AND Mandanten_Nr = ? "
                                  "AND Krankenkassen_Nr = ? ORDER BY rowid LIMIT 1"),
                   {jahr, monat, mandant, kasse}) ||
        !q.next())
        return std::nullopt;
    return liesBetraege(q.record());
}

Status SchreibeVerlauf(QSqlDatabase db, const Verlaufszeile& v) {
    const Kopf& k = v.z.kopf;
    const QStringList schluessel{QStringLiteral("Mandanten_Nr"), QStringLiteral("Krankenkassen_Nr"), QStringLiteral("Monat"),
                                 QStringLiteral("Jahr"), QStringLiteral("Typ")};
    const QVariantList schluesselWerte{k.Mandanten_Nr, k.Krankenkassen_Nr, v.Monat, v.Jahr, v.Typ};
    if (v.Typ == kTypDifferenz) {
        // One settlement per month: a re-run's differences replace the earlier ones.
        QSqlQuery d(db);
        if (!fuehreAus(d,
                       QStringLiteral("DELETE FROM Datei_BNW WHERE Mandanten_Nr = ? AND Krankenkassen_Nr = ? AND Monat = ? "
                                      "AND Jahr = ? AND Typ = ?"),
                       schluesselWerte))
            return fehler(QStringLiteral("Datei_BNW"), d);
    }
    QStringList spalten{QStringLiteral("Typ"),          QStringLiteral("Krankenkassen_Nr"), QStringLiteral("Mandanten_Nr"),
                        QStringLiteral("KrankenkassenKey"), QStringLiteral("Jahr"),         QStringLiteral("Monat"),
                        QStringLiteral("Datum"),        QStringLiteral("vonDatum"),         QStringLiteral("bisDatum")};
    QVariantList werte{v.Typ,
                       k.Krankenkassen_Nr,
                       k.Mandanten_Nr,
                       k.KrankenkassenKey,
                       v.Jahr,
                       v.Monat,
                       k.Datum,
                       db::row::toVariant(std::optional<QDate>(k.vonDatum)),
                       db::row::toVariant(std::optional<QDate>(k.bisDatum))};
    betragsspalten(v.z.b, spalten, werte, v.mitBetrag, v.mitLohnfortzahlung);
    return ersetzeOderFuege(db, QStringLiteral("Datei_BNW"), schluessel, schluesselWerte, spalten, werte);
}

std::optional<Betraege> LiesVerlauf(QSqlDatabase db, qint64 mandant, qint64 kasse, int jahr, int monat,
                                   const QString& typ, bool nichtNull) {
    QSqlQuery q(db);
    const QString sql =
        QStringLiteral("SELECT * FROM Datei_BNW WHERE Mandanten_Nr = ? AND Krankenkassen_Nr = ? AND Monat = ? AND Jahr = ? "
                       "AND Typ = ?") +
        (nichtNull ? QStringLiteral(" AND IFNULL(Gesamtsumme, 0) <> 0") : QString()) + QStringLiteral(" ORDER BY rowid LIMIT 1");
    if (!fuehreAus(q, sql, {mandant, kasse, monat, jahr, typ}) || !q.next()) return std::nullopt;
    return liesBetraege(q.record());
}

Ergebnis<std::optional<QSqlRecord>> KasseAm(const session::Session& s, qint64 kasse, const QDate& datum) {
    using E = Ergebnis<std::optional<QSqlRecord>>;
    const QString datei = QStringLiteral("SQL_Suche_Krankenkasse.txt");
    auto q = s.abfragen().fuehreAus(
        datei, {{QStringLiteral("ParameterKrankenkasse"), kasse}, {QStringLiteral("ParameterDatum"), datum}});
    if (!q) return E::fehler(QStringLiteral("Abfrage ") + s.abfragen().pfad(datei) + QStringLiteral(" fehlerhaft"));
    std::optional<QSqlRecord> zeile;
    while (q->next()) zeile = q->record();
    return E::wert(std::move(zeile));
}

void UebernimmFirma(Ueberweisung& u, const db::row::mandant_datum& m) {
    u.Firmen_Name1 = m.Firmen_Name1.value_or(QString());
    u.Firmen_Name2 = m.Firmen_Name2.value_or(QString());
    u.Firmen_Str = m.Firmen_Str.value_or(QString());
    u.Firmen_PLZ = m.Firmen_PLZ.value_or(QString());
    u.Firmen_Ort = m.Firmen_Ort.value_or(QString());
    u.Firmen_Konto_Nr = m.Firmen_Konto_Nr.value_or(QString());
    u.Firmen_BLZ = m.Firmen_BLZ.value_or(QString());
    u.Firmen_Bank = m.Firmen_Bank.value_or(QString());
}

Status SchreibeUeberweisung(QSqlDatabase db, const Ueberweisung& u) {
    const QStringList spalten{QStringLiteral("Mandanten_Nr"),  QStringLiteral("Abrechnungs_Jahr"), QStringLiteral("Abrechnungs_Monat"),
                              QStringLiteral("Betrag"),        QStringLiteral("KassenKennung"),    QStringLiteral("InEuro"),
                              QStringLiteral("Bankverbindung"), QStringLiteral("Empfaenger"),      QStringLiteral("Kontonummer"),
                              QStringLiteral("BLZ"),           QStringLiteral("Verwendung1"),      QStringLiteral("Verwendung2"),
                              QStringLiteral("Firmen_Name1"),  QStringLiteral("Firmen_Name2"),     QStringLiteral("Firmen_Str"),
                              QStringLiteral("Firmen_PLZ"),    QStringLiteral("Firmen_Ort"),       QStringLiteral("Firmen_Konto_Nr"),
                              QStringLiteral("Firmen_BLZ"),    QStringLiteral("Firmen_Bank")};
    const QVariantList werte{QString::number(u.mandant), QString::number(u.jahr), QString::number(u.monat),
                             db::row::toVariant(std::optional<Decimal>(u.betrag.setScale(4, core::RoundingMode::HalfEven))),
                             u.kasse, 1, u.Bankverbindung, u.Empfaenger, u.Kontonummer, u.BLZ, u.Verwendung1, u.Verwendung2,
                             u.Firmen_Name1, u.Firmen_Name2, u.Firmen_Str, u.Firmen_PLZ, u.Firmen_Ort, u.Firmen_Konto_Nr,
                             u.Firmen_BLZ, u.Firmen_Bank};
    QStringList merkmal;
    QVariantList bedingung{QString::number(u.mandant), u.kasse, QString::number(u.jahr), QString::number(u.monat)};
    for (const QString& m : u.merkmale) {
        merkmal << QStringLiteral("instr(Verwendung1, ?) > 0");
        bedingung << m;
    }
    return ersetzeOderFuegeWo(db, QStringLiteral("Datei_Bank"),
                              QStringLiteral("CAST(Mandanten_Nr AS TEXT) = ? AND KassenKennung = ? AND "
                                             "CAST(Abrechnungs_Jahr AS TEXT) = ? AND CAST(Abrechnungs_Monat AS TEXT) = ? AND (") +
                                  merkmal.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                              bedingung, spalten, werte);
}

}  // namespace reporting

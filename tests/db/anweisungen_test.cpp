// Kept statements bind and read exactly as Qt's driver does, survive the
// connection being closed and opened again, and fall back to SELECT * on a
// file of an older layout.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "db/anweisungen.h"
#include "db/generated/rows.h"
#include "db/rowvalue.h"
#include "dbtest.h"

namespace {

struct Bindefall {
    const char* name;
    QVariant wert;
};

std::vector<Bindefall> bindefaelle() {
    return {
        {"null_variant", QVariant()},
        {"null_text_typ", QVariant(QMetaType(QMetaType::QString))},
        {"null_zahl_typ", QVariant(QMetaType(QMetaType::LongLong))},
        {"leerer_nulltext", QVariant(QString())},
        {"leerer_text", QVariant(QStringLiteral(""))},
        {"text", QVariant(QString::fromUtf8("Müller"))},
        {"text_umlaut_am_ende", QVariant(QString::fromUtf8("Strasse Nr. 7 Müllerstraße"))},
        {"text_ausserhalb_bmp", QVariant(QString::fromUtf8("Beleg \xF0\x9F\x93\x84"))},
        {"text_einzelnes_surrogat", QVariant(QString(QChar(0xD800)))},
        {"text_256_ascii", QVariant(QString(256, QLatin1Char('a')))},
        {"text_257_ascii", QVariant(QString(257, QLatin1Char('b')))},
        {"text_lang_mit_umlaut_hinten", QVariant(QString(300, QLatin1Char('c')) + QString::fromUtf8("ä"))},
        {"text_mit_null", QVariant(QString::fromUtf8("a\0b", 3))},
        // Texts of eight characters and more are narrowed eight at a time: what
        // is not ASCII, or zero, inside such a block and in the rest after it.
        {"text_7_ascii", QVariant(QStringLiteral("1234567"))},
        {"text_8_ascii", QVariant(QStringLiteral("12345678"))},
        {"text_9_ascii", QVariant(QStringLiteral("123456789"))},
        {"text_umlaut_im_block", QVariant(QString::fromUtf8("Müllerstraße 12345"))},
        {"text_latin1_am_blockende", QVariant(QString::fromUtf8("aaaaaaaébcd"))},
        {"text_zeichen_8000_im_block", QVariant(QStringLiteral("ab") + QChar(0x8000) + QStringLiteral("cdefghijk"))},
        {"text_zeichen_ffff_im_rest", QVariant(QStringLiteral("abcdefghij") + QChar(0xFFFF))},
        {"text_null_im_block", QVariant(QString::fromUtf8("abc\0efghijklmnop", 16))},
        {"text_null_im_rest", QVariant(QString::fromUtf8("abcdefghi\0k", 11))},
        {"text_ein_zeichen", QVariant(QStringLiteral("x"))},
        {"zahl_als_text", QVariant(QStringLiteral("0012.50"))},
        {"betrag_als_text", QVariant(QStringLiteral("3200.00"))},
        {"betrag_negativ_als_text", QVariant(QStringLiteral("-0.5"))},
        {"int", QVariant(42)},
        {"bool", QVariant(true)},
        {"longlong", QVariant(qint64(9007199254740993LL))},
        {"uint", QVariant(4000000000u)},
        {"ulonglong", QVariant(quint64(18000000000000000000ULL))},
        {"double", QVariant(0.1 + 0.2)},
        {"datum", QVariant(QDate(2026, 2, 28))},
        {"ungueltiges_datum", QVariant(QDate())},
        {"datumzeit", QVariant(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 58, 7)))},
        {"ungueltige_datumzeit", QVariant(QDateTime())},
        {"datumzeit_mitternacht", QVariant(QDateTime(QDate(2025, 3, 1), QTime(0, 0)))},
        {"datumzeit_einstellig", QVariant(QDateTime(QDate(2024, 2, 9), QTime(1, 2, 3, 40)))},
        {"datumzeit_jahr_999", QVariant(QDateTime(QDate(999, 12, 31), QTime(23, 0, 0, 999)))},
        {"datumzeit_jahr_10000", QVariant(QDateTime(QDate(10000, 1, 1), QTime(12, 0)))},
        {"datumzeit_utc", QVariant(QDateTime(QDate(2025, 6, 30), QTime(8, 15), Qt::UTC))},
        {"datumzeit_versatz", QVariant(QDateTime(QDate(2025, 6, 30), QTime(8, 15), Qt::OffsetFromUTC, 7200))},
        {"zeit", QVariant(QTime(7, 5, 3))},
        {"bytes", QVariant(QByteArray("\x00\x01z", 3))},
        {"null_bytes", QVariant(QByteArray())},
    };
}

// A file of its own with the tables a test builds, and its kept statements.
struct Datei {
    dbtest::Folder folder;
    QSqlDatabase db;
    db::Anweisungen anweisungen;
    Datei(const char* name, const QStringList& anlage)
        : db(folder.open(QString::fromLatin1(name) + QStringLiteral(".s3db"), dbtest::connectionName(name))),
          anweisungen(db) {
        dbtest::exec(db, anlage);
    }
};

// What was stored: the storage class and the value's SQL literal, in a
// column without affinity, in one of numeric affinity (as the amounts are)
// and in a text column.
QString gespeichert(QSqlDatabase db, qint64 rowid) {
    return dbtest::scalar(db,
                          QStringLiteral("SELECT typeof(v) || ':' || quote(v) || ' ' || typeof(n) || ':' || quote(n) "
                                         "|| ' ' || typeof(t) || ':' || quote(t) FROM t WHERE rowid = ?"),
                          {rowid})
        .toString();
}

TEST(Anweisungen, BindenWieQt) {
    Datei d("binden", {QStringLiteral("CREATE TABLE t (v, n NUMERIC(10,2), t TEXT)")});
    QSqlDatabase db = d.db;
    db::Anweisungen& anweisungen = d.anweisungen;
    const QString einfuegen = QStringLiteral("INSERT INTO t (v, n, t) VALUES (?, ?, ?)");
    for (const Bindefall& f : bindefaelle()) {
        SCOPED_TRACE(f.name);
        QSqlQuery qt(db);
        ASSERT_TRUE(qt.prepare(einfuegen));
        for (int i = 0; i < 3; ++i) qt.bindValue(i, f.wert);
        ASSERT_TRUE(qt.exec()) << qt.lastError().text().toStdString();
        const qint64 ueberQt = qt.lastInsertId().toLongLong();
        {
            db::Anweisung a = anweisungen.hole(einfuegen);
            ASSERT_TRUE(a);
            for (int i = 0; i < 3; ++i) a.binde(i, f.wert);
            ASSERT_TRUE(a.fuehreAus()) << a.fehler().toStdString();
        }
        const qint64 nativ = dbtest::scalar(db, QStringLiteral("SELECT max(rowid) FROM t")).toLongLong();
        EXPECT_EQ(gespeichert(db, nativ), gespeichert(db, ueberQt));
    }
}

// The bytes of bound texts are kept with the statement until its bindings
// are cleared: texts of every length into many placeholders, rebound over
// several uses, give each row its own values; a placeholder left unbound in a
// later use is NULL; a placeholder bound twice keeps the later value.
TEST(Anweisungen, GebundeneTexteBleibenJeNutzung) {
    Datei d("texte_je_nutzung", {QStringLiteral("CREATE TABLE t (k INTEGER, a, b, c, d, e, f)")});
    const QString einfuegen = QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?)");
    auto text = [](int zeile, int spalte) {
        // Short ones lie inside their std::string, long ones outside.
        return QStringLiteral("%1-%2-").arg(zeile).arg(spalte) + QString((zeile * 7 + spalte * 13) % 40, QLatin1Char('x'));
    };
    for (int zeile = 0; zeile < 20; ++zeile) {
        db::Anweisung a = d.anweisungen.hole(einfuegen);
        ASSERT_TRUE(a);
        a.binde(0, QVariant(qint64(zeile)));
        for (int spalte = 1; spalte <= 6; ++spalte) {
            if (zeile % 5 == 4 && spalte == 3) continue;  // left unbound
            if (spalte == 2) a.binde(spalte, QVariant(QStringLiteral("vorher")));
            a.binde(spalte, QVariant(text(zeile, spalte)));
        }
        ASSERT_TRUE(a.fuehreAus()) << a.fehler().toStdString();
    }
    QSqlQuery q(d.db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT k, a, b, c, d, e, f FROM t ORDER BY k")));
    int zeilen = 0;
    while (q.next()) {
        const int zeile = q.value(0).toInt();
        EXPECT_EQ(zeile, zeilen++);
        for (int spalte = 1; spalte <= 6; ++spalte) {
            if (zeile % 5 == 4 && spalte == 3) EXPECT_TRUE(q.value(spalte).isNull()) << zeile;
            else EXPECT_EQ(q.value(spalte).toString(), text(zeile, spalte)) << zeile << " " << spalte;
        }
    }
    EXPECT_EQ(zeilen, 20);
}

// A text bound while the statement runs is refused, as the engine refuses
// it, and the running statement goes on with the value it was bound to.
TEST(Anweisungen, BindenWaehrendDesLaufsAbgewiesen) {
    Datei d("binden_im_lauf", {QStringLiteral("CREATE TABLE t (a TEXT)"),
                               QStringLiteral("INSERT INTO t VALUES ('eins'), ('zwei'), ('eins')")});
    db::Anweisung a = d.anweisungen.hole(QStringLiteral("SELECT a, ? FROM t WHERE a = ?"));
    ASSERT_TRUE(a);
    a.binde(0, QVariant(QStringLiteral("kurz")));
    a.binde(1, QVariant(QStringLiteral("eins")));
    ASSERT_TRUE(a.naechste());
    a.binde(0, QVariant(QStringLiteral("anders")));
    a.binde(1, QVariant(QStringLiteral("zwei")));
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(db::Spaltenwert(a.stmt(), 0).toString(), QStringLiteral("eins"));
    EXPECT_EQ(db::Spaltenwert(a.stmt(), 1).toString(), QStringLiteral("kurz"));
    EXPECT_FALSE(a.naechste());
}

// Every stored form of the columns of a wide row: the native reader fills the
// same members as the reader of Qt's record.
TEST(Anweisungen, LesenWieQt) {
    dbtest::Folder folder;
    folder.start();
    QSqlDatabase db = folder.lohn();
    dbtest::exec(db, {
        // Numbers as integers, reals and texts; dates and flags in their forms.
        QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Zeitraum_Von, "
                       "Abrechnungs_Zeitraum_Bis, Beitragssatz_KV, Beitragssatz_PV, Faktor, GZUebergangsRegel, ohneKinder, "
                       "Datum, SV_Gruppe, LSt_Tage, PV_Satz_AN) VALUES (1, 1, 7, '2026-01-01', '2026-01-31 ', 3200, "
                       "2211.005, ' 0.912 ', 'true', 1, '2026-01-05T10:11:12', 1111, '30', 2.3)"),
        QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Beitragssatz_KV, "
                       "GZUebergangsRegel, ohneKinder, SV_Gruppe, LSt_Tage) VALUES (2, 1, 8, '3200.004', 'FALSE', 0, "
                       "'0110', 30.0)"),
        QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Beitragssatz_KV, "
                       "GZUebergangsRegel, LSt_Tage) VALUES (3, 1, 9, 'kein Betrag', 'vielleicht', 'x')"),
        QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr) VALUES (4)"),
    });
    db::Anweisungen anweisungen(db);
    for (qint64 nr = 1; nr <= 4; ++nr) {
        SCOPED_TRACE(nr);
        QSqlQuery qt(db);
        ASSERT_TRUE(qt.exec(QStringLiteral("SELECT * FROM datei_abrechnung WHERE Abrechnungs_Nr = %1").arg(nr)));
        ASSERT_TRUE(qt.next());
        const auto erwartet = db::row::datei_abrechnung::fromRecord(qt.record());
        std::optional<db::row::datei_abrechnung> nativ;
        ASSERT_TRUE(db::LiesZeilen<db::row::datei_abrechnung>(anweisungen, db, QStringLiteral("WHERE Abrechnungs_Nr = ?"),
                                                             {nr}, [&](db::row::datei_abrechnung&& z) {
                                                                 nativ = std::move(z);
                                                                 return false;
                                                             }));
        ASSERT_TRUE(nativ);
        EXPECT_EQ(nativ->toValues(), erwartet.toValues());
    }
}

TEST(Anweisungen, NachWiederoeffnenNeuVorbereitet) {
    dbtest::Folder folder;
    const QString name = dbtest::connectionName("wieder");
    QSqlDatabase db = folder.open(QStringLiteral("wieder.s3db"), name);
    dbtest::exec(db, {QStringLiteral("CREATE TABLE t (v)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    db::Anweisungen anweisungen(db);
    auto lies = [&]() -> qint64 {
        db::Anweisung a = anweisungen.hole(QStringLiteral("SELECT max(v) FROM t"));
        if (!a || !a.naechste()) return -1;
        return db::row::readInteger(a.stmt(), 0).value_or(-1);
    };
    EXPECT_EQ(lies(), 1);
    // The kept statement must not keep the engine from closing the file.
    db.close();
    EXPECT_FALSE(db.lastError().isValid()) << db.lastError().text().toStdString();
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    ASSERT_TRUE(db.open());
    EXPECT_EQ(lies(), 1);
    QSqlQuery schreiben(db);
    EXPECT_FALSE(schreiben.exec(QStringLiteral("INSERT INTO t VALUES (2)")));  // now read-only
    db.close();
    db.setConnectOptions(QString());
    ASSERT_TRUE(db.open());
    dbtest::exec(db, {QStringLiteral("INSERT INTO t VALUES (5)")});
    EXPECT_EQ(lies(), 5);
}

TEST(Anweisungen, VerschachtelteNutzungBekommtEigeneAnweisung) {
    Datei d("nest", {QStringLiteral("CREATE TABLE t (v)"), QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")});
    QSqlDatabase db = d.db;
    db::Anweisungen& anweisungen = d.anweisungen;
    const QString sql = QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v");
    QList<qint64> paare;
    db::Anweisung aussen = anweisungen.hole(sql);
    ASSERT_TRUE(aussen);
    aussen.binde(0, qint64(2));
    while (aussen.naechste()) {
        db::Anweisung innen = anweisungen.hole(sql);
        ASSERT_TRUE(innen);
        innen.binde(0, qint64(1));
        int anzahl = 0;
        while (innen.naechste()) ++anzahl;
        paare << *db::row::readInteger(aussen.stmt(), 0) * 10 + anzahl;
    }
    EXPECT_EQ(paare, (QList<qint64>{23, 33}));
    EXPECT_TRUE(aussen.fehler().isEmpty());
}

TEST(Anweisungen, BenannteParameterUndSpalten) {
    Datei d("namen", {QStringLiteral("CREATE TABLE t (Laufende_Nr, Datum)"),
                      QStringLiteral("INSERT INTO t VALUES (1, '2026-01-01'), (2, '2026-03-01'), (3, '2026-05-01')")});
    QSqlDatabase db = d.db;
    db::Anweisungen& anweisungen = d.anweisungen;
    db::Anweisung a = anweisungen.hole(
        QStringLiteral("SELECT Laufende_Nr, Datum FROM t WHERE date(Datum) <= date(:ParameterDatum) ORDER BY 1"));
    ASSERT_TRUE(a);
    a.binde(QStringLiteral(":ParameterDatum"), QDateTime(QDate(2026, 4, 30), QTime(12, 0)));
    a.binde(QStringLiteral(":Unbenutzt"), 7);  // ignored
    EXPECT_EQ(a.spalte(QStringLiteral("laufende_nr")), 0);
    EXPECT_EQ(a.spalte(QStringLiteral("DATUM")), 1);
    EXPECT_EQ(a.spalte(QStringLiteral("Fehlt")), -1);
    QVariant letzter;
    while (a.naechste()) letzter = db::Spaltenwert(a.stmt(), 0);
    EXPECT_EQ(letzter, QVariant(qint64(2)));
    EXPECT_TRUE(a.fehler().isEmpty());
}

TEST(Anweisungen, FehlerDerAnweisung) {
    Datei d("fehler", {QStringLiteral("CREATE TABLE t (v UNIQUE)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    QSqlDatabase db = d.db;
    db::Anweisungen& anweisungen = d.anweisungen;
    QString fehler;
    EXPECT_FALSE(anweisungen.hole(QStringLiteral("SELECT nichtda FROM t"), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("nichtda"))) << fehler.toStdString();
    db::Anweisung a = anweisungen.hole(QStringLiteral("INSERT INTO t VALUES (?)"));
    a.binde(0, qint64(1));
    EXPECT_FALSE(a.fuehreAus());
    EXPECT_TRUE(a.fehler().contains(QStringLiteral("UNIQUE"))) << a.fehler().toStdString();
}

// A file whose table lacks columns of the current layout is read by name.
TEST(Anweisungen, AlteDateiMitSelectStern) {
    Datei d("alt", {QStringLiteral("CREATE TABLE datei_rechen (Laufende_Nr INTEGER, Gueltig_Ab DATE, Mindestlohn REAL)"),
                      QStringLiteral("INSERT INTO datei_rechen VALUES (3, '2026-01-01', 13.9), (4, '2027-01-01', 14.6)")});
    QSqlDatabase db = d.db;
    db::Anweisungen& anweisungen = d.anweisungen;
    std::vector<db::row::datei_rechen> zeilen;
    QString fehler;
    ASSERT_TRUE(db::LiesZeilen<db::row::datei_rechen>(anweisungen, db, QStringLiteral("WHERE Laufende_Nr >= ? ORDER BY 1"),
                                                     {3}, [&](db::row::datei_rechen&& z) {
                                                         zeilen.push_back(std::move(z));
                                                         return true;
                                                     }, &fehler))
        << fehler.toStdString();
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[1].Laufende_Nr, 4);
    EXPECT_EQ(zeilen[1].Gueltig_Ab, QDate(2027, 1, 1));
    EXPECT_EQ(zeilen[0].Mindestlohn->toString(), "13.90");  // DECIMAL(10,2)
    EXPECT_FALSE(zeilen[0].RV_Beitrag.has_value());
    EXPECT_FALSE(db::LiesZeilen<db::row::datei_rechen>(anweisungen, db, QStringLiteral("WHERE nichtda = 1"), {},
                                                      [](db::row::datei_rechen&&) { return true; }, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

}  // namespace

namespace {
bool autocommit(QSqlDatabase db) {
    db::Anweisungen a(db);
    db::Anweisung x = a.hole(QStringLiteral("SELECT 1"));
    return x && sqlite3_get_autocommit(sqlite3_db_handle(x.stmt())) != 0;
}
}  // namespace

// Several lookups share one read transaction: they see one state of the file,
// another connection writes again once it ended, and a transaction of the
// caller is neither ended nor nested.
TEST(Lesestand, EineLesetransaktionUeberMehrereAbfragen) {
    Datei d("lesestand", {QStringLiteral("CREATE TABLE t (v)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    QSqlDatabase andere = d.folder.open(QStringLiteral("lesestand.s3db"), dbtest::connectionName("lesestand_b"), 0);
    auto summe = [&] {
        db::Anweisung a = d.anweisungen.hole(QStringLiteral("SELECT sum(v) FROM t"));
        return a && a.naechste() ? db::row::readInteger(a.stmt(), 0).value_or(-1) : -1;
    };
    QSqlQuery schreiben(andere);
    {
        db::Lesestand stand(d.anweisungen);
        EXPECT_TRUE(stand.offen());
        EXPECT_FALSE(autocommit(d.db));
        EXPECT_EQ(summe(), 1);
        // The shared lock is held: a writer of another connection cannot commit.
        EXPECT_FALSE(schreiben.exec(QStringLiteral("INSERT INTO t VALUES (10)")));
        EXPECT_EQ(summe(), 1);
        stand.ende();
        EXPECT_FALSE(stand.offen());
        EXPECT_TRUE(autocommit(d.db));
        EXPECT_TRUE(schreiben.exec(QStringLiteral("INSERT INTO t VALUES (10)"))) << schreiben.lastError().text().toStdString();
        EXPECT_EQ(summe(), 11);
    }
    EXPECT_TRUE(autocommit(d.db));

    // Inside the caller's transaction it does nothing: the caller's rows stay
    // uncommitted until the caller commits.
    ASSERT_TRUE(d.db.transaction());
    dbtest::exec(d.db, {QStringLiteral("INSERT INTO t VALUES (100)")});
    {
        db::Lesestand stand(d.anweisungen);
        EXPECT_FALSE(stand.offen());
        EXPECT_EQ(summe(), 111);
    }
    EXPECT_FALSE(autocommit(d.db));
    ASSERT_TRUE(d.db.rollback());
    EXPECT_EQ(summe(), 11);
}

namespace {
// Column v of t read in order of n through a kept statement and through Qt;
// `vergleiche` checks each row's two readings. The rows read, or -1.
template <class Vergleich>
int vergleicheMitQt(Datei& d, Vergleich vergleiche) {
    QSqlQuery qt(d.db);
    if (!qt.exec(QStringLiteral("SELECT v FROM t ORDER BY n"))) return -1;
    db::Anweisung a = d.anweisungen.hole(QStringLiteral("SELECT v FROM t ORDER BY n"));
    if (!a) return -1;
    int zeilen = 0;
    while (a.naechste()) {
        if (!qt.next()) return -1;
        SCOPED_TRACE(qt.value(0).toString().toStdString());
        vergleiche(a.stmt(), qt.value(0));
        ++zeilen;
    }
    return zeilen;
}
}  // namespace

// A date-time column in each stored form reads as the reader of Qt's value
// reads it, the first time and again (the texts read before are kept).
TEST(Anweisungen, DatumZeitWieQtAuchBeimZweitenLesen) {
    Datei d("datumzeit", {QStringLiteral("CREATE TABLE t (n INTEGER, v DATETIME)"),
                          QStringLiteral("INSERT INTO t VALUES (1, '2024-01-01 10:11:12.013'), (2, '2024-01-01T10:11:12'), "
                                         "(3, ' 2024-07-01 00:00:00.000 '), (4, 'kein Datum'), (5, ''), (6, NULL), "
                                         "(7, 20240101), (8, '2024-02-30 10:00:00.000'), (9, '2024-01-01 10:11:12.013')")});
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        EXPECT_EQ(vergleicheMitQt(d, [](sqlite3_stmt* stmt, const QVariant& wert) {
                      EXPECT_EQ(db::row::readDateTime(stmt, 0), db::row::readDateTime(wert));
                  }),
                  9);
    }
}

// A date column in each stored form reads as the reader of Qt's value reads it.
TEST(Anweisungen, DatumWieQt) {
    Datei d("datum", {QStringLiteral("CREATE TABLE t (n INTEGER, v DATE)"),
                      QStringLiteral("INSERT INTO t VALUES (1, '2024-01-31'), (2, '2024-02-30'), (3, '0000-01-01'), "
                                     "(4, '2024/01/01'), (5, '2024-1-01'), (6, ' 2024-01-01'), (7, '2024-01-01 10:00:00'), "
                                     "(8, '20240101'), (9, 20240101), (10, NULL), (11, ''), (12, '2024-13-01'), "
                                     "(13, '9999-12-31'), (14, '2024-01-01x'), (15, '2024-01-011'), (16, '2024.01.01'), "
                                     "(17, '2024-00-10'), (18, '2024-02-29'), (19, '2023-02-29'), (20, '2024-01-0'), "
                                     "(21, 'ä024-01-01'), (22, X'323032342D30312D3031'), (23, 2024.5), (24, '2024x01x01'), "
                                     "(25, '2024+01+01')")});
    EXPECT_EQ(vergleicheMitQt(d, [](sqlite3_stmt* stmt, const QVariant& wert) {
                  EXPECT_EQ(db::row::readDate(stmt, 0), db::row::readDate(wert));
              }),
              25);
}

// A text column reads as the reader of Qt's value reads it, the first time and
// again: short texts are kept by their bytes, and more of them than places,
// of one length and differing in one character, never read as one another.
TEST(Anweisungen, TextWieQtAuchBeimZweitenLesen) {
    Datei d("text", {QStringLiteral("CREATE TABLE t (n INTEGER, v TEXT)"),
                     QStringLiteral("WITH RECURSIVE z(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM z WHERE n < 3000) "
                                    "INSERT INTO t SELECT n, printf('%05d', n % 2500) FROM z"),
                     QStringLiteral("INSERT INTO t VALUES (4001, ''), (4002, NULL), (4003, 'M\u00fcller'), (4004, 42), "
                                    "(4005, '12345678901234567890123456789012'), (4006, '123456789012345678901234567890123'), "
                                    "(4007, CAST(X'610062' AS TEXT)), (4008, 'Gehalt'), (4009, 'Gehalt '), (4010, 'gehalt'), "
                                    "(4011, 'Gehalt')")});
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        EXPECT_EQ(vergleicheMitQt(d, [](sqlite3_stmt* stmt, const QVariant& wert) {
                      const std::optional<QString> text = db::row::readText(stmt, 0);
                      EXPECT_EQ(text, db::row::readText(wert));
                      if (text) EXPECT_FALSE(text->isNull());
                  }),
                  3011);
    }
    // A text read and then changed by its reader leaves the next reading as stored.
    db::Anweisung a = d.anweisungen.hole(QStringLiteral("SELECT v FROM t WHERE n = ?"));
    ASSERT_TRUE(a);
    a.binde(0, qint64(4008));
    ASSERT_TRUE(a.naechste());
    std::optional<QString> geaendert = db::row::readText(a.stmt(), 0);
    ASSERT_TRUE(geaendert);
    (*geaendert)[0] = QLatin1Char('X');
    geaendert->append(QLatin1Char('!'));
    EXPECT_EQ(db::row::readText(a.stmt(), 0), QStringLiteral("Gehalt"));
    EXPECT_EQ(*geaendert, QStringLiteral("Xehalt!"));
}

namespace {
QString wertAb(const QString& rest) { return QStringLiteral("SELECT v FROM t ") + rest; }
}  // namespace

// A text built from a fixed part and a rest is kept under both: the same
// statement whichever way it is asked for, one per rest, one of its own for a
// use further up the stack, and prepared anew after the kept ones were dropped.
TEST(Anweisungen, GebauterTextWirdEinmalVorbereitet) {
    Datei d("gebaut", {QStringLiteral("CREATE TABLE t (v)"), QStringLiteral("INSERT INTO t VALUES (1), (2)")});
    const QString rest = QStringLiteral("WHERE v = ?");
    sqlite3_stmt* erste = nullptr;
    {
        db::Anweisung a = d.anweisungen.hole(&wertAb, rest);
        ASSERT_TRUE(a);
        erste = a.stmt();
        db::Anweisung innen = d.anweisungen.hole(&wertAb, rest);
        ASSERT_TRUE(innen);
        EXPECT_NE(innen.stmt(), erste);
    }
    {
        db::Anweisung a = d.anweisungen.hole(&wertAb, rest);
        EXPECT_EQ(a.stmt(), erste);
    }
    {
        db::Anweisung a = d.anweisungen.hole(wertAb(rest));
        EXPECT_EQ(a.stmt(), erste);
    }
    {
        db::Anweisung a = d.anweisungen.hole(&wertAb, QStringLiteral("WHERE v > ?"));
        ASSERT_TRUE(a);
        EXPECT_NE(a.stmt(), erste);
        a.binde(0, qint64(1));
        ASSERT_TRUE(a.naechste());
        EXPECT_EQ(db::row::readInteger(a.stmt(), 0), 2);
    }
    QString fehler;
    EXPECT_FALSE(d.anweisungen.hole(&wertAb, QStringLiteral("WHERE x = ?"), &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    d.anweisungen.verwirf();
    db::Anweisung a = d.anweisungen.hole(&wertAb, rest);
    ASSERT_TRUE(a);
    a.binde(0, qint64(2));
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(db::row::readInteger(a.stmt(), 0), 2);
}

namespace {

// Statement texts of one length that differ in a single character, wherever
// it stands, are kept apart: each gives its own row.
TEST(Anweisungen, TexteGleicherLaengeBleibenGetrennt) {
    Datei d("gleichlang", {});
    const QString grund = QStringLiteral("SELECT '") + QString(300, QLatin1Char('x')) + QStringLiteral("'");
    for (int runde = 0; runde < 2; ++runde)
        for (int i = 8; i < 308; ++i) {
            QString text = grund;
            text[i] = QLatin1Char('y');
            db::Anweisung a = d.anweisungen.hole(text);
            ASSERT_TRUE(a);
            ASSERT_TRUE(a.naechste());
            EXPECT_EQ(db::row::readText(a.stmt(), 0), text.mid(8, 300)) << i;
        }
}

}  // namespace

// Code handed only the connection finds its kept statements while their owner
// keeps them, the latest owner first, and none once they are gone.
TEST(Anweisungen, VonDerVerbindung) {
    dbtest::Folder folder;
    const QString name = dbtest::connectionName("von");
    QSqlDatabase db = folder.open(QStringLiteral("von.s3db"), name);
    EXPECT_EQ(db::AnweisungenVon(db), nullptr);
    EXPECT_EQ(db::AnweisungenVon(QSqlDatabase()), nullptr);
    {
        db::Anweisungen erste(db);
        EXPECT_EQ(db::AnweisungenVon(db), &erste);
        EXPECT_EQ(db::AnweisungenVon(QSqlDatabase::database(name)), &erste);
        {
            db::Anweisungen zweite(db);
            EXPECT_EQ(db::AnweisungenVon(db), &zweite);
        }
        EXPECT_EQ(db::AnweisungenVon(db), &erste);
    }
    EXPECT_EQ(db::AnweisungenVon(db), nullptr);
}

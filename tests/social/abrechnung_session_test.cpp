// The totals of a payroll on a Session: days, accumulation, result lines,
// remaining leave, year sums and the previous year's payroll.

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/decimal.h"
#include "social/abrechnungsdaten.h"
#include "social/abrechnungssummen.h"
#include "social/ergebniszeilen.h"
#include "social/jahressummen.h"
#include "social/sozialregeln.h"
#include "social/svtage.h"
#include "session/stammpuffer.h"
#include "sozialsession.h"

namespace sozialtest {
namespace {

using core::Decimal;
using social::Abrechnungssummen;

Decimal dez(const char* text) { return Decimal::of(text); }

class Abrechnung : public SozialSession {};

TEST_F(Abrechnung, SchreibeSVTageNachGruppe) {
    struct Fall {
        const char* name;
        const char* gruppe;
        QVariantMap personal;
        int tage;
        const char* spalten;  // SVTage_KV PV AV RV SV_Tage LSt_Tage
        const char* zeilen;
        bool ganzerMonat;
        int vonTag = 1;  // the period's first day in March 2025
    };
    const Fall faelle[] = {
        {"voll", "1111", {}, 30, "30 30 30 30 30 30",
         "89010:30 89011:30 89012:30 89013:30 89002:30", false},
        {"ohne_rv", "1011", {}, 30, "30 30 30 0 0 30", "89010:30 89011:30 89012:30 89013:0 89002:30", false},
        {"apotheker", "1011", {{QStringLiteral("RV_Apotheker"), 1}}, 30, "30 30 30 0 0 30",
         "89010:30 89011:30 89012:30 89013:0 89014:30 89002:30", false},
        // A whole month of employment keeps its 30 wage-tax days when absences
        // leave fewer social-insurance days (R 39b.5 Abs. 2 Satz 3 LStR).
        {"null_tage_versichert", "1111", {}, 0, "0 0 0 0 0 30", "89010:0 89011:0 89012:0 89013:0 89002:30", true},
        {"null_tage_ohne_gruppe", "0000", {}, 0, "0 0 0 0 0 30", "89010:0 89011:0 89012:0 89013:0 89002:30", false},
        {"zwoelf_tage", "1111", {}, 12, "12 12 12 12 12 30",
         "89010:12 89011:12 89012:12 89013:12 89002:30", false},
        // A part month: its calendar days, here from the entry on the 20th.
        {"eintritt_am_zwanzigsten", "1111", {}, 12, "12 12 12 12 12 12",
         "89010:12 89011:12 89012:12 89013:12 89002:12", false, 20},
        {"eintritt_mit_abwesenheit", "1111", {}, 7, "7 7 7 7 7 12", "89010:7 89011:7 89012:7 89013:7 89002:12",
         false, 20},
        {"kurzer_schluessel", "11", {}, 30, "0 0 0 0 0 30", "89010:0 89011:0 89012:0 89013:0 89002:30", false},
        {"minijob_mit_lohnsteuerkarte", "1111",
         {{QStringLiteral("job620"), 1}, {QStringLiteral("MiniLSTKarte"), 1}}, 30, "30 30 30 30 30 9",
         "89010:30 89011:30 89012:30 89013:30 89002:0", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_personal_datum"));
        exec(QStringLiteral("DELETE FROM mandant_datum"));
        stamm(f.personal);
        inKraft(QDate(2025, 3, 1));
        const qint64 nr = abrechnung(2025, 3, {{QStringLiteral("SV_Gruppe"), QString::fromLatin1(f.gruppe)},
                                               {QStringLiteral("LSt_Tage"), 9},
                                               {QStringLiteral("Abrechnungs_Zeitraum_Von"),
                                                QDate(2025, 3, f.vonTag).toString(Qt::ISODate)}});
        auto abr = lade(nr);
        bool ganzerMonat = !f.ganzerMonat;
        ASSERT_TRUE(social::SchreibeSVTage(*s, abr, f.tage, ganzerMonat).ok());
        EXPECT_EQ(ganzerMonat, f.ganzerMonat);
        const auto gespeichert = lade(nr);
        QStringList spalten;
        for (const auto& wert : {gespeichert.SVTage_KV, gespeichert.SVTage_PV, gespeichert.SVTage_AV,
                                 gespeichert.SVTage_RV, gespeichert.SV_Tage, gespeichert.LSt_Tage})
            spalten << QString::fromStdString(wert.value_or(Decimal(-1)).stripTrailingZeros().toString());
        EXPECT_EQ(spalten.join(QLatin1Char(' ')), QString::fromLatin1(f.spalten));
        EXPECT_EQ(positionen(nr), QString::fromLatin1(f.zeilen));
        EXPECT_EQ(abr.SV_Tage, gespeichert.SV_Tage);
        EXPECT_EQ(abr.LSt_Tage, gespeichert.LSt_Tage);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Abrechnung, SchreibeSVTageFehlerSchreibtNichts) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON datei_position WHEN NEW.Lohnart_Nr = 89002 "
                        "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
    auto abr = lade(nr);
    bool ganzerMonat = false;
    const auto r = social::SchreibeSVTage(*s, abr, 30, ganzerMonat);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Kann die SV- und LSt-Tage nicht eingetragen"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Kann die SV- und LSt-Tage nicht eingetragen"));
    EXPECT_EQ(positionen(nr), QString());
    EXPECT_FALSE(lade(nr).SVTage_KV.has_value());
}

// Columns an earlier step left to be written go into the row with the days:
// the caller's row and the run's kept row then equal the row read anew. On a
// failure nothing of it stays, nothing is shown or logged, and the step's next
// read of the row gives the table's row, not the undone write.
TEST_F(Abrechnung, SchreibeSVTageMitSpalten) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const social::Spaltenwerte zuerst{{"Beitragssatz_RV", QStringLiteral("18.60")},
                                      {"MyTag", QStringLiteral("berechnet")}};
    for (const bool fehler : {false, true}) {
        SCOPED_TRACE(fehler);
        const qint64 nr = abrechnung(2025, 3, {{QStringLiteral("SV_Gruppe"), QStringLiteral("1111")}});
        if (fehler)
            exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON datei_position WHEN NEW.Lohnart_Nr = 89002 "
                                "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
        const QVariantList vorher = lade(nr).toValues();
        log.clear();
        dialogs.clear();
        ASSERT_TRUE(s->lohn().transaction());
        {
            session::Stammpuffer puffer(*s);
            puffer.neuerSchritt();
            ASSERT_TRUE(puffer.dient());
            const auto gelesen = social::LadeAbrechnung(*s, nr);
            ASSERT_TRUE(gelesen.ok());
            db::row::datei_abrechnung abr = *gelesen;
            bool ganzerMonat = true;
            const auto r = social::SchreibeSVTageMit(*s, abr, 30, ganzerMonat, zuerst);
            EXPECT_EQ(r.ok(), !fehler);
            const auto imSchritt = social::LadeAbrechnung(*s, nr);
            ASSERT_TRUE(imSchritt.ok());
            EXPECT_EQ(imSchritt->toValues(), lade(nr).toValues());
            if (fehler) {
                EXPECT_TRUE(r.fehler().contains(QStringLiteral("kaputt"))) << r.fehler().toStdString();
                EXPECT_EQ(lade(nr).toValues(), vorher);
                EXPECT_EQ(abr.toValues(), vorher);
                EXPECT_TRUE(ganzerMonat);
                EXPECT_EQ(positionen(nr), QString());
            } else {
                EXPECT_EQ(abr.toValues(), lade(nr).toValues());
                EXPECT_FALSE(ganzerMonat);
                EXPECT_EQ(lade(nr).MyTag, QStringLiteral("berechnet"));
                EXPECT_EQ(lade(nr).Beitragssatz_RV, dez("18.6"));
                EXPECT_EQ(lade(nr).SVTage_KV, Decimal(30));
                EXPECT_EQ(positionen(nr), QStringLiteral("89010:30 89011:30 89012:30 89013:30 89002:30"));
            }
        }
        ASSERT_TRUE(s->lohn().commit());
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

// The kept row of a calculation after a write equals the row read anew, for
// columns of each declared type the calculation writes (a decimal with two
// places, NUMERIC, text) and for a column it does not know in the row, which
// makes it read the row again.
TEST_F(Abrechnung, GehalteneZeileWieGespeichert) {
    struct Fall {
        const char* name;
        social::Spaltenwerte werte;
    };
    const Fall faelle[] = {
        {"dezimal_zwei_stellen", {{"SVTage_KV", 30}, {"RV_Jahres_BBGEur", QStringLiteral("96600.005")}}},
        {"numeric", {{"Beitragssatz_RV", QStringLiteral("18.60")}, {"Arbeitstage_AbMonat", 31},
                     {"KrankJahr", QStringLiteral("1.5")}}},
        {"text_und_leer", {{"status", QString()}, {"MyTag", QStringLiteral("berechnet")}}},
        {"text_als_zahl", {{"Grossbuchstaben", 12}}},
        {"unbekannte_spalte", {{"Abrechnungstext", QStringLiteral("Hinweis")}, {"status", QStringLiteral("2")}}},
    };
    stamm();
    inKraft(QDate(2025, 3, 1));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const qint64 nr = abrechnung(2025, 3);
        auto zeile = lade(nr);
        ASSERT_TRUE(social::SchreibeAbrechnungsspalten(*s, zeile, f.werte).ok());
        EXPECT_EQ(zeile.toValues(), lade(nr).toValues());
    }
}

TEST_F(Abrechnung, GehalteneZeileOhneGespeicherteBleibt) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    auto zeile = lade(abrechnung(2025, 3));
    const QVariantList vorher = zeile.toValues();
    zeile.Abrechnungs_Nr = 999;
    const auto r = social::SchreibeAbrechnungsspalten(*s, zeile, {{"status", QStringLiteral("2")}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Die Abrechnung 999 wurde nicht gefunden."));
    EXPECT_FALSE(zeile.status.has_value());
    zeile.Abrechnungs_Nr = vorher.front().toLongLong();
    EXPECT_EQ(zeile.toValues(), vorher);
}

// A writer without the row: inside a run that keeps the payroll row it writes
// through that row, which then equals a new read (the step's next reads see the
// write); with the run but no kept row, and without a run, a plain UPDATE. The
// table holds the same in all three ways.
TEST_F(Abrechnung, GemerkteSpaltenWieGespeichert) {
    struct Fall {
        const char* name;
        social::Spaltenwerte werte;
        const char* tabelle;  // each written column as stored: type and value
    };
    const Fall faelle[] = {
        {"dezimal_und_numeric",
         {{"SVTage_KV", 30}, {"RV_Jahres_BBGEur", QStringLiteral("96600.005")},
          {"Beitragssatz_RV", QStringLiteral("18.60")}},
         "integer:30 real:96600.005 real:18.6"},
        {"text_als_zahl", {{"Grossbuchstaben", 12}}, "text:12"},
        {"leerer_text", {{"Grossbuchstaben", QString::fromLatin1("")}, {"MyTag", QStringLiteral("berechnet")}},
         "text: text:berechnet"},
        {"text_und_status", {{"Abrechnungstext", QStringLiteral("Hinweis")}, {"status", QStringLiteral("2")}},
         "text:Hinweis text:2"},
    };
    enum class Weg { OhneLauf, LaufOhneZeile, LaufMitZeile };
    stamm();
    inKraft(QDate(2025, 3, 1));
    // The stored row without its number, and the written columns as stored with their types.
    const auto ohneNummer = [](const db::row::datei_abrechnung& z) {
        QVariantList v = z.toValues();
        v.removeFirst();
        return v;
    };
    const auto gespeichert = [&](qint64 nr, const social::Spaltenwerte& werte) {
        QStringList r;
        for (const auto& spalte : werte)
            r << wert(QStringLiteral("SELECT typeof([%1]) || ':' || ifnull([%1], 'NULL') FROM datei_abrechnung "
                                     "WHERE Abrechnungs_Nr = ?")
                          .arg(QLatin1String(spalte.first)),
                      {nr})
                     .toString();
        return r.join(QLatin1Char(' '));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QString erwartet;
        QVariantList erwarteteZeile;
        for (Weg weg : {Weg::OhneLauf, Weg::LaufOhneZeile, Weg::LaufMitZeile}) {
            SCOPED_TRACE(static_cast<int>(weg));
            const qint64 nr = abrechnung(2025, 3);
            const QVariantList vorher = ohneNummer(lade(nr));
            if (weg == Weg::OhneLauf) {
                ASSERT_TRUE(social::SchreibeGemerkteAbrechnungsspalten(*s, nr, f.werte).ok());
                erwartet = gespeichert(nr, f.werte);
                EXPECT_EQ(erwartet, QString::fromUtf8(f.tabelle));
                erwarteteZeile = ohneNummer(lade(nr));
                EXPECT_NE(erwarteteZeile, vorher);
                continue;
            }
            ASSERT_TRUE(s->lohn().transaction());
            {
                session::Stammpuffer puffer(*s);
                puffer.neuerSchritt();
                ASSERT_TRUE(puffer.dient());
                if (weg == Weg::LaufMitZeile) {
                    ASSERT_TRUE(social::LadeAbrechnung(*s, nr).ok());
                }
                const long treffer = puffer.treffer();
                ASSERT_TRUE(social::SchreibeGemerkteAbrechnungsspalten(*s, nr, f.werte).ok());
                // Through the kept row only when there is one.
                EXPECT_EQ(puffer.treffer(), treffer + (weg == Weg::LaufMitZeile ? 1 : 0));
                // (a) the table, read anew, holds what the plain UPDATE stores
                EXPECT_EQ(gespeichert(nr, f.werte), erwartet);
                EXPECT_EQ(ohneNummer(lade(nr)), erwarteteZeile);
                // (b) the step's next read of the row equals a new read
                const auto imSchritt = social::LadeAbrechnung(*s, nr);
                ASSERT_TRUE(imSchritt.ok());
                EXPECT_EQ(imSchritt->toValues(), lade(nr).toValues());
            }
            ASSERT_TRUE(s->lohn().commit());
        }
    }
}

// Inside a run the kept payroll row takes each write through a caller's row in
// place: the step's next read of the row, served from the store, equals a new
// read of the table and the caller's row, write after write. A write the table
// refuses leaves neither the caller's row nor the kept one with its values.
TEST_F(Abrechnung, GemerkteZeileNimmtJedeSchreibungAuf) {
    const social::Spaltenwerte schreibungen[] = {
        {{"SVTage_KV", 30}, {"RV_Jahres_BBGEur", QStringLiteral("96600.005")}},
        {{"Beitragssatz_RV", QStringLiteral("18.60")}, {"MyTag", QStringLiteral("berechnet")}},
        {{"SVTage_KV", 12}, {"status", QStringLiteral("2")}},
        {{"Abrechnungstext", QStringLiteral("Hinweis")}, {"status", QStringLiteral("3")}},
        {{"Grossbuchstaben", 12}},
    };
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    ASSERT_TRUE(s->lohn().transaction());
    {
        session::Stammpuffer puffer(*s);
        puffer.neuerSchritt();
        ASSERT_TRUE(puffer.dient());
        auto geladen = social::LadeAbrechnung(*s, nr);
        ASSERT_TRUE(geladen.ok());
        db::row::datei_abrechnung zeile = *geladen;
        for (const auto& werte : schreibungen) {
            SCOPED_TRACE(social::Spaltenschluessel(werte));
            ASSERT_TRUE(social::SchreibeAbrechnungsspalten(*s, zeile, werte).ok());
            const long treffer = puffer.treffer();
            const auto imSchritt = social::LadeAbrechnung(*s, nr);
            ASSERT_TRUE(imSchritt.ok());
            EXPECT_EQ(puffer.treffer(), treffer + 1);  // the kept row, not a new read
            EXPECT_EQ(imSchritt->toValues(), lade(nr).toValues());
            EXPECT_EQ(zeile.toValues(), lade(nr).toValues());
        }
        // Alternating with a writer without the row.
        ASSERT_TRUE(social::SchreibeGemerkteAbrechnungsspalten(*s, nr, {{"SVTage_KV", 7}}).ok());
        ASSERT_TRUE(social::SchreibeAbrechnungsspalten(*s, zeile, {{"Beitragssatz_RV", QStringLiteral("9.3")}}).ok());
        {
            const auto imSchritt = social::LadeAbrechnung(*s, nr);
            ASSERT_TRUE(imSchritt.ok());
            EXPECT_EQ(imSchritt->toValues(), lade(nr).toValues());
            ASSERT_TRUE(imSchritt->SVTage_KV.has_value());
            EXPECT_EQ(imSchritt->SVTage_KV->compareTo(Decimal(7)), 0);
        }

        exec(QStringLiteral("CREATE TEMP TRIGGER abgelehnt BEFORE UPDATE OF status ON datei_abrechnung "
                            "BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END"));
        zeile = *social::LadeAbrechnung(*s, nr);
        const QVariantList vorher = zeile.toValues();
        EXPECT_FALSE(social::SchreibeAbrechnungsspalten(*s, zeile, {{"SVTage_KV", 1}, {"status", QStringLiteral("9")}}).ok());
        EXPECT_EQ(zeile.toValues(), vorher);
        ASSERT_TRUE(social::LadeAbrechnung(*s, nr).ok());  // kept again
        EXPECT_FALSE(social::SchreibeGemerkteAbrechnungsspalten(*s, nr, {{"SVTage_KV", 1}, {"status", QStringLiteral("9")}}).ok());
        const auto danach = social::LadeAbrechnung(*s, nr);
        ASSERT_TRUE(danach.ok());
        EXPECT_EQ(danach->toValues(), vorher);
        EXPECT_EQ(danach->toValues(), lade(nr).toValues());
        exec(QStringLiteral("DROP TRIGGER abgelehnt"));
    }
    ASSERT_TRUE(s->lohn().commit());
}

// Wage type and amount of the positions: the same, in the same order, as the
// full positions, an empty amount as 0.
TEST_F(Abrechnung, LohnartBetraegeWieDiePositionen) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 19020, "500.00");
    position(nr, 10000, "3200.50");
    position(nr, 10000, "12.345");
    exec(QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr) VALUES (?, 8900)"), {nr});
    const auto voll = social::LadePositionen(*s, nr);
    const auto kurz = social::LadeLohnartBetraege(*s, nr);
    ASSERT_TRUE(voll.ok());
    ASSERT_TRUE(kurz.ok());
    ASSERT_EQ(kurz->size(), 4u);
    for (std::size_t i = 0; i < kurz->size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*kurz)[i].Lohnart_Nr, (*voll)[i].Lohnart_Nr.value_or(-1));
        EXPECT_EQ((*kurz)[i].BetragEUR.toString(), social::oderNull((*voll)[i].BetragEUR).toString());
    }
    EXPECT_EQ((*kurz)[0].Lohnart_Nr, 8900);
    EXPECT_TRUE((*kurz)[0].BetragEUR.isZero());
}

// Positions inserted together are stored as inserted one after another (the
// same values and types, in the same order), over more rows than one
// statement takes; the rows of one statement share a time stamp in the
// stored format.
TEST_F(Abrechnung, ErgebnispositionenWieEinzeln) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 einzeln = abrechnung(2025, 3), zusammen = abrechnung(2025, 3);
    std::vector<social::Ergebnisposten> liste;
    for (int i = 0; i < 40; ++i)
        liste.push_back({90000 + i, QStringLiteral("Zeile %1").arg(i), dez(i % 3 == 0 ? "1" : "2.5"),
                         dez(i % 2 == 0 ? "12.345" : "-3")});
    liste.push_back({89010, QStringLiteral("SV Tage KV"), Decimal(30), Decimal(0)});
    for (const auto& p : liste)
        ASSERT_TRUE(social::FuegeErgebnispositionEin(*s, einzeln, p.lohnartNr, p.text, p.menge, p.satz).ok());
    ASSERT_TRUE(social::FuegeErgebnispositionenEin(*s, zusammen, liste).ok());
    ASSERT_TRUE(social::FuegeErgebnispositionenEin(*s, zusammen, {}).ok());

    auto zeilen = [&](qint64 nr) {
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral(
            "SELECT typeof(Lohnart_Nr) || quote(Lohnart_Nr) || typeof(Lohnart_Bezeichnung) || quote(Lohnart_Bezeichnung) "
            "|| typeof(Stunden_Tage_Stueck) || quote(Stunden_Tage_Stueck) || typeof(LohnsatzEUR) || quote(LohnsatzEUR) "
            "|| typeof(BetragEUR) || quote(BetragEUR) || typeof(Faktor) || quote(Faktor) || typeof(masseinheit), Zeit "
            "FROM datei_position WHERE Abrechnungs_Nr = ? ORDER BY rowid"));
        q.addBindValue(nr);
        EXPECT_TRUE(q.exec());
        QStringList werte, zeiten;
        while (q.next()) {
            werte << q.value(0).toString();
            zeiten << q.value(1).toString();
        }
        return std::pair{werte, zeiten};
    };
    const auto [a, zeitenA] = zeilen(einzeln);
    const auto [b, zeitenB] = zeilen(zusammen);
    ASSERT_EQ(a.size(), 41);
    EXPECT_EQ(a, b);
    // As the post rule stores them: Faktor and whole numbers as integers.
    EXPECT_EQ(a[0], QStringLiteral("integer90000text'Zeile 0'integer1real12.34real12.34integer100null"));
    EXPECT_EQ(a[1], QStringLiteral("integer90001text'Zeile 1'real2.5integer-3real-7.5integer100null"));
    EXPECT_EQ(a[40], QStringLiteral("integer89010text'SV Tage KV'integer30integer0integer0integer100null"));
    const QRegularExpression format(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    for (const QString& z : zeitenB) EXPECT_TRUE(format.match(z).hasMatch()) << z.toStdString();
    for (const QString& z : zeitenA) EXPECT_TRUE(format.match(z).hasMatch()) << z.toStdString();
    EXPECT_EQ(zeitenB.mid(0, 32), QStringList(32, zeitenB[0]));
}

// A refused row of a later statement: the failure carries the database's
// text; the caller's savepoint undoes the rows before it.
TEST_F(Abrechnung, ErgebnispositionenFehlerMitGrund) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON datei_position WHEN NEW.Lohnart_Nr = 90035 "
                        "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
    std::vector<social::Ergebnisposten> liste;
    for (int i = 0; i < 40; ++i) liste.push_back({90000 + i, QStringLiteral("Zeile"), Decimal(1), Decimal(i)});
    {
        QSqlQuery q(s->lohn());
        ASSERT_TRUE(q.exec(QStringLiteral("SAVEPOINT probe")));
    }
    const auto r = social::FuegeErgebnispositionenEin(*s, nr, liste);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().contains(QStringLiteral("kaputt"))) << r.fehler().toStdString();
    {
        QSqlQuery q(s->lohn());
        ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK TO probe")));
        ASSERT_TRUE(q.exec(QStringLiteral("RELEASE probe")));
    }
    EXPECT_EQ(positionen(nr), QString());
}

// One calculation pass as the handler runs it, up to the result lines.
class Durchgang : public SozialSession {
protected:
    social::Status rechne(qint64 nr, int svTage = 30) {
        // The handler replaces the result positions of an earlier pass.
        exec(QStringLiteral("DELETE FROM datei_position WHERE Abrechnungs_Nr = ? AND (Lohnart_Nr >= 89000)"), {nr});
        auto geladen = social::LadeAbrechnung(*s, nr);
        if (!geladen) return geladen.weiter<std::monostate>();
        abr = *geladen;
        social::LeereAbrechnungssummen(summen);
        bool ganzerMonat = false;
        if (auto st = social::SchreibeSVTage(*s, abr, svTage, ganzerMonat); !st) return st;
        if (auto st = social::SummiereAbrechnungspositionen(*s, abr, summen); !st) return st;
        return social::SchreibeAbrechnungssummen(*s, abr, summen);
    }
    QVariant resturlaub() { return wert(QStringLiteral("SELECT Resturlaub FROM datei_personal_datum")); }

    db::row::datei_abrechnung abr;
    Abrechnungssummen summen;
};

TEST_F(Durchgang, ErgebniszeilenUndAbwesenheiten) {
    stamm({{QStringLiteral("Winterumlage"), 1}}, {{QStringLiteral("WBU_AN"), QStringLiteral("0.008")},
                                                   {QStringLiteral("WBU_AG"), QStringLiteral("0.012")}});
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3, {{QStringLiteral("Freibetrag_MonatEur"), 300}});
    position(nr, 10000, "1000");
    position(nr, 8912, "0", "3");
    position(nr, 8910, "0", "2");
    ASSERT_TRUE(rechne(nr).ok()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(positionen(nr, 89000),
              QStringLiteral("89010:30 89011:30 89012:30 89013:30 89002:30 90000:1000 90001:300 90002:700 "
                             "90004:1000 90012:1000 90006:1000 90008:1000 90010:1000 90018:1000 92400:8 92402:12 "
                             "92404:12 90029:1000"));
    const auto gespeichert = lade(nr);
    EXPECT_EQ(gespeichert.Urlaub_AbMonat, dez("3"));
    EXPECT_EQ(gespeichert.Krank_AbMonat, dez("2"));
    EXPECT_EQ(gespeichert.Kurzarbeit_AbMonat, dez("0"));
    EXPECT_EQ(summen.Steuerbrutto, dez("700"));
    EXPECT_EQ(summen.UVEntgelt, dez("1000"));
    EXPECT_EQ(resturlaub().toInt(), 17);
    EXPECT_EQ(s->personal()->Resturlaub, dez("17"));
}

// The monthly tax allowance (90001) follows the wage-tax days: whole in a whole
// month whose absences left 20 social-insurance days (R 39b.5 Abs. 2 Satz 3
// LStR), 21/30 of it from an entry on the 11th (R 39b.5 Abs. 3 LStR: the
// allowance of the period worked out from the monthly one).
TEST_F(Durchgang, FreibetragNachLohnsteuertagen) {
    struct Fall {
        const char* name;
        int vonTag;
        int svTage;
        const char* zeile;
    };
    const Fall faelle[] = {
        {"ganzer_monat_mit_krankengeld", 1, 20, "89002:30 90000:1000 90001:300 90002:700"},
        {"eintritt_am_elften", 11, 16, "89002:21 90000:1000 90001:210 90002:790"},
    };
    stamm();
    inKraft(QDate(2025, 3, 1));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const qint64 nr = abrechnung(2025, 3, {{QStringLiteral("Freibetrag_MonatEur"), 300},
                                               {QStringLiteral("Abrechnungs_Zeitraum_Von"),
                                                QDate(2025, 3, f.vonTag).toString(Qt::ISODate)}});
        position(nr, 10000, "1000");
        ASSERT_TRUE(rechne(nr, f.svTage).ok()) << dialogs.letzteMeldung().toStdString();
        EXPECT_TRUE(positionen(nr, 89002).contains(QLatin1String(f.zeile))) << positionen(nr, 89002).toStdString();
    }
}

// The remaining leave is lowered once per payroll, not once per pass.
TEST_F(Durchgang, ResturlaubEinmalJeAbrechnung) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 10000, "1000");
    position(nr, 8912, "0", "3");
    ASSERT_TRUE(rechne(nr).ok());
    EXPECT_EQ(resturlaub().toInt(), 17);
    // The second pass of a garnished payroll, on the row as the first left it.
    ASSERT_TRUE(social::SchreibeAbrechnungssummen(*s, abr, summen).ok());
    EXPECT_EQ(resturlaub().toInt(), 17);
    // Calculated again with the same holidays, and after a change to 2 days.
    ASSERT_TRUE(rechne(nr).ok());
    EXPECT_EQ(resturlaub().toInt(), 17);
    exec(QStringLiteral("UPDATE datei_position SET Stunden_Tage_Stueck = 2 WHERE Lohnart_Nr = 8912"));
    ASSERT_TRUE(rechne(nr).ok());
    EXPECT_EQ(resturlaub().toInt(), 18);
    // A second payroll takes its own days off.
    const qint64 april = abrechnung(2025, 4);
    position(april, 8912, "0", "5");
    ASSERT_TRUE(rechne(april).ok());
    EXPECT_EQ(resturlaub().toInt(), 13);
}

// The remaining leave is written only when it changes; an equal value is
// left as stored (the write would store it alike), a missing one becomes 0.
TEST_F(Durchgang, ResturlaubNurGeschriebenWennGeaendert) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 10000, "1000");
    exec(QStringLiteral("CREATE TABLE geschrieben (n)"));
    exec(QStringLiteral("CREATE TRIGGER zaehle AFTER UPDATE ON datei_personal_datum BEGIN "
                        "INSERT INTO geschrieben VALUES (1); END"));
    const auto stand = [&] {
        return wert(QStringLiteral("SELECT typeof(Resturlaub) || ':' || quote(Resturlaub) || ' ' || "
                                   "(SELECT COUNT(*) FROM geschrieben) FROM datei_personal_datum"))
            .toString();
    };
    struct Fall {
        const char* vorher;  // SQL value stored before the pass
        const char* urlaub;  // days of leave in the month, or nullptr
        const char* danach;  // type:value and the count of writes
    };
    const Fall faelle[] = {
        {"20", nullptr, "integer:20 0"},
        {"20.5", nullptr, "real:20.5 0"},
        {"NULL", nullptr, "integer:0 1"},
        {"20", "3", "integer:17 1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.vorher) + (f.urlaub ? std::string(" ") + f.urlaub : std::string()));
        exec(QStringLiteral("DELETE FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 8912"), {nr});
        if (f.urlaub) position(nr, 8912, "0", f.urlaub);
        exec(QStringLiteral("UPDATE datei_personal_datum SET Resturlaub = %1").arg(QLatin1String(f.vorher)));
        exec(QStringLiteral("DELETE FROM geschrieben"));
        // The pass starts from the stored row, as after the navigation.
        s->GeheZuMandantPersonal(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        exec(QStringLiteral("UPDATE datei_abrechnung SET Urlaub_AbMonat = NULL WHERE Abrechnungs_Nr = ?"), {nr});
        ASSERT_TRUE(rechne(nr).ok()) << dialogs.letzteMeldung().toStdString();
        EXPECT_EQ(stand(), QString::fromLatin1(f.danach));
    }
}

// A failure is reported and leaves nothing half written.
TEST_F(Durchgang, SchreibeAbrechnungssummenFehlerGemeldet) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 10000, "1000");
    position(nr, 8912, "0", "3");
    exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON datei_position WHEN NEW.Lohnart_Nr = 90008 "
                        "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
    const auto r = rechne(nr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Ergebnis konnte nicht in die Datenbank geschrieben werden"));
    EXPECT_EQ(dialogs.letzteMeldung(), r.fehler());
    EXPECT_EQ(positionen(nr, 90000), QString());
    EXPECT_EQ(resturlaub().toInt(), 20);
    EXPECT_FALSE(lade(nr).Urlaub_AbMonat.has_value());
    EXPECT_EQ(s->personal()->Resturlaub, dez("20"));
}

TEST_F(Durchgang, WinterumlageOhneSaetzeAbgelehnt) {
    stamm({{QStringLiteral("Winterumlage"), 1}}, {{QStringLiteral("WBU_AN"), 0}, {QStringLiteral("WBU_AG"), 0}});
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 10000, "1000");
    const auto r = rechne(nr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Für den Abrechnungsmonat 3.2025 ist kein Beitragssatz der "
                                         "Winterbeschäftigungs-Umlage für den Arbeitnehmer hinterlegt. Die "
                                         "Berechnung wird abgebrochen."));
    EXPECT_EQ(positionen(nr, 90000), QString());
}

TEST_F(Durchgang, OhnePersonalstammAbgelehnt) {
    stamm();
    const qint64 nr = abrechnung(2025, 3);
    const auto r = rechne(nr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Kann die SV- und LSt-Tage nicht eingetragen"));
}

TEST_F(Durchgang, KeinZidoImFehlmonat) {
    stamm();
    inKraft(QDate(2025, 3, 1));
    const qint64 nr = abrechnung(2025, 3);
    position(nr, 30000, "100");
    auto r = social::KeinZidoImFehlmonat(*s, nr, true);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(*r);
    position(nr, 15000, "100");
    r = social::KeinZidoImFehlmonat(*s, nr, true);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
}

class Jahreswerte : public SozialSession {
protected:
    void SetUp() override {
        SozialSession::SetUp();
        stamm();
        const qint64 jan = abrechnung(2025, 1);
        position(jan, 90000, "3000.10");
        position(jan, 90022, "250");
        position(jan, 91000, "3000.10");
        position(jan, 89010, "0", "30");
        const qint64 feb = abrechnung(2025, 2, {{QStringLiteral("PGS"), QStringLiteral("109")}});
        position(feb, 90000, "538.20");
        position(feb, 91000, "538.20");
        position(feb, 89010, "0", "30");
        const qint64 mrz = abrechnung(2025, 3);
        position(mrz, 90000, "999");
        const qint64 dez24 = abrechnung(2024, 12);
        position(dez24, 90000, "2000");
        position(dez24, 89000, "0", "30");
        // A replaced payroll and its cancellation add up to nothing.
        const qint64 alt = abrechnung(2024, 11, {{QStringLiteral("AbTyp"), QStringLiteral("alt")}});
        position(alt, 90000, "1500");
        const qint64 storno = abrechnung(2024, 11, {{QStringLiteral("AbTyp"), QStringLiteral("Storno")}});
        position(storno, 90000, "-1500", "-1");
        const qint64 neu = abrechnung(2024, 11, {{QStringLiteral("AbTyp"), QStringLiteral("1. Abrechnung")}});
        position(neu, 90000, "1600");
        dezemberNr = dez24;
    }
    qint64 dezemberNr = 0;
};

TEST_F(Jahreswerte, JahrBisZumVormonat) {
    social::Jahressummen j;
    social::SVTageSummen t;
    ASSERT_TRUE(social::LadeJahressummen(*s, 1, 7, 2025, 3, j, t).ok());
    EXPECT_EQ(j.Gesamtbrutto, dez("3538.30"));
    EXPECT_EQ(j.Einmalzahlungen, dez("250"));
    EXPECT_EQ(j.KVBeitragspflichtigAN, dez("3000.10"));  // without the mini-job payroll
    EXPECT_EQ(t.TageKV, 30);

    // January: no earlier months.
    ASSERT_TRUE(social::LadeJahressummen(*s, 1, 7, 2025, 1, j, t).ok());
    EXPECT_EQ(j, social::Jahressummen{});
    EXPECT_EQ(t, social::SVTageSummen{});
}

TEST_F(Jahreswerte, Vorjahr) {
    social::Vorjahressummen v;
    social::SVTageSummen t;
    ASSERT_TRUE(social::LadeVorjahressummen(*s, 1, 7, 2025, v, t).ok());
    EXPECT_EQ(v.Gesamtbrutto, dez("3600"));
    EXPECT_EQ(t.TageKV, 30);
    EXPECT_EQ(t.TageRVBV, 30);
}

TEST_F(Jahreswerte, AbfragedateiFehlt) {
    ASSERT_TRUE(QFile::remove(installation.queryFolder() + QStringLiteral("/SQL_Datei_Jahressummen_Tage.TXT")));
    social::Jahressummen j;
    social::SVTageSummen t;
    const auto r = social::LadeJahressummen(*s, 1, 7, 2025, 3, j, t);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().endsWith(QStringLiteral("SQL_Datei_Jahressummen_Tage.TXT wurde nicht gefunden")))
        << r.fehler().toStdString();
}

// A replaced query file: one of several statements gives the same sums as the
// delivered one; one without a column the sums need is refused with its name.
TEST_F(Jahreswerte, ErsetzteAbfragedatei) {
    const QString pfad = installation.queryFolder() + QStringLiteral("/SQL_Datei_Jahressummen_Systemlohnarten.TXT");
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    auto schreibe = [&](const QString& inhalt) {
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(inhalt.toUtf8());
    };
    social::Jahressummen j;
    social::SVTageSummen t;
    schreibe(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS jahr_hilfe (x);\n") + text);
    ASSERT_TRUE(social::LadeJahressummen(*s, 1, 7, 2025, 3, j, t).ok());
    EXPECT_EQ(j.Gesamtbrutto, dez("3538.30"));
    EXPECT_EQ(j.KVBeitragspflichtigAN, dez("3000.10"));
    EXPECT_EQ(t.TageKV, 30);

    schreibe(QString(text).replace(QStringLiteral("a.PGS AS PGS"), QStringLiteral("a.PGS AS Gruppe")));
    const auto r = social::LadeJahressummen(*s, 1, 7, 2025, 3, j, t);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().contains(QStringLiteral("Lohnart_Nr, SummeBetrag, PGS"))) << r.fehler().toStdString();
}

TEST_F(Jahreswerte, AbrechnungsNummerVorjahr) {
    auto r = social::HoleAbrechnungsNrVorjahr(*s, 1, 7, 2024);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_EQ(*r, dezemberNr);
    r = social::HoleAbrechnungsNrVorjahr(*s, 1, 7, 2023);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 0);
}

}  // namespace
}  // namespace sozialtest

// Exit of an employee, the delete of an employee and the validity delete guard.
#include <gtest/gtest.h>

#include "masterdata/austritt.h"
#include "masterdata/gueltigkeit.h"
#include "masterdata/personal_loeschen.h"
#include "masterdata/personalliste.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

class Austritt : public personaltest::PersonalTest {
protected:
    int zeilen(const QString& wo, const QVariantList& werte = {}) {
        return anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE ") + wo, werte);
    }
    void ereignis(const QString& personal, const QString& grund, const QString& status = QStringLiteral("offen")) {
        exec(QStringLiteral("INSERT INTO Datei_Ereigniss (Mandanten_Nr, Personal_Nr, Was_A, Was_B, Status, Monat, "
                            "Jahr) VALUES ('1', ?, 'Meldung SV', ?, ?, '1', '2025')"),
             {personal, grund, status});
    }
};

TEST_F(Austritt, MitAbmeldung) {
    const auto k = neuerArbeitnehmer(7);
    const auto r = TrageAustrittEin(*s, k, QDate(2025, 3, 15));
    ASSERT_TRUE(r.gespeichert) << r.fehler.toStdString();
    EXPECT_TRUE(r.ereignisseGeschrieben);
    const auto z = LadeGueltigkeit(s->lohn(), k);
    EXPECT_TRUE(z->flag(QStringLiteral("ausgetreten")));
    EXPECT_EQ(z->datum(QStringLiteral("Austritt")), QDate(2025, 3, 15));
    EXPECT_EQ(zeilen(QStringLiteral("Was_A = 'Personalstamm geändert' AND Was_B = 'Austritt' AND Status = 'erledigt' "
                                    "AND Datum = '15.03.2025'")),
              1);
    // The deregistration at the end of employment carries 30.
    EXPECT_EQ(zeilen(QStringLiteral("Was_A = 'Meldung SV' AND Was_B = '30' AND Status = 'offen' AND Monat = '3' AND "
                                    "Jahr = '2025' AND ZumDatum = '31.3.2025' AND Datum = '14.03.2025'")),
              1);
}

// The ELStAM deregistration date preset: the exit unless it lies before the entry or is missing.
TEST(Abmeldedatum, VorgabeAusEintrittUndAustritt) {
    const QDate heute(2025, 6, 10);
    struct Fall {
        const char* name;
        std::optional<QDate> eintritt, austritt;
        QDate erwartet;
    };
    const Fall faelle[] = {
        {"austritt_nach_eintritt", QDate(2024, 1, 1), QDate(2025, 3, 31), QDate(2025, 3, 31)},
        {"austritt_gleich_eintritt", QDate(2025, 3, 1), QDate(2025, 3, 1), QDate(2025, 3, 1)},
        {"austritt_vor_eintritt", QDate(2025, 3, 1), QDate(2024, 12, 31), heute},
        {"ohne_austritt", QDate(2025, 3, 1), std::nullopt, heute},
        {"ungueltiger_austritt", QDate(2025, 3, 1), QDate(), heute},
        {"ohne_eintritt", std::nullopt, QDate(2025, 3, 31), QDate(2025, 3, 31)},
        {"ohne_beide", std::nullopt, std::nullopt, heute},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(AbmeldedatumVorgabe(f.eintritt, f.austritt, heute), f.erwartet);
    }
}

TEST_F(Austritt, DezemberWandeltJahresmeldung) {
    const auto k = neuerArbeitnehmer(7);
    ereignis(QStringLiteral("7"), QStringLiteral("50"));
    const auto r = TrageAustrittEin(*s, k, QDate(2025, 12, 31));
    ASSERT_TRUE(r.gespeichert);
    EXPECT_TRUE(r.jahresmeldungUmgewandelt);
    EXPECT_EQ(zeilen(QStringLiteral("Was_B = '30' AND Monat = '12' AND ZumDatum = '31.12.2025'")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("Was_B = '50'")), 0);
    EXPECT_EQ(zeilen(QStringLiteral("Was_B = 'Austritt'")), 0);
}

TEST_F(Austritt, OffeneAbmeldungSchreibtNichts) {
    const auto k = neuerArbeitnehmer(7);
    ereignis(QStringLiteral("7"), QStringLiteral("30"));
    const int vorher = zeilen(QStringLiteral("1"));
    const auto r = TrageAustrittEin(*s, k, QDate(2025, 6, 30));
    ASSERT_TRUE(r.gespeichert);
    EXPECT_FALSE(r.ereignisseGeschrieben);
    EXPECT_EQ(zeilen(QStringLiteral("1")), vorher);
    EXPECT_EQ(LadeGueltigkeit(s->lohn(), k)->datum(QStringLiteral("Austritt")), QDate(2025, 6, 30));
}

TEST_F(Austritt, AbmeldungEinesAnderenZaehltNicht) {
    const auto k = neuerArbeitnehmer(7);
    ereignis(QStringLiteral("8"), QStringLiteral("30"));
    EXPECT_TRUE(TrageAustrittEin(*s, k, QDate(2025, 6, 30)).ereignisseGeschrieben);
}

TEST_F(Austritt, OhneAbmeldungNurDieMarke) {
    const auto k = neuerArbeitnehmer(7);
    const int vorher = zeilen(QStringLiteral("1"));
    ASSERT_TRUE(TrageAustrittEin(*s, k, std::nullopt).gespeichert);
    const auto z = LadeGueltigkeit(s->lohn(), k);
    EXPECT_TRUE(z->flag(QStringLiteral("ausgetreten")));
    EXPECT_EQ(z->datum(QStringLiteral("Austritt")), QDate(1900, 1, 1));
    EXPECT_EQ(zeilen(QStringLiteral("1")), vorher);
}

TEST_F(Austritt, VerweigertesSpeichernNimmtEreignisseZurueck) {
    const auto k = neuerArbeitnehmer(7);
    exec(QStringLiteral("UPDATE datei_personal_datum SET job620 = 1, Geringverdiener = 1"));
    const int vorher = zeilen(QStringLiteral("1"));
    const auto r = TrageAustrittEin(*s, k, QDate(2025, 3, 15));
    EXPECT_FALSE(r.gespeichert);
    EXPECT_EQ(zeilen(QStringLiteral("1")), vorher);
}

class Loeschen : public personaltest::PersonalTest {
protected:
    void abrechnung(qint64 nr, qint64 personal) {
        exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                            "Abrechnungs_Jahr, Abrechnungs_Monat) VALUES (?, 1, ?, 2025, 1)"),
             {nr, personal});
        exec(QStringLiteral("INSERT INTO Datei_Position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (?, 10000, 1)"),
             {nr});
    }
    int rest(qint64 personal) {
        int n = 0;
        for (const char* t : {"datei_personal", "datei_personal_datum", "datei_abrechnung", "Datei_Personal_Lohnart",
                              "datei_elstam"})
            n += anzahl(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Personal_Nr = ?").arg(QLatin1String(t)), {personal});
        n += anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Personal_Nr = ?"), {QString::number(personal)});
        return n;
    }
};

TEST_F(Loeschen, AllesDesArbeitnehmers) {
    neuerArbeitnehmer(7, 101, QStringLiteral("1"));
    neuerArbeitnehmer(8);
    abrechnung(100, 7);
    abrechnung(101, 8);
    dialogs.queueButton(core::Button::Ok);
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(LoescheArbeitnehmer(*s, 1, 7));
    EXPECT_EQ(rest(7), 0);
    EXPECT_GT(rest(8), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Position")), 1);
    EXPECT_EQ(dialogs.shown().at(1).text,
              QStringLiteral("Jetzt wirklich Jansen löschen ?\n\r\n\rEs gibt keine Möglichkeit das Rückgängig zu machen."));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Lösche Abrechnungspositionen...")));
    EXPECT_EQ(log.lines().last(), QStringLiteral("Lösche Personalstamm..."));
}

TEST_F(Loeschen, AblehnungUndNurLesen) {
    neuerArbeitnehmer(7);
    const int vorher = rest(7);
    dialogs.queueButton(core::Button::Cancel);
    EXPECT_FALSE(LoescheArbeitnehmer(*s, 1, 7));
    dialogs.queueButton(core::Button::Ok);
    dialogs.queueButton(core::Button::No);
    EXPECT_FALSE(LoescheArbeitnehmer(*s, 1, 7));
    s->laufzeit.NurLesezugriff = true;
    EXPECT_FALSE(LoescheArbeitnehmer(*s, 1, 7, {.mitRueckfrage = false}));
    EXPECT_EQ(rest(7), vorher);
}

TEST_F(Loeschen, FehlenderSchrittNimmtAllesZurueck) {
    neuerArbeitnehmer(7);
    abrechnung(100, 7);
    loescheAbfrage(QStringLiteral("SQL_DAZ.TXT"));
    const int vorher = rest(7);
    EXPECT_FALSE(LoescheArbeitnehmer(*s, 1, 7, {.mitRueckfrage = false}));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("SQL_DAZ.TXT fehlerhaft"));
    EXPECT_EQ(rest(7), vorher);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Position")), 1);
}

TEST_F(Loeschen, GueltigkeitNurMitWaechter) {
    const auto erste = neuerArbeitnehmer(7);
    EXPECT_FALSE(LoescheGueltigkeit(*s, erste));
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Es ist nur eine Gültigkeit vorhanden. Diese kann nicht gelöscht werden."));
    const GueltigkeitsSchluessel zweite = sonstigeGueltigkeit(7, QDate(2025, 5, 1));
    // A payroll of May lies in the new validity's month.
    exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, "
                        "Abrechnungs_Monat) VALUES (1, 1, 7, 2025, 5)"));
    EXPECT_FALSE(LoescheGueltigkeit(*s, zweite));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es liegt schon eine Abrechnung mit diesem Gültigkeitszeitraum "
                                                      "vor. Somit kann nicht gelöscht werden."));
    exec(QStringLiteral("DELETE FROM datei_abrechnung"));
    loescheAbfrage(QStringLiteral("SQL_Check_AbrechnungenVorhanden.TXT"));
    dialogs.clear();
    EXPECT_FALSE(LoescheGueltigkeit(*s, zweite));
    EXPECT_EQ(dialogs.shown().size(), 2u);
    schreibeAbfrage(QStringLiteral("SQL_Check_AbrechnungenVorhanden.TXT"),
                    QByteArray("SELECT 1 FROM datei_abrechnung WHERE Mandanten_Nr = :ParameterMandant AND "
                               "AbrechnungsKey = :ParameterAbrechnungsKey"));
    EXPECT_TRUE(LoescheGueltigkeit(*s, zweite));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal_datum")), 1);
}

}  // namespace

namespace {

TEST_F(Loeschen, UnterdrueckungAllerAufheben) {
    EXPECT_EQ(HebeUnterdrueckungAuf(s->lohn(), 1), 0);  // an empty list: nothing
    neuerArbeitnehmer(7);
    neuerArbeitnehmer(8);
    ASSERT_TRUE(SchalteUnterdrueckung(s->lohn(), 1, 7));
    ASSERT_TRUE(SchalteUnterdrueckung(s->lohn(), 1, 8));
    EXPECT_FALSE(SchalteUnterdrueckung(s->lohn(), 1, 99));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal WHERE unterdrueckt = 1")), 2);
    EXPECT_EQ(HebeUnterdrueckungAuf(s->lohn(), 1), 2);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal WHERE unterdrueckt = 1")), 0);
}

}  // namespace

namespace {

// The stored flag in the forms the lists meet; only a set flag turns the row red.
TEST(PersonallisteFarbe, NurGesetzteUnterdrueckungIstRot) {
    const struct {
        QVariant wert;
        bool rot;
    } faelle[] = {{1, true},           {QStringLiteral("1"), true},    {QStringLiteral("true"), true},
                  {QStringLiteral("True"), true}, {0, false},      {QStringLiteral("false"), false},
                  {QVariant(), false}, {QStringLiteral(""), false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert.toString().toStdString());
        EXPECT_EQ(masterdata::ZeileRot(f.wert), f.rot);
    }
}

}  // namespace

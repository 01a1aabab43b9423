// The accounting export fibu_export.csv: its lines, the quoting, the code
// page, the balance of the bookings and the refusals.
#include <gtest/gtest.h>

#include <QFile>

#include "payments/fibuexport.h"
#include "sozialsession.h"

namespace {

using core::Button;
using core::Decimal;
using namespace payments;

Buchung buchung(const char* umsatz, char seite, const char* gegen, const char* konto, const char* kost, const char* text,
                int monat = 3, int jahr = 2025) {
    return {Decimal::of(umsatz), QLatin1Char(seite), QString::fromLatin1(gegen), QString::fromLatin1(konto),
            QString::fromLatin1(kost), QString::fromUtf8(text), monat, jahr};
}

TEST(FibuZeilen, SollHabenGetrenntUndAngehaengt) {
    const QList<Buchung> b{buchung("1200", 'S', "1755", "4120", "100", "Gehalt"),
                           buchung("80.5", 'H', "1741", "4130", "", "Lohnsteuer"),
                           buchung("10", 'S', "1755", "4120", "100", "Gehalt", 2, 2025)};
    FibuOptionen o{2025, 3, {}, true, false};
    EXPECT_EQ(FibuZeilen(b, o, QString()),
              (QStringList{"Umsatz;Soll/Haben;Gegenkonto;Belegfeld1;Datum;Konto;KOST1;Text",
                           "1200,00;S;1755;202503;31.3.2025;4120;100;Gehalt",
                           "80,50;H;1741;202503;31.3.2025;4130;;Lohnsteuer",
                           "10,00;S;1755;202502;28.2.2025;4120;100;Gehalt"}));
    o.sollHabenGetrennt = false;
    o.firmenanschrift = true;
    EXPECT_EQ(FibuZeilen(b, o, QStringLiteral("Bau GmbH Nord")),
              (QStringList{"Bau GmbH Nord - Buchungssätze Zido", "", "Umsatz;Gegenkonto;Belegfeld 1;Datum;Konto;KOST 1;Text",
                           "1200,00S;1755;202503;31.3.2025;4120;100;Gehalt",
                           "80,50H;1741;202503;31.3.2025;4130;;Lohnsteuer",
                           "10,00S;1755;202502;28.2.2025;4120;100;Gehalt"}));
}

TEST(FibuZeilen, TexteNachRfc4180) {
    struct Fall {
        const char* ein;
        const char* aus;
    };
    const Fall faelle[] = {
        {"Gehalt", "Gehalt"},
        {"Zulage; Nacht", "\"Zulage; Nacht\""},
        {"Sagt \"Hallo\"", "\"Sagt \"\"Hallo\"\"\""},
        {"zwei\r\nZeilen", "\"zwei\r\nZeilen\""},
        {"", ""},
    };
    for (const Fall& f : faelle) EXPECT_EQ(CsvFeld(QString::fromLatin1(f.ein)), QString::fromLatin1(f.aus)) << f.ein;
    const QList<Buchung> b{buchung("1", 'S', "1", "2", "K;1", "A \"B\"")};
    EXPECT_EQ(FibuZeilen(b, {2025, 3, {}, true, false}, QString()).back(),
              QStringLiteral("1,00;S;1;202503;31.3.2025;2;\"K;1\";\"A \"\"B\"\"\""));
}

TEST(FibuZeilen, Windows1252) {
    EXPECT_EQ(Windows1252(QStringLiteral("Überstunden 25 € – Maß")),
              QByteArray("\xDC" "berstunden 25 \x80 \x96 Ma\xDF"));
    // Outside the code page: the base letter of an accented one, else "?".
    EXPECT_EQ(Windows1252(QStringLiteral("Čapek Łódź 日")), QByteArray("Capek ?\xF3" "dz ?"));
}

TEST(FibuSalden, JedeBuchungSollGleichHaben) {
    const QList<Buchung> b{buchung("1200", 'S', "1755", "4120", "100", "Gehalt"),
                           buchung("80.5", 'H', "1741", "4130", "", "Lohnsteuer")};
    const FibuSalden s = SummiereBuchungen(b);
    EXPECT_EQ(s.soll, 128050);
    EXPECT_EQ(s.haben, 128050);
}

class FibuExportTest : public sozialtest::SozialSession {
protected:
    void SetUp() override {
        SozialSession::SetUp();
        stamm({{"kstelle", "100"}}, {{"Firmen_Name2", "Nord"}});
        inKraft(QDate(2025, 3, 1));
        lohnart(2000, "Gehalt", "S", 4120, 1755);
        lohnart(2100, "Zulage; Nacht", "", 4125, 1755);
        lohnart(2200, "Abzug \"Kantine\"", "S", 4120, 1755);
        lohnart(99500, "Auszahlung", "", std::nullopt, std::nullopt);
        s->zeitraum.von = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    }
    void lohnart(int nr, const char* text, const char* seite, std::optional<int> konto, std::optional<int> gegen) {
        exec(QStringLiteral("DELETE FROM datei_lohnart WHERE Lohnart_Nr = ?"), {nr});
        einfuegen("datei_lohnart", {{"Lohnart_Nr", nr},
                                    {"Lohnart_Bezeichnung", QString::fromUtf8(text)},
                                    {"FiBu_Soll_Haben", QString::fromLatin1(seite)},
                                    {"FiBu_Konto", konto ? QVariant(*konto) : QVariant()},
                                    {"FiBu_Gegenkonto", gegen ? QVariant(*gegen) : QVariant()}});
    }
    qint64 lohn(const char* tag = "berechnet", int monat = 3) {
        return abrechnung(2025, monat, {{"AbrechnungsKey", "AK7"}, {"MyTag", QString::fromLatin1(tag)}});
    }
    QByteArray datei() {
        QFile f(installation.programFolder() + QStringLiteral("/fibu_export.csv"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FibuExportTest, MonatZeileFuerZeileUndAusgeglichen) {
    const qint64 a = lohn();
    position(a, 2000, "1000");
    position(a, 2000, "200");
    position(a, 2100, "55.5");
    position(a, 2200, "-30");
    position(a, 99500, "900");
    position(lohn("berechnet", 4), 2000, "999");  // another month
    const auto buchungen = LeseBuchungen(*s, {2025, 3, {}, true, false});
    ASSERT_TRUE(buchungen) << buchungen.fehler().toStdString();
    ASSERT_EQ(buchungen->size(), 3);
    const FibuSalden salden = SummiereBuchungen(*buchungen);
    EXPECT_EQ(salden.soll, salden.haben);
    EXPECT_EQ(salden.soll, 120000 + 5550 + 3000);

    const auto r = FibuExport(*s, {2025, 3, QStringLiteral("Alle Kostenstellen"), true, true});
    ASSERT_TRUE(r) << r.fehler().toStdString();
    EXPECT_EQ(*r, installation.programFolder() + QStringLiteral("/fibu_export.csv"));
    const QByteArray erwartet =
        "Bau GmbH Nord - Buchungss\xE4tze Zido\r\n"
        "\r\n"
        "Umsatz;Soll/Haben;Gegenkonto;Belegfeld1;Datum;Konto;KOST1;Text\r\n"
        "55,50;H;1755;202503;31.3.2025;4125;100;\"Zulage; Nacht\"\r\n"
        "1200,00;S;1755;202503;31.3.2025;4120;100;Gehalt\r\n"
        "30,00;H;1755;202503;31.3.2025;4120;100;\"Abzug \"\"Kantine\"\"\"\r\n";
    EXPECT_EQ(datei(), erwartet);
}

TEST_F(FibuExportTest, EineKostenstelle) {
    position(lohn(), 2000, "1000");
    auto r = LeseBuchungen(*s, {2025, 3, QStringLiteral("200"), false, false});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isEmpty());
    r = LeseBuchungen(*s, {2025, 3, QStringLiteral("100"), false, false});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 1);
}

TEST_F(FibuExportTest, NichtBerechneteAbrechnungVerhindertDenExport) {
    position(lohn(), 2000, "1000");
    position(lohn(""), 2000, "500");
    const auto r = FibuExport(*s, {2025, 3, {}, false, false});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Die FiBu Daten für 3.2025 werden nicht exportiert: nicht alle Abrechnungen des "
                                         "Monats sind berechnet (Personalnummer 7)."));
    EXPECT_EQ(dialogs.letzteMeldung(), r.fehler());
    EXPECT_TRUE(datei().isEmpty());
}

TEST_F(FibuExportTest, KontoOhneGegenkontoWirdAbgelehnt) {
    lohnart(2300, "Prämie", "S", 4126, std::nullopt);
    const qint64 a = lohn();
    position(a, 2000, "1000");
    position(a, 2300, "100");
    const auto r = FibuExport(*s, {2025, 3, {}, false, false});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Die FiBu Daten werden nicht exportiert. Diese Lohnarten haben ein FiBu Konto, "
                                         "aber kein Gegenkonto:\n2300 Prämie"));
    EXPECT_TRUE(datei().isEmpty());
}

TEST_F(FibuExportTest, OhneBuchungKeineDateiUndVorhandeneNurNachRueckfrage) {
    auto r = FibuExport(*s, {2025, 3, {}, false, false});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_TRUE(datei().isEmpty());
    position(lohn(), 2000, "1000");
    {
        QFile f(installation.programFolder() + QStringLiteral("/fibu_export.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    dialogs.queueButton(Button::No);
    r = FibuExport(*s, {2025, 3, {}, false, false});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_EQ(datei(), QByteArray("alt"));
    dialogs.queueButton(Button::Yes);
    r = FibuExport(*s, {2025, 3, {}, false, false});
    ASSERT_TRUE(r);
    EXPECT_EQ(datei(), QByteArray("Umsatz;Gegenkonto;Belegfeld 1;Datum;Konto;KOST 1;Text\r\n"
                                  "1000,00S;1755;202503;31.3.2025;4120;100;Gehalt\r\n"));
}

}  // namespace

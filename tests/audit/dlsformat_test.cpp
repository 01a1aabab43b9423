// The small pieces of the DLS files: payment date, codes, number and text fields.
#include <gtest/gtest.h>

#include "audit/dlsdateien.h"
#include "audit/dlsformat.h"
#include "audit/ui/tformdatumsqlmanager.h"

namespace {

struct Zahltag {
    const char* name;
    int jahr, monat;
    const char* zahlungsmonat;
    const char* tag;
    const char* erwartet;
};
constexpr Zahltag zahltage[] = {
    {"im_monat_15", 2024, 3, "Abrechnungsmonat", "15.", "15.03.2024"},
    {"folgemonat_30_februar_2023", 2023, 1, "Folgemonat", "30.", "28.02.2023"},
    {"folgemonat_30_februar_schaltjahr", 2024, 1, "Folgemonat", "30.", "29.02.2024"},
    {"leer_april", 2024, 4, "", "", "30.04.2024"},
    {"leer_mai", 2024, 5, "", "", "31.05.2024"},
    {"letzter_februar_schaltjahr", 2024, 1, "Folgemonat", "letzter", "29.02.2024"},
    {"letzter_februar", 2025, 1, "Folgemonat", "letzter", "28.02.2025"},
    {"letzter_april", 2025, 3, "Folgemonat", "letzter", "30.04.2025"},
    {"dezember_ins_neue_jahr", 2024, 12, "Folgemonat", "15.", "15.01.2025"},
    {"31_im_juni", 2025, 6, "Abrechnungsmonat", "31.", "30.06.2025"},
    // The Gregorian rule: 2000 is a leap year, 2100 is not.
    {"februar_2000", 2000, 1, "Folgemonat", "letzter", "29.02.2000"},
    {"februar_2100", 2100, 1, "Folgemonat", "29.", "28.02.2100"},
};

TEST(DlsFormat, ZahltagText) {
    for (const Zahltag& f : zahltage) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(audit::ZahltagText(f.jahr, f.monat, QString::fromUtf8(f.zahlungsmonat), QString::fromUtf8(f.tag)),
                  QString::fromLatin1(f.erwartet));
    }
}

TEST(DlsFormat, AnmeldezeitraumCode) {
    EXPECT_EQ(audit::AnmeldezeitraumCode(5, QStringLiteral("Monat")), QStringLiteral("05"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(12, QString()), QStringLiteral("12"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(3, QStringLiteral("Quartal")), QStringLiteral("41"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(5, QStringLiteral("Quartal")), QStringLiteral("42"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(9, QStringLiteral("Quartal")), QStringLiteral("43"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(10, QStringLiteral("Quartal")), QStringLiteral("44"));
    EXPECT_EQ(audit::AnmeldezeitraumCode(7, QStringLiteral("Jahr")), QStringLiteral("19"));
}

TEST(DlsFormat, KirchensteuerCodes) {
    EXPECT_EQ(audit::ChurchCodeByIndex(0), QStringLiteral("--"));
    EXPECT_EQ(audit::ChurchCodeByIndex(2), QStringLiteral("rk"));
    EXPECT_EQ(audit::ChurchCodeByIndex(7), QStringLiteral("is"));
    EXPECT_EQ(audit::ChurchCodeByIndex(9), QStringLiteral("is"));
    EXPECT_EQ(audit::ChurchCodeByIndex(19), QStringLiteral("ih"));
    EXPECT_EQ(audit::ChurchCodeByIndex(20), QString());
    EXPECT_EQ(audit::ChurchCodeByIndex(25), QString());
    EXPECT_EQ(audit::ChurchCodeByIndex(-1), QString());
}

struct Behandlung {
    int lohnart;
    const char* code;
    const char* satz;
};
constexpr Behandlung behandlungen[] = {
    {1000, "0", ""},   {10050, "2", ""},  {10150, "4", "2"}, {15150, "4", "2"},  {17500, "0", ""},
    {19010, "3", ""},  {24900, "6", ""},  {24899, "2", ""},  {41525, "4", "25"}, {40015, "4", "15"},
    {55020, "4", "20"}, {50030, "4", "30"}, {90002, "0", ""},  {90031, "0", ""},   {99500, "0", ""},
};

TEST(DlsFormat, Steuerbehandlung) {
    for (const Behandlung& b : behandlungen) {
        SCOPED_TRACE(b.lohnart);
        const auto [code, satz] = audit::Steuerbehandlung(b.lohnart);
        EXPECT_EQ(code, QLatin1String(b.code));
        EXPECT_EQ(satz, QLatin1String(b.satz));
    }
}

TEST(DlsFormat, ZahlenUndTexte) {
    EXPECT_EQ(audit::DlsZahl(core::Decimal::of("0.50")), QStringLiteral("0,5"));
    EXPECT_EQ(audit::DlsZahl(core::Decimal::of("1.00")), QStringLiteral("1"));
    EXPECT_EQ(audit::DlsZahl(core::Decimal::of("-12.25")), QStringLiteral("-12,25"));
    EXPECT_EQ(audit::DlsZahl(core::Decimal::of("12345.6")), QStringLiteral("12345,6"));
    EXPECT_EQ(audit::DlsZahl(std::nullopt), QString());
    EXPECT_EQ(audit::DlsWert(QVariant(2500.5)), QStringLiteral("2500,5"));
    EXPECT_EQ(audit::DlsWert(QVariant(QStringLiteral("2024-02-29"))), QStringLiteral("29.02.2024"));
    EXPECT_EQ(audit::DlsWert(QVariant()), QString());
    EXPECT_EQ(audit::DlsText(QStringLiteral("A;B\r\nC\tD")), QStringLiteral("AB  C D"));
    EXPECT_EQ(audit::ReplaceAllText(QStringLiteral("Lohn;art;"), QLatin1Char(';')), QStringLiteral("Lohnart"));
    EXPECT_EQ(audit::DlsDatum(QDate(2024, 7, 1)), QStringLiteral("01.07.2024"));
    EXPECT_EQ(audit::DlsDatum(QDate()), QString());
}

TEST(DlsFormat, StartfehlerTexte) {
    QString t;
    audit::ShellExecuteErrorText(2, t);
    EXPECT_EQ(t, QStringLiteral("Datei wurde nicht gefunden."));
    audit::ShellExecuteErrorText(19, t);
    EXPECT_EQ(t, QStringLiteral("Versuch, eine komprimierte ausführbare Datei zu laden.\rDie Datei muß dekomprimiert "
                                "werden, bevor sie geladen werden kann."));
    QString leer;
    audit::ShellExecuteErrorText(4, leer);
    EXPECT_EQ(leer, QString());
    QString bleibt = QStringLiteral("unverändert");
    for (int code : {1, 7, 9, 17, 18, 21, 42}) {
        audit::ShellExecuteErrorText(code, bleibt);
        EXPECT_EQ(bleibt, QStringLiteral("unverändert")) << code;
    }
}

}  // namespace

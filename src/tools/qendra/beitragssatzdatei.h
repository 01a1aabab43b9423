#pragma once
// The health insurers' contribution-rate file "bs2024.XML": read completely
// and checked before anything of it reaches a table. The root
// "Beitragssatzdatei" holds a header (XML_Datei/Datum, the file's version
// "yyyy-mm-dd") and a flat sequence of records: ADR (fund directory), UME
// (levy rates U1/U2 with refund rates) and KIBS (additional contribution rate).
// Date texts are "yyyy-mm-dd", rates decimal texts with the decimal comma.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "social/ergebnis.h"

namespace tools::qendra {

inline constexpr char kBeitragssatzdatei[] = "bs2024.XML";
inline constexpr char kDateiPfad[] = "/bsd/bs2024.XML";

// One ADR record that the directory takes (kassenart present, gueltig_bis absent).
struct Kasseneintrag {
    QString bn, Kurzbezeichnung, Name1, Name2, Name3;
    QString Strasse, PLZ, Ort;  // empty without an Anschrift that carries `art`
    QString IBAN, BIC;          // empty without Kontodaten that carry `letzte_aenderung`
};

// The nine levy classes in the order of the table `umlagesatz`.
inline constexpr const char* kUmlageIds[9] = {"U1_1", "U1_2", "U1_3", "U1_4", "U1_5",
                                              "U1_6", "U2_1", "U2_2", "U2_3"};

struct Umlagezeile {
    QString bn;
    QDate gueltigAb;
    std::optional<core::Decimal> Erstattungssatz[9];
    std::optional<core::Decimal> Beitragssatz[9];
};

struct Zusatzbeitragszeile {
    QString bn;
    std::optional<QDate> AG_gueltig_ab, ZS_gueltig_ab, letzte_aenderung;
    std::optional<core::Decimal> Beitragssatz;
};

// An ADR record that names a successor (closed funds).
struct Nachfolger {
    QString bn, nachfolge_bn;
    QString gueltigBis;  // "dd.mm.yyyy", empty when the record gives none
};

struct Beitragssatzdatei {
    std::optional<QString> version;  // XML_Datei/Datum; none when the header lacks XML_Datei
    std::vector<Kasseneintrag> kassen;
    std::vector<Umlagezeile> umlagen;
    std::vector<Zusatzbeitragszeile> zusatzbeitraege;
    std::vector<Nachfolger> nachfolger;
};

// "2025-01-01" -> 01.01.2025; empty text gives none; anything else that is not
// a valid date of that form is a failure.
social::Ergebnis<std::optional<QDate>> LeseDatum(const QString& text);
// "2,5" -> 2.5 (decimal comma); empty gives none; a decimal point or other
// characters are a failure.
social::Ergebnis<std::optional<core::Decimal>> LeseSatz(const QString& text);

// Why the file must not be imported because a record comes twice: a fund
// directory entry of the same company number, levy rates of the same number
// and valid-from date, additional rates of the same number and dates. Each
// would be stored twice and the later one would win. Empty when none does.
QString DoppelteDatensaetze(const Beitragssatzdatei& datei);

// Reads and checks the whole file at pfad (DoppelteDatensaetze included). A failure names what is wrong (not
// well-formed, truncated, another root, a record without company number, a
// bad date or rate) and where.
social::Ergebnis<Beitragssatzdatei> LeseBeitragssatzdatei(const QString& pfad);

// The successor of a company number (exact text comparison); the last
// matching record wins. Empty nachfolge_bn when the file names none.
Nachfolger SucheNachfolgeBetriebsnummer(const Beitragssatzdatei& datei, const QString& betriebsnummer);

}  // namespace tools::qendra

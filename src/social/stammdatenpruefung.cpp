#include "social/stammdatenpruefung.h"

#include <QSqlQuery>
#include <algorithm>
#include <iterator>

#include "core/text.h"
#include "db/anweisungen.h"
#include "social/sozialregeln.h"

namespace social {

namespace {

struct Stelle {
    const char* zweig;
    const char* erlaubt;
};
// Which digits each place of the key may have.
constexpr Stelle kStellen[] = {
    {"Krankenversicherung", "01234569"},
    {"Rentenversicherung", "0123456"},
    {"Arbeitslosenversicherung", "012"},
    {"Pflegeversicherung", "012"},
};

// The program's empty date; nothing lies before it.
QDate leeresDatum() { return QDate(1900, 1, 1); }

QString datumText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("(ungültig)");
}

}  // namespace

QString PruefeBeitragsgruppe(const QString& svGruppe) {
    const QString g = svGruppe.trimmed();
    const QString anfang = QStringLiteral("Beitragsgruppe „%1“: ").arg(g);
    if (g.size() != 4)
        return anfang + QStringLiteral("Der Schlüssel hat vier Ziffern (Kranken-, Renten-, Arbeitslosen- und "
                                       "Pflegeversicherung).");
    for (int i = 0; i < 4; ++i) {
        const QChar z = g.at(i);
        if (!QString::fromLatin1(kStellen[i].erlaubt).contains(z) || !z.isDigit())
            return anfang + QStringLiteral("An Stelle %1 (%2) ist „%3“ kein gültiger Schlüssel; zulässig ist %4.")
                                .arg(i + 1)
                                .arg(QString::fromLatin1(kStellen[i].zweig), QString(z),
                                     QString::fromLatin1(kStellen[i].erlaubt).split(QString(), Qt::SkipEmptyParts)
                                         .join(QStringLiteral(", ")));
    }
    return {};
}

QString PruefeSteuerklasse(const QString& steuerklasse) {
    const QString k = steuerklasse.trimmed();
    if (k.isEmpty()) return {};
    bool zahl = false;
    const int n = k.toInt(&zahl);
    if (zahl && n >= 0 && n <= 6 && k.size() == 1) return {};
    return QStringLiteral("Steuerklasse „%1“: Diese Steuerklasse gibt es nicht; zulässig sind 1 bis 6 "
                          "(0 ohne Lohnsteuerabzug).")
        .arg(k);
}

QString PruefeFaktor(const QString& steuerklasse, const std::optional<core::Decimal>& faktor) {
    if (!faktor || faktor->isZero()) return {};
    const QString text = QString::fromStdString(faktor->toString(','));
    if (steuerklasse.trimmed() != QLatin1String("4"))
        return QStringLiteral("Faktor %1: Ein Faktor gilt nur in Steuerklasse 4 (§ 39f EStG).").arg(text);
    if (faktor->signum() < 0 || *faktor >= core::Decimal(1))
        return QStringLiteral("Faktor %1: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG).")
            .arg(text);
    return {};
}

QString PruefeKonfession(const QString& code, const QString& feld) {
    const QString c = code.trimmed();
    if (c.isEmpty() || c == QLatin1String("--") || KuerzelZuKonfession(c) != 0) return {};
    return QStringLiteral("%1 „%2“: Das ist kein Kirchensteuermerkmal der ELStAM (z. B. ev, rk, ak, -- für keine).")
        .arg(feld, c);
}

QString PruefeGeburtsdatum(const QString& roh, const std::optional<QDate>& datum, const QDate& heute) {
    if (roh.trimmed().isEmpty()) return {};
    if (!datum || !datum->isValid())
        return QStringLiteral("Geburtsdatum „%1“: Das ist kein gültiges Datum.").arg(roh.trimmed());
    if (heute.isValid() && *datum > heute)
        return QStringLiteral("Geburtsdatum %1: Das Geburtsdatum liegt in der Zukunft.")
            .arg(datum->toString(QStringLiteral("dd.MM.yyyy")));
    if (*datum < leeresDatum())
        return QStringLiteral("Geburtsdatum %1: Das Geburtsdatum liegt vor dem 01.01.1900; bitte das Datum aus dem "
                              "Ausweis oder der Meldung eintragen.")
            .arg(datumText(*datum));
    return {};
}

QString PruefeEintrittsdatum(const std::optional<QDate>& eintritt, const std::optional<QDate>& geburt,
                             const QDate& heute) {
    if (!eintritt) return {};
    const QString anfang = QStringLiteral("Eintrittsdatum %1: ").arg(datumText(*eintritt));
    if (!eintritt->isValid()) return anfang + QStringLiteral("Das ist kein gültiges Datum.");
    if (*eintritt < leeresDatum()) return anfang + QStringLiteral("Das Eintrittsdatum liegt vor dem 01.01.1900.");
    if (heute.isValid() && eintritt->year() > heute.year() + 1)
        return anfang + QStringLiteral("Das Eintrittsdatum liegt mehr als ein Jahr in der Zukunft (nach dem "
                                       "31.12.%1).")
                            .arg(heute.year() + 1);
    if (geburt && geburt->isValid() && *geburt > leeresDatum() && *eintritt < *geburt)
        return anfang + QStringLiteral("Das Eintrittsdatum liegt vor dem Geburtsdatum %1.").arg(datumText(*geburt));
    return {};
}

QString PruefeKinderfreibetrag(const QString& kinderfreibetrag) {
    const QString t = kinderfreibetrag.trimmed();
    if (t.isEmpty()) return {};
    const std::optional<core::Decimal> zahl =
        core::Decimal::parse(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toStdString());
    // Whole halves: twice the number has no fraction.
    if (zahl && zahl->signum() >= 0) {
        const core::Decimal doppelt = zahl->multiply(core::Decimal(2));
        if (doppelt == doppelt.setScale(0, core::RoundingMode::Down)) return {};
    }
    return QStringLiteral("Kinderfreibetrag „%1“: Die Zahl der Kinderfreibeträge ist 0 oder mehr in Schritten von "
                          "0,5 (z. B. 0, 0,5, 1, 1,5), wie in den ELStAM mitgeteilt.")
        .arg(t);
}

QString PruefeSteuerId(const QString& idNr) {
    const QString nr = idNr.trimmed();
    // Written in groups as the tax office's notice prints it ("86 095 742 719") it is the same number.
    if (nr.isEmpty() || core::PruefeSteuerIdNr(QString(nr).remove(u' '))) return {};
    return QStringLiteral("Steuer-ID „%1“: Das ist keine gültige Steuer-Identifikationsnummer (elf Ziffern, die "
                          "letzte ist die Prüfziffer, § 139b AO); bitte mit der Mitteilung des Finanzamts vergleichen.")
        .arg(nr);
}

// The keys of the notice procedure (Gemeinsame Grundsätze nach § 28b SGB IV,
// Anlage 2, as shipped in lohndatenbank.sql) and zido's own 900 and 901.
constexpr int kPersonengruppen[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 116, 117,
                                    118, 119, 120, 121, 122, 123, 124, 127, 140, 141, 142, 143, 144, 149, 150, 190,
                                    900, 901};

QString PruefePersonengruppe(const QString& pgNr, const QStringList& katalog) {
    const QString nr = pgNr.trimmed();
    if (nr.isEmpty() || katalog.contains(nr)) return {};
    bool zahl = false;
    const int n = nr.toInt(&zahl);
    if (zahl && std::find(std::begin(kPersonengruppen), std::end(kPersonengruppen), n) != std::end(kPersonengruppen))
        return {};
    return QStringLiteral("Personengruppe „%1“: Diesen Personengruppenschlüssel gibt es nicht (z. B. 101, 109, 110; "
                          "die Liste steht unter Sozialversicherung).")
        .arg(nr);
}

QStringList Personengruppen(QSqlDatabase db) {
    QStringList l;
    const QString sql = QStringLiteral("SELECT TRIM(Nummer) FROM Datei_Personengruppe");
    // Every calculation checks the group: through the session's kept statement where there is one.
    if (db::Anweisungen* gehalten = db::AnweisungenVon(db)) {
        if (db::Anweisung a = gehalten->hole(sql)) {
            while (a.naechste()) l << db::Spaltenwert(a.stmt(), 0).toString();
            if (a.fehler().isEmpty()) return l;
            l.clear();
        }
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT TRIM(Nummer) FROM Datei_Personengruppe"))) return l;
    while (q.next()) l << q.value(0).toString();
    return l;
}

}  // namespace social

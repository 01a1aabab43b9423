#include "payroll/zeiterfassung.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "core/text.h"
#include "db/rowvalue.h"
#include "db/anweisungen.h"
#include "session/session.h"

namespace payroll {

namespace {

using core::Decimal;

// A line that cannot be taken: its number (1 = the file's first line) and why.
struct Lesefehler {
    int zeile = 0;
    QString grund;
};

// The fields of a line: only a field followed by ";" counts.
QStringList felder(const QString& zeile) {
    QStringList f = zeile.split(QLatin1Char(';'));
    f.removeLast();
    return f;
}

QString feld(const QStringList& f, int i) { return i < f.size() ? f[i].trimmed() : QString(); }

// `was` names the field in the refusal ("die Menge").
Decimal zahl(const QString& text, const char* was) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto d = Decimal::parse(t.toStdString());
    if (!d) throw Lesefehler{0, QStringLiteral("%1 \"%2\" ist keine Zahl").arg(QLatin1String(was), text.trimmed())};
    return *d;
}

// Hours or days of an export: a negative quantity would turn into a deduction
// nobody entered.
Decimal menge(const QString& text) {
    const Decimal m = zahl(text, "die Menge");
    if (m.signum() < 0) throw Lesefehler{0, QStringLiteral("die Menge \"%1\" ist negativ").arg(text.trimmed())};
    return m;
}

int lohnartNr(const QString& text) {
    bool ok = false;
    const int la = text.trimmed().toInt(&ok);
    if (!ok || la <= 0)
        throw Lesefehler{0, QStringLiteral("die Lohnart \"%1\" ist keine Lohnartnummer").arg(text.trimmed())};
    return la;
}

// An export is text; control characters other than tab and line ends mean
// some other file was chosen (or the export was cut or damaged).
int ersteZeileMitSteuerzeichen(const QStringList& zeilen) {
    for (int i = 0; i < zeilen.size(); ++i)
        for (const QChar c : zeilen[i])
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) return i + 1;
    return 0;
}

// The lines of an export, UTF-8 or, as older systems write them, Windows-1252.
std::optional<QStringList> zeilen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QString text = core::DateiText(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList r = text.split(QLatin1Char('\n'));
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) r.removeLast();
    return r;
}

using Exportergebnis = social::Ergebnis<std::vector<db::row::datei_position>>;

// A line that cannot be read makes the whole export unusable: a payroll from
// the other lines would pay the wrong amount as if it were right.
Exportergebnis importGescheitert(session::Session& s, const QString& pfad, const Lesefehler& f) {
    const QString t = ExportFehlerText(pfad, f.zeile, f.grund);
    s.dialogs().warning(t);
    s.log().add(QStringLiteral("Es wurden keine Positionen aus der Zeiterfassung übernommen."));
    return Exportergebnis::fehler(t);
}

int kwpLohnart(const QString& code) {
    if (code == QLatin1String("1") || code == QLatin1String("19")) return 15000;
    if (code == QLatin1String("99")) return 8912;
    if (code == QLatin1String("98")) return 10001;
    if (code == QLatin1String("20")) return 8910;
    if (code == QLatin1String("5")) return 8950;
    return lohnartNr(code);
}

db::row::datei_position position(const Zeiterfassungsauftrag& a, int lohnart, const QString& text, const Decimal& menge,
                                 const Decimal& satz, const Decimal& faktor) {
    db::row::datei_position p;
    p.Lohnart_Nr = lohnart;
    p.Lohnart_Bezeichnung = text;
    p.Stunden_Tage_Stueck = menge;
    p.Faktor = faktor;
    p.LohnsatzEUR = satz;
    if (const auto it = a.lohnarten.find(lohnart); it != a.lohnarten.end()) {
        p.LohnsatzEUR = it->second.LohnsatzEuR;
        if (text.isEmpty()) p.Lohnart_Bezeichnung = it->second.Lohnart_Bezeichnung;
    }
    return p;
}

struct Locospalte {
    int spalte;
    const char* text;
    int lohnart;
};
constexpr Locospalte kLoco[] = {
    {2, "Betriebsurlaub", 8912}, {5, "Sonderurlaub", 8936},   {6, "Urlaubstage", 8912},    {7, "Kranktage", 8910},
    {8, "Arztbesuch", 8910},     {9, "Kur Reha", 8921},       {10, "Mutterschaft", 8923},  {11, "Erziehungsjahr", 8926},
    {12, "Schule", 8937},        {13, "Seminar", 8937},       {15, "Dienstfahrt", 7000},   {17, "Streik", 8933},
};

// A grid row of the settings dialog's import: cells split at blanks, 20
// columns, missing cells "0".
QStringList gitterzeile(const QString& zeile) {
    QStringList z = zeile.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (z.size() < 20) z << QStringLiteral("0");
    return z;
}

}  // namespace

QString ZeiterfassungFehlerText() {
    return QStringLiteral("Beim Einlesen der Lohnarten aus der Zeiterfassung ist ein Fehler aufgetreten.");
}
QString ExportFehlerText(const QString& pfad, int zeile, const QString& grund) {
    return ZeiterfassungFehlerText() +
           QStringLiteral("\r\nDatei %1, Zeile %2: %3.\r\nEs wurde keine Abrechnung erstellt. Bitte korrigieren Sie "
                          "die Datei oder exportieren Sie die Zeiten neu und erstellen Sie die Abrechnung dann noch "
                          "einmal.")
               .arg(QDir::toNativeSeparators(pfad))
               .arg(zeile)
               .arg(grund);
}
QString ExportOhneMonatText(const QString& pfad, int monat, int jahr) {
    return ZeiterfassungFehlerText() +
           QStringLiteral("\r\nDie Datei %1 enthält keine Zeile für den Monat %2/%3.\r\nEs wurde keine Abrechnung "
                          "erstellt. Bitte exportieren Sie die Zeiten dieses Monats aus der Zeiterfassung und "
                          "erstellen Sie die Abrechnung dann noch einmal.")
               .arg(QDir::toNativeSeparators(pfad))
               .arg(monat)
               .arg(jahr);
}
QString DateiZeFehlerText() {
    return QStringLiteral("Beim Einlesen der Lohnarten aus der Zeiterfassungsdatei (datei_ze) ist ein Fehler aufgetreten.");
}

social::Ergebnis<std::vector<db::row::datei_position>> PositionenAusExport(session::Session& s,
                                                                          const Zeiterfassungsauftrag& a) {
    std::vector<db::row::datei_position> r;
    const QString typ = a.ZE_Typ.trimmed();
    const QString monat = QString::number(a.Monat), jahr = QString::number(a.Jahr);
    const QString firma = QString::number(a.Mandanten_Nr), personal = QString::number(a.Personal_Nr);
    if (typ == QLatin1String("Loco") || typ == QLatin1String("Huber")) {
        const auto datei = zeilen(a.ZE_Pfad);
        if (!datei) {
            s.dialogs().information(a.ZE_Pfad + QStringLiteral(" wurde nicht gefunden"));
            return Exportergebnis::wert(std::move(r));
        }
        if (const int z = ersteZeileMitSteuerzeichen(*datei))
            return importGescheitert(s, a.ZE_Pfad, {z, QStringLiteral("die Datei ist keine Textdatei")});
        const bool loco = typ == QLatin1String("Loco");
        const int kopf = loco ? 7 : 1;
        const QStringList inhalt = datei->mid(kopf);
        // The grid's first row and, for Loco, its last give nothing.
        const int ende = loco ? static_cast<int>(inhalt.size()) - 1 : static_cast<int>(inhalt.size());
        int i = 1;
        try {
            for (; i < ende; ++i) {
                const QStringList z = gitterzeile(inhalt[i]);
                if (z[0] != personal) continue;
                if (loco) {
                    for (const auto& sp : kLoco) {
                        const Decimal m = zahl(z[sp.spalte], "die Menge");
                        if (m.signum() > 0)
                            r.push_back(position(a, sp.lohnart, QString::fromUtf8(sp.text), m, Decimal(0), Decimal(100)));
                    }
                } else {
                    const Decimal m = zahl(z[3], "die Menge");
                    if (m.signum() <= 0) continue;
                    const QString text = z.size() > 5 && z[5] != QLatin1String("0") ? z[5] : QString();
                    r.push_back(position(a, lohnartNr(z[2]), text, m, zahl(z[4], "der Lohnsatz"), Decimal(100)));
                }
            }
        } catch (Lesefehler& f) {
            f.zeile = kopf + i + 1;
            return importGescheitert(s, a.ZE_Pfad, f);
        }
        return Exportergebnis::wert(std::move(r));
    }
    if (a.ZE_Pfad.length() <= 5 || typ == QLatin1String("keine") || !QFile::exists(a.ZE_Pfad))
        return Exportergebnis::wert(std::move(r));
    const auto datei = zeilen(a.ZE_Pfad);
    if (!datei) return Exportergebnis::wert(std::move(r));
    if (const int z = ersteZeileMitSteuerzeichen(*datei))
        return importGescheitert(s, a.ZE_Pfad, {z, QStringLiteral("die Datei ist keine Textdatei")});
    const bool kwp = typ == QLatin1String("KWP");
    const int kopf = kwp ? 6 : 0;
    QStringList inhalt;
    if (kwp) {
        // Each line after the first six with the payroll's personnel number in front.
        for (const QString& zeile : datei->mid(6))
            inhalt << core::SucheWertInCsvDatei(feld(felder(zeile), 1), a.zuordnungsdatei).wert + QLatin1Char(';') + zeile;
    } else {
        inhalt = *datei;
    }
    // An export without a line of the payroll's month is one of another month:
    // a payroll from it would have no hours at all.
    bool monatGefunden = false;
    int i = 1;
    try {
        for (; i < inhalt.size(); ++i) {
            const QStringList f = felder(inhalt[i]);
            if (kwp) {
                s.log().add(QStringLiteral("LA") + feld(f, 9));
                if (feld(f, 9) != monat || feld(f, 8) != jahr) continue;
                monatGefunden = true;
                if (feld(f, 1) != firma || feld(f, 0) != personal) continue;
                const QString faktor = feld(f, 7);
                r.push_back(position(a, kwpLohnart(feld(f, 3)), feld(f, 4), menge(feld(f, 5)),
                                     zahl(feld(f, 6), "der Lohnsatz"),
                                     faktor.isEmpty() ? Decimal(100) : zahl(faktor, "der Faktor")));
            } else {
                s.log().add(QStringLiteral("verwende zum Import der Zeiten die Datei ") + a.ZE_Pfad);
                if (feld(f, 0) != monat || feld(f, 1) != jahr) continue;
                monatGefunden = true;
                if (feld(f, 2) != firma || feld(f, 3) != personal) continue;
                const int la = lohnartNr(feld(f, 4));
                r.push_back(position(a, la, feld(f, 6), menge(feld(f, 5)), Decimal(0), Decimal(100)));
            }
        }
    } catch (Lesefehler& f) {
        f.zeile = kopf + i + 1;
        return importGescheitert(s, a.ZE_Pfad, f);
    }
    if (!monatGefunden) {
        const QString t = ExportOhneMonatText(a.ZE_Pfad, a.Monat, a.Jahr);
        s.dialogs().warning(t);
        s.log().add(QStringLiteral("Es wurden keine Positionen aus der Zeiterfassung übernommen."));
        return Exportergebnis::fehler(t);
    }
    return Exportergebnis::wert(std::move(r));
}

std::vector<db::row::datei_position> PositionenAusDateiZe(session::Session& s, const Zeiterfassungsauftrag& a) {
    std::vector<db::row::datei_position> r;
    // Looked up for every new payroll: a kept statement.
    db::Anweisung q = s.anweisungen().hole(
        QStringLiteral("SELECT Lohnart_Nr, Lohnart_Bezeichnung, Stunden_Tage_Stueck, Faktor, LohnsatzEur "
                       "FROM datei_ze WHERE Abrechnungs_Jahr = ? AND Abrechnungs_Monat = ? AND Mandanten_Nr = ? "
                       "AND Personal_Nr = ? ORDER BY rowid"));
    if (!q) {
        s.dialogs().warning(DateiZeFehlerText());
        return r;
    }
    q.binde(0, QVariant(a.Jahr));
    q.binde(1, QVariant(a.Monat));
    q.binde(2, QVariant(a.Mandanten_Nr));
    q.binde(3, QVariant(a.Personal_Nr));
    while (q.naechste()) {
        db::row::datei_position p;
        p.Lohnart_Nr = db::row::readInteger(q.stmt(), 0);
        p.Lohnart_Bezeichnung = db::row::readText(q.stmt(), 1);
        p.Stunden_Tage_Stueck = db::row::readDecimal(q.stmt(), 2, -1);
        p.Faktor = db::row::readDecimal(q.stmt(), 3, -1);
        p.LohnsatzEUR = db::row::readDecimal(q.stmt(), 4, 2);
        r.push_back(p);
    }
    if (!q.fehler().isEmpty()) s.dialogs().warning(DateiZeFehlerText());
    return r;
}

}  // namespace payroll

#include "tools/qendra/uebertragung.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/rowvalue.h"
#include "db/sqlstep.h"

namespace tools::qendra {

namespace {

using core::Decimal;
using Satz = std::optional<Decimal>;

constexpr Jahresregel kRegeln[] = {
    // von, bis, new from additional rate, existing met by additional rate, new from levy, existing met by levy
    {20090101, 20090630, {"15.5", "14.9", "0", "0.9"}, {}, {"15.5", "14.9", "0", "0.9"}, {}, false},
    {20090701, 20091231, {"14.9", "14.3", "0", "F"}, {}, {"14.9", "14.3", "0", nullptr}, {}, false},
    {20100101, 20101231, {"14.9", "14.3", "0", "0.9"}, {}, {"14.9", "14.3", "0", "0.9"}, {}, false},
    {20110101, 20121231, {"15.5", "14.9", "0", "0.9"}, {}, {"15.5", "14.9", "0", "0.9"}, {}, false},
    {20130101, 20141231, {"15.5", "14.9", "0", "0.9"}, {"15.5", "14.9", "0", "0.9"},
     {"15.5", "14.9", "0", "0.9"}, {"15.5", "14.9", "0", "0.9"}, false},
    {20150101, 20261231, {"F+14.6", "F+14.0", "0", "F"}, {"F+14.6", "F+14.0", "0", "F"}, {}, {},
     true},
};

// Outside every rule a new row from an additional-rate row takes F alone.
constexpr KVSaetze kOhneRegel{nullptr, nullptr, nullptr, "F"};

const char* const kKV[4] = {"KV_allgemeiner_Beitrag", "KV_ermaessigter_Beitrag", "KV_erhoehter_Beitrag",
                            "Zusatzbeitrag"};
const char* const kSatzspalten[] = {
    "KV_allgemeiner_Beitrag", "KV_ermaessigter_Beitrag", "KV_erhoehter_Beitrag", "Zusatzbeitrag",
    "U1_allgemeiner_Beitrag", "U1_erhoehter_Beitrag", "U1_ermaessigter_Beitrag", "U1_Beitrag_4",
    "U2_allgemeiner_Beitrag", "U2_erhoehter_Beitrag", "U2_ermaessigter_Beitrag", "U1_Erstattungssatz_1",
    "U1_Erstattungssatz_2", "U1_Erstattungssatz_3", "U1_Erstattungssatz_4", "U2_Erstattungssatz_1",
    "U2_Erstattungssatz_2", "U2_Erstattungssatz_3"};
// Copied from the most recently created row into a new one, with fund number and company number.
const char* const kAnschrift[] = {"Krankenkassen_Name1", "Krankenkassen_Name2", "Krankenkassen_Str",
                                  "Krankenkassen_PLZ", "Krankenkassen_Ort", "Telefon", "Fax", "Krankenkassen_Bank",
                                  "Krankenkassen_Konto_Nr", "Krankenkassen_BLZ", "Email", "EinzugsstelleMini",
                                  "Versorgungswerk"};

constexpr char kZusatz[] = "SQL_BS_Suche_Alle_Zusatzbeitrag.TXT";
constexpr char kZusatz2[] = "SQL_BS_Suche_Alle_Zusatzbeitrag2.TXT";
constexpr char kZusatz3[] = "SQL_BS_Suche_Alle_Zusatzbeitrag3.TXT";
constexpr char kUmlage[] = "SQL_BS_Suche_Alle_Umlagesaetze.TXT";
constexpr char kUmlage2[] = "SQL_BS_Suche_Alle_Umlagesaetze2.TXT";
constexpr char kUmlage3[] = "SQL_BS_Suche_Alle_Umlagesaetze3.TXT";
constexpr char kAbgerechnet[] = "SQL_Datums_Check_KK.TXT";

QString dmy(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

struct Zeile {
    QVariant DatumZeit;  // as stored, for the WHERE of the update
    std::optional<QDate> DATUM;
    QString Betriebsnummer;
    QHash<QString, Satz> werte, vorher;
    bool neu = false;
    std::optional<bool> abgerechnet;  // asked once per row
};

struct Ratenzeile {
    std::optional<QDate> gueltigAb;
    QHash<QString, Satz> werte;
};

class Fehler {
public:
    QString text;
};

Satz lies(const QSqlRecord& r, const char* spalte) {
    const int i = r.indexOf(QLatin1String(spalte));
    if (i < 0) throw Fehler{QStringLiteral("Spalte ") + QLatin1String(spalte) + QStringLiteral(" fehlt")};
    return db::row::readDecimal(r.value(i), -1);
}

bool nullOderNull(const Satz& s) { return !s || s->isZero(); }

// A cell's value: F, F + x or a fixed rate.
Satz wert(const char* zelle, const Satz& F) {
    const QString z = QLatin1String(zelle);
    if (z == QLatin1String("F")) return F;
    if (z.startsWith(QLatin1String("F+"))) {
        if (!F) return std::nullopt;
        return *F + Decimal::of(z.mid(2).toStdString());
    }
    return Decimal::of(z.toStdString());
}

void wende(const KVSaetze& s, const Satz& F, Zeile& z) {
    const char* zellen[4] = {s.allgemein, s.ermaessigt, s.erhoeht, s.zusatz};
    for (int i = 0; i < 4; ++i)
        if (zellen[i]) z.werte[QLatin1String(kKV[i])] = wert(zellen[i], F);
}

// The levy mapping of a levy row onto a dated row, in its fixed order.
void Umlagezuordnung(const Ratenzeile& r, Zeile& z) {
    auto& w = z.werte;
    auto von = [&r](const char* s) { return r.werte.value(QLatin1String(s)); };
    w[QStringLiteral("U1_allgemeiner_Beitrag")] = von("U1_Umlagesatz_1");
    w[QStringLiteral("U1_erhoehter_Beitrag")] = von("U1_Umlagesatz_2");
    w[QStringLiteral("U1_ermaessigter_Beitrag")] = von("U1_Umlagesatz_3");
    w[QStringLiteral("U1_Beitrag_4")] = von("U1_Umlagesatz_4");
    w[QStringLiteral("U2_erhoehter_Beitrag")] = von("U2_Umlagesatz_2");
    w[QStringLiteral("U2_allgemeiner_Beitrag")] = von("U2_Umlagesatz_1");
    w[QStringLiteral("U2_ermaessigter_Beitrag")] = von("U2_Umlagesatz_3");
    // A fund with one U2 rate publishes it as the increased one.
    if (nullOderNull(w[QStringLiteral("U2_allgemeiner_Beitrag")]))
        w[QStringLiteral("U2_allgemeiner_Beitrag")] = w[QStringLiteral("U2_erhoehter_Beitrag")];
    for (const char* s : {"U1_Erstattungssatz_2", "U1_Erstattungssatz_1", "U1_Erstattungssatz_3",
                          "U1_Erstattungssatz_4", "U2_Erstattungssatz_1", "U2_Erstattungssatz_2",
                          "U2_Erstattungssatz_3"})
        w[QLatin1String(s)] = von(s);
    if (nullOderNull(w[QStringLiteral("U2_Erstattungssatz_1")]))
        w[QStringLiteral("U2_Erstattungssatz_1")] = w[QStringLiteral("U2_Erstattungssatz_2")];
}

class Kassenlauf {
public:
    Kassenlauf(UebertragungsUmgebung& u, Laufprotokoll& p, UebertragungsZahlen& z, qint64 kasse)
        : m_u(u), m_p(p), m_z(z), m_kasse(kasse) {}

    // False: a query file of pass 1 or 2 failed and the transfer ends.
    bool lauf() {
        ladeZeilen();
        if (m_zeilen.empty()) return true;
        const QString bn = m_zeilen.back().Betriebsnummer;
        // Pass 1: additional-rate rows.
        std::vector<Ratenzeile> zusatz;
        if (!frage(kZusatz, bn, {}, {"AG_Gueltig_Ab", "Beitragssatz"}, zusatz)) return false;
        for (const Ratenzeile& r : zusatz) {
            const Satz F = r.werte.value(QStringLiteral("Beitragssatz"));
            if (Zeile* z = passend(r.gueltigAb)) {
                if (const Jahresregel* regel = RegelFuer(*r.gueltigAb, m_u.regeln)) wende(regel->vorhandenZusatz, F, *z);
            } else if (r.gueltigAb) {
                Zeile& neu = neueZeile(*r.gueltigAb);
                neu.werte[QStringLiteral("Zusatzbeitrag")] = F;
                const Jahresregel* regel = RegelFuer(*r.gueltigAb, m_u.regeln);
                if (!regel) warneOhneRegel(*r.gueltigAb);
                wende(regel ? regel->neuZusatz : kOhneRegel, F, neu);
            }
        }
        // Pass 2: levy rows.
        std::vector<Ratenzeile> umlagen;
        if (!frage(kUmlage, bn, {}, umlageSpalten(), umlagen)) return false;
        for (const Ratenzeile& r : umlagen) {
            if (Zeile* z = passend(r.gueltigAb)) {
                Umlagezuordnung(r, *z);
                if (const Jahresregel* regel = RegelFuer(*r.gueltigAb, m_u.regeln))
                    wende(regel->vorhandenUmlage, std::nullopt, *z);
            } else if (r.gueltigAb) {
                Zeile& neu = neueZeile(*r.gueltigAb);
                Umlagezuordnung(r, neu);
                const Jahresregel* regel = RegelFuer(*r.gueltigAb, m_u.regeln);
                if (!regel) warneOhneRegel(*r.gueltigAb);
                else wende(regel->neuUmlage, std::nullopt, neu);
            }
        }
        // Passes 3 and 4: every row takes the rates in force at its own date.
        for (Zeile& z : m_zeilen) nachschlagen(z, kUmlage3, kUmlage2, true);
        for (Zeile& z : m_zeilen) nachschlagen(z, kZusatz3, kZusatz2, false);
        schreibe();
        return true;
    }

private:
    static std::vector<const char*> umlageSpalten() {
        return {"US_Gueltig_Ab",        "U1_Umlagesatz_1",      "U1_Umlagesatz_2",      "U1_Umlagesatz_3",
                "U1_Umlagesatz_4",      "U2_Umlagesatz_1",      "U2_Umlagesatz_2",      "U2_Umlagesatz_3",
                "U1_Erstattungssatz_1", "U1_Erstattungssatz_2", "U1_Erstattungssatz_3", "U1_Erstattungssatz_4",
                "U2_Erstattungssatz_1", "U2_Erstattungssatz_2", "U2_Erstattungssatz_3"};
    }

    void ladeZeilen() {
        QSqlQuery q(m_u.db);
        QString fehler;
        if (!db::execBound(q,
                           QStringLiteral("SELECT * FROM datei_krankenkasse_datum WHERE Krankenkassen_Nr = ? "
                                          "ORDER BY DatumZeit"),
                           {m_kasse}, &fehler))
            throw Fehler{fehler};
        while (q.next()) {
            const QSqlRecord r = q.record();
            Zeile z;
            z.DatumZeit = r.value(QStringLiteral("DatumZeit"));
            z.DATUM = db::row::readDate(r.value(QStringLiteral("DATUM")));
            z.Betriebsnummer = r.value(QStringLiteral("Betriebsnummer")).toString();
            for (const char* s : kSatzspalten) z.werte.insert(QLatin1String(s), lies(r, s));
            z.vorher = z.werte;
            m_zeilen.push_back(std::move(z));
        }
    }

    // Runs a rate query; false (with the log line the transfer ends with) when it cannot run.
    bool frage(const char* datei, const QString& bn, const std::optional<QDate>& datum,
               const std::vector<const char*>& spalten, std::vector<Ratenzeile>& zeilen) {
        db::AbfrageParameterListe p{{QStringLiteral("ParameterBetriebsnummer"), bn}};
        if (datum) p.push_back({QStringLiteral("ParameterDatum"), db::row::toVariant(datum)});
        auto q = m_u.abfragen.fuehreAus(QLatin1String(datei), p);
        if (!q) {
            m_p.fehlschlag(QStringLiteral("Fehler: Konnte ") + QLatin1String(datei) +
                           QStringLiteral(" nicht ausführen, BN: ") + bn);
            return false;
        }
        while (q->next()) {
            const QSqlRecord r = q->record();
            Ratenzeile z;
            if (!spalten.empty()) {
                const int i = r.indexOf(QLatin1String(spalten.front()));
                if (i < 0) throw Fehler{QStringLiteral("Spalte ") + QLatin1String(spalten.front()) + QStringLiteral(" fehlt")};
                z.gueltigAb = db::row::readDate(r.value(i));
                for (std::size_t s = 1; s < spalten.size(); ++s) z.werte.insert(QLatin1String(spalten[s]), lies(r, spalten[s]));
            }
            zeilen.push_back(std::move(z));
        }
        return true;
    }

    Zeile* passend(const std::optional<QDate>& datum) {
        if (!datum) return nullptr;
        for (Zeile& z : m_zeilen)
            if (z.DATUM == datum) return &z;
        return nullptr;
    }

    QDateTime neuerStempel() {
        QDateTime t = m_u.jetzt();
        // Creation stamps order the rows and are part of the key: never twice.
        if (m_letzterStempel.isValid() && t <= m_letzterStempel) t = m_letzterStempel.addMSecs(1);
        m_letzterStempel = t;
        return t;
    }

    Zeile& neueZeile(const QDate& datum) {
        const Zeile& vorlage = m_zeilen.back();
        auto vorhanden = [this](const QString& s) -> std::optional<bool> {
            QSqlQuery q(m_u.db);
            if (!db::execBound(q, QStringLiteral("SELECT 1 FROM datei_krankenkasse_datum WHERE KrankenkassenKey = ?"),
                               {s}, nullptr))
                return std::nullopt;
            return q.next();
        };
        const auto schluessel = m_u.schluessel.ErzeugeSchluessel(m_u.dialogs, vorhanden);
        if (!schluessel) throw Fehler{core::kSchluesselWarnung.toString()};
        const QDateTime stempel = neuerStempel();
        QStringList spalten{QStringLiteral("Betriebsnummer")};
        for (const char* s : kAnschrift) spalten << QLatin1String(s);
        const QString liste = spalten.join(QStringLiteral(", "));
        QString fehler;
        if (!db::execBound(m_u.db,
                           QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, "
                                          "KrankenkassenKey, DATUM, ") + liste +
                               QStringLiteral(") SELECT Krankenkassen_Nr, ?, ?, ?, ") + liste +
                               QStringLiteral(" FROM datei_krankenkasse_datum WHERE Krankenkassen_Nr = ? AND "
                                              "DatumZeit = ?"),
                           {db::row::toVariant(std::optional<QDateTime>(stempel)), *schluessel,
                            db::row::toVariant(std::optional<QDate>(datum)), m_kasse, vorlage.DatumZeit},
                           &fehler))
            throw Fehler{QStringLiteral("Es ist folgender Fehler aufgetreten : ") + fehler};
        Zeile z;
        z.DatumZeit = db::row::toVariant(std::optional<QDateTime>(stempel));
        z.DATUM = datum;
        z.Betriebsnummer = vorlage.Betriebsnummer;
        for (const char* s : kSatzspalten) z.werte.insert(QLatin1String(s), std::nullopt);
        z.vorher = z.werte;
        z.neu = true;
        m_zeilen.push_back(std::move(z));
        ++m_z.neueZeilen;
        return m_zeilen.back();
    }

    void warneOhneRegel(const QDate& datum) {
        m_p.zeile(QStringLiteral("Warnung: Für ") + dmy(datum) +
                  QStringLiteral(" sind keine gesetzlichen Beitragssätze hinterlegt; Kasse ") +
                  QString::number(m_kasse) + QStringLiteral(" bitte im Kassenstamm prüfen."));
    }

    void nachschlagen(Zeile& z, const char* gibtEs, const char* inKraft, bool umlage) {
        if (!z.DATUM || *z.DATUM < QDate(1990, 1, 1)) return;
        std::vector<Ratenzeile> vorhanden, zeilen;
        if (!frage(gibtEs, z.Betriebsnummer, {}, {}, vorhanden)) return;
        if (vorhanden.empty()) return;
        const std::vector<const char*> spalten =
            umlage ? umlageSpalten() : std::vector<const char*>{"AG_Gueltig_Ab", "Beitragssatz"};
        if (!frage(inKraft, z.Betriebsnummer, z.DATUM, spalten, zeilen)) return;
        if (zeilen.empty()) return;
        for (const Ratenzeile& r : zeilen)
            if (r.gueltigAb == z.DATUM) return;  // passes 1 and 2 wrote this row
        const Ratenzeile& r = zeilen.back();
        if (umlage) {
            Umlagezuordnung(r, z);
            return;
        }
        const Jahresregel* regel = RegelFuer(*z.DATUM, m_u.regeln);
        if (!regel || !regel->nachschlagen) return;
        const Satz F = r.werte.value(QStringLiteral("Beitragssatz"));
        z.werte[QStringLiteral("Zusatzbeitrag")] = F;
        z.werte[QStringLiteral("KV_allgemeiner_Beitrag")] = wert("F+14.6", F);
        z.werte[QStringLiteral("KV_ermaessigter_Beitrag")] = wert("F+14.0", F);
    }

    bool abgerechnet(Zeile& z) {
        if (z.neu || !z.DATUM) return false;
        if (!z.abgerechnet) {
            db::AbfrageFehler fehler;
            auto q = m_u.abfragen.fuehreAus(QLatin1String(kAbgerechnet),
                                            {{QStringLiteral("ParameterKrankenkasse"), m_kasse},
                                             {QStringLiteral("ParameterDatum"), db::row::toVariant(z.DATUM)}},
                                            &fehler);
            if (!q) throw Fehler{fehler.text()};
            z.abgerechnet = q->next();
        }
        return *z.abgerechnet;
    }

    void schreibe() {
        for (Zeile& z : m_zeilen) {
            if (z.werte == z.vorher && !z.neu) continue;
            if (abgerechnet(z)) {
                ++m_z.gesperrteZeilen;
                m_p.zeile(QStringLiteral("Kasse ") + QString::number(m_kasse) + QStringLiteral(", Gültigkeit ab ") +
                          dmy(z.DATUM) +
                          QStringLiteral(": Es liegen schon Abrechnungen vor, die Sätze bleiben unverändert."));
                continue;
            }
            QStringList setzen;
            QVariantList werte;
            for (const char* s : kSatzspalten) {
                setzen << QLatin1String(s) + QStringLiteral(" = ?");
                werte << db::row::toVariant(z.werte.value(QLatin1String(s)));
            }
            werte << m_kasse << z.DatumZeit;
            QString fehler;
            if (!db::execBound(m_u.db,
                               QStringLiteral("UPDATE datei_krankenkasse_datum SET ") + setzen.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE Krankenkassen_Nr = ? AND DatumZeit = ?"),
                               werte, &fehler))
                throw Fehler{fehler};
            if (!z.neu) ++m_z.geaenderteZeilen;
        }
    }

    UebertragungsUmgebung& m_u;
    Laufprotokoll& m_p;
    UebertragungsZahlen& m_z;
    qint64 m_kasse;
    std::vector<Zeile> m_zeilen;
    QDateTime m_letzterStempel;
};

}  // namespace

std::span<const Jahresregel> Jahresregeln() { return kRegeln; }

const Jahresregel* RegelFuer(const QDate& datum, std::span<const Jahresregel> regeln) {
    const int tag = datum.year() * 10000 + datum.month() * 100 + datum.day();
    for (const Jahresregel& r : regeln)
        if (tag >= r.von && tag <= r.bis) return &r;
    return nullptr;
}

UebertragungsZahlen UebertrageBeitragssaetze(UebertragungsUmgebung& u, Laufprotokoll& protokoll) {
    UebertragungsZahlen zahlen;
    std::vector<std::pair<qint64, QString>> kassen;
    {
        QSqlQuery q(u.db);
        QString fehler;
        if (!db::execBound(q, QStringLiteral("SELECT Krankenkassen_Nr, Betriebsnummer FROM datei_krankenkasse "
                                             "ORDER BY Krankenkassen_Nr"),
                           {}, &fehler)) {
            protokoll.fehlschlag(QStringLiteral("Fehler: ") + fehler);
            return zahlen;
        }
        while (q.next()) kassen.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    }
    int schritt = 0;
    for (const auto& [kasse, betriebsnummer] : kassen) {
        protokoll.zeile(betriebsnummer);
        if (u.fortschritt) u.fortschritt(++schritt, int(kassen.size()));
        const UebertragungsZahlen vorher = zahlen;
        db::Transaction t(u.db);
        QString fehler;
        bool weiter = true, geschrieben = false;
        try {
            if (!t.beginImmediate(&fehler)) throw Fehler{fehler};
            Kassenlauf lauf(u, protokoll, zahlen, kasse);
            weiter = lauf.lauf();
            if (weiter) {
                if (!t.commit(&fehler)) throw Fehler{fehler};
                geschrieben = true;
            }
        } catch (const Fehler& f) {
            protokoll.fehlschlag(QStringLiteral("Fehler bei Kasse ") + QString::number(kasse) +
                                 QStringLiteral(": ") + f.text + QStringLiteral(" (nichts geändert)"));
        }
        if (!geschrieben) {
            t.rollback();
            zahlen = vorher;
        }
        if (!weiter) break;
    }
    return zahlen;
}

}  // namespace tools::qendra

#pragma once
// The rows in force that the payrolls of one run look up again and again with
// the same keys: the company's, the computation values', the funds' and the
// company's levy choice at the period's dates, the same for every employee of
// the month; and an employee's own rows, looked up three times for one payroll.
// Kept by the run that owns the Stammpuffer; the Session's navigation asks it
// first while it lives.
//
// It serves only inside a write transaction of the run's connection, which no
// other program can write into. At each step (one employee) the run calls
// neuerSchritt: then a commit of another program since the last step
// (PRAGMA data_version) drops every row, the employee's own rows go, and so do
// the rows of a table the run itself wrote during the step. A write of the run
// to one of the tables drops that table's rows at once too (the engine's update
// hook; without it, when something else holds the hook, nothing is kept).
// Only rows found are kept: a lookup that finds none runs again with its
// messages.

#include <QDateTime>
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

struct sqlite3;

namespace session {

class Session;

// Also a run's other constant rows: the person groups, the company's payslip
// texts, the settings of Datei_Ini; and a payroll row as last read within the
// step, with the columns written through the row since (any other write to
// the table drops it).
enum class Stammtabelle { Mandant, Personal, Elstam, Rechen, Kasse, MandantKasse, Personengruppe, Firma, Ini, Abrechnung };
inline constexpr std::size_t kAnzahlStammtabellen = 10;

// Two numbers (company, employee, fund) and the date-time of the look-up.
using Stammschluessel = std::tuple<qint64, qint64, qint64, int, int>;
Stammschluessel StammschluesselAus(qint64 a, qint64 b, const QDateTime& am);

class Stammpuffer {
public:
    explicit Stammpuffer(Session& s);
    ~Stammpuffer();
    Stammpuffer(const Stammpuffer&) = delete;
    Stammpuffer& operator=(const Stammpuffer&) = delete;

    // Before each step of the run.
    void neuerSchritt();
    // After a step's writes were undone: its own rows go (the employee's, the
    // payroll row), which may hold what was undone.
    void verwirfSchritt();
    // Whether rows may be served and kept now.
    bool dient() const;

    const std::any* finde(Stammtabelle t, const Stammschluessel& k) const;
    // The same with the mark of the kept row: each row kept, under any key and
    // in any Stammpuffer, gets a mark of its own (never 0).
    const std::any* finde(Stammtabelle t, const Stammschluessel& k, std::uint64_t* marke) const;
    // Keeps the row; returns its mark.
    std::uint64_t lege(Stammtabelle t, const Stammschluessel& k, std::any zeile);
    // The kept row taken out of the store (for a write that drops it anyway).
    std::optional<std::any> nimm(Stammtabelle t, const Stammschluessel& k);

    // Midnight of `tag` in local time, as QDateTime(tag, QTime(0, 0)) builds
    // it, built once per run: each local date-time built looks the time zone
    // up (glibc stats /etc/localtime), and the payrolls of a month ask for the
    // same few days.
    QDateTime tagesbeginn(const QDate& tag);

    // Rows served from the store, for tests.
    long treffer() const { return m_treffer; }

private:
    static void haken(void* puffer, int art, const char* datenbank, const char* tabelle, long long rowid);
    void leere();

    Session& m_s;
    sqlite3* m_db = nullptr;
    bool m_angemeldet = false;  // the Session asks this one
    bool m_haken = false;       // the update hook is ours
    bool m_dient = false;
    qint64 m_version = -1;
    struct Eintrag {
        std::any zeile;
        std::uint64_t marke;
    };
    std::array<std::map<Stammschluessel, Eintrag>, kAnzahlStammtabellen> m_zeilen;
    std::array<bool, kAnzahlStammtabellen> m_beschrieben{};
    mutable long m_treffer = 0;
    std::vector<std::pair<QDate, QDateTime>> m_tagesbeginne;
};

// The row `laden` finds, or the one kept for the key.
template <class Zeile, class Laden>
std::optional<Zeile> Gepuffert(Stammpuffer* p, Stammtabelle t, const Stammschluessel& k, Laden&& laden) {
    if (!p || !p->dient()) return laden();
    if (const std::any* a = p->finde(t, k)) return std::any_cast<const Zeile&>(*a);
    std::optional<Zeile> zeile = laden();
    if (zeile) p->lege(t, k, *zeile);
    return zeile;
}

// The same into `ziel`, which holds the row of mark `marke` (0: a row not from
// a store, or none): a kept row that `ziel` holds already is not copied again.
template <class Zeile, class Laden>
void GepuffertNach(Stammpuffer* p, Stammtabelle t, const Stammschluessel& k, std::optional<Zeile>& ziel,
                   std::uint64_t& marke, Laden&& laden) {
    if (!p || !p->dient()) {
        ziel = laden();
        marke = 0;
        return;
    }
    std::uint64_t gefunden = 0;
    if (const std::any* a = p->finde(t, k, &gefunden)) {
        if (gefunden != marke || !ziel) {
            ziel = std::any_cast<const Zeile&>(*a);
            marke = gefunden;
        }
        return;
    }
    ziel = laden();
    marke = ziel ? p->lege(t, k, *ziel) : 0;
}

}  // namespace session

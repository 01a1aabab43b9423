#include "session/stammpuffer.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include "db/anweisungen.h"
#include "db/sqlstep.h"
#include "session/session.h"

namespace session {

namespace {

// The tables the rows are read from, in the order of Stammtabelle.
constexpr const char* kTabellen[kAnzahlStammtabellen] = {"mandant_datum", "datei_personal_datum",
                                                         "datei_elstam", "datei_rechen",
                                                         "datei_krankenkasse_datum", "datei_mandantkasse",
                                                         "Datei_Personengruppe", "mandant", "Datei_Ini",
                                                         "datei_abrechnung"};

}  // namespace

Stammschluessel StammschluesselAus(qint64 a, qint64 b, const QDateTime& am) {
    return {a, b, am.date().toJulianDay(), am.time().msecsSinceStartOfDay(), static_cast<int>(am.timeSpec())};
}

Stammpuffer::Stammpuffer(Session& s) : m_s(s) {
    if (s.m_puffer) return;  // a run inside a run: the outer one keeps
    const QSqlDatabase lohn = s.lohn();
    m_db = db::SqliteHandle(lohn);
    // Qt's driver holds the hook while someone listens to its notifications.
    if (!m_db || !lohn.driver()->subscribedToNotifications().isEmpty()) return;
    sqlite3_update_hook(m_db, &Stammpuffer::haken, this);
    m_haken = true;
    s.m_puffer = this;
    m_angemeldet = true;
}

Stammpuffer::~Stammpuffer() {
    if (m_angemeldet) m_s.m_puffer = nullptr;
    if (m_haken) sqlite3_update_hook(m_db, nullptr, nullptr);
}

void Stammpuffer::haken(void* puffer, int, const char*, const char* tabelle, long long) {
    // Called for every row written: the length first.
    static const auto laengen = [] {
        std::array<std::size_t, kAnzahlStammtabellen> l{};
        for (std::size_t i = 0; i < kAnzahlStammtabellen; ++i) l[i] = std::strlen(kTabellen[i]);
        return l;
    }();
    auto* p = static_cast<Stammpuffer*>(puffer);
    const std::size_t laenge = std::strlen(tabelle);
    for (std::size_t i = 0; i < kAnzahlStammtabellen; ++i)
        if (laengen[i] == laenge && sqlite3_stricmp(tabelle, kTabellen[i]) == 0) {
            p->m_zeilen[i].clear();
            p->m_beschrieben[i] = true;
        }
}

void Stammpuffer::leere() {
    for (auto& z : m_zeilen) z.clear();
    m_beschrieben.fill(false);
}

void Stammpuffer::verwirfSchritt() {
    for (Stammtabelle t : {Stammtabelle::Personal, Stammtabelle::Elstam, Stammtabelle::Abrechnung})
        m_zeilen[static_cast<std::size_t>(t)].clear();
}

void Stammpuffer::neuerSchritt() {
    m_dient = false;
    verwirfSchritt();
    // A write of the last step may have been undone with its savepoint since.
    for (std::size_t i = 0; i < kAnzahlStammtabellen; ++i)
        if (m_beschrieben[i]) {
            m_zeilen[i].clear();
            m_beschrieben[i] = false;
        }
    if (!m_haken || sqlite3_get_autocommit(m_db) != 0) {
        leere();
        return;
    }
    qint64 version = -1;
    {
        db::Anweisung a = m_s.anweisungen().hole(QStringLiteral("PRAGMA data_version"));
        if (a && a.naechste()) version = sqlite3_column_int64(a.stmt(), 0);
    }
    if (version < 0 || version != m_version) leere();
    m_version = version;
    m_dient = version >= 0;
}

QDateTime Stammpuffer::tagesbeginn(const QDate& tag) {
    for (const auto& [datum, beginn] : m_tagesbeginne)
        if (datum == tag) return beginn;
    // A run over many months looks through a few days only.
    if (m_tagesbeginne.size() >= 16) m_tagesbeginne.clear();
    return m_tagesbeginne.emplace_back(tag, QDateTime(tag, QTime(0, 0))).second;
}

bool Stammpuffer::dient() const { return m_dient && sqlite3_get_autocommit(m_db) == 0; }

const std::any* Stammpuffer::finde(Stammtabelle t, const Stammschluessel& k) const { return finde(t, k, nullptr); }

const std::any* Stammpuffer::finde(Stammtabelle t, const Stammschluessel& k, std::uint64_t* marke) const {
    const auto& zeilen = m_zeilen[static_cast<std::size_t>(t)];
    const auto it = zeilen.find(k);
    if (it == zeilen.end()) return nullptr;
    ++m_treffer;
    if (marke) *marke = it->second.marke;
    return &it->second.zeile;
}

std::optional<std::any> Stammpuffer::nimm(Stammtabelle t, const Stammschluessel& k) {
    auto& zeilen = m_zeilen[static_cast<std::size_t>(t)];
    const auto it = zeilen.find(k);
    if (it == zeilen.end()) return std::nullopt;
    std::optional<std::any> zeile(std::move(it->second.zeile));
    zeilen.erase(it);
    return zeile;
}

std::uint64_t Stammpuffer::lege(Stammtabelle t, const Stammschluessel& k, std::any zeile) {
    // Across all stores and threads, so that a mark held by a Session never names another row.
    static std::atomic<std::uint64_t> letzte{0};
    const std::uint64_t marke = letzte.fetch_add(1, std::memory_order_relaxed) + 1;
    m_zeilen[static_cast<std::size_t>(t)].insert_or_assign(k, Eintrag{std::move(zeile), marke});
    return marke;
}

}  // namespace session

#include "db/enginespeicher.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace db {

namespace {

// Each block carries its usable size in a head of 16 bytes, so that a block
// keeps the alignment of malloc and any thread can free it.
constexpr std::size_t kKopf = 16;

// Sizes up to 1 KiB in steps of 16 bytes, then up to 16 KiB in steps of 256:
// the pages of the cache (4 KiB and their head) and the buffers of a split of
// a b-tree page (about 12 KiB) come and go several times a payroll, and each
// one from the C library sorts its free lists anew.
constexpr int kFein = 1024;
constexpr int kGrob = 16384;
constexpr int kFeineFaecher = kFein / 16;
constexpr int kFaecher = kFeineFaecher + (kGrob - kFein) / 256;

// At most this much kept per thread; beyond it a freed block goes back to the C library.
constexpr std::size_t kHoechstens = std::size_t{1} << 20;

constexpr int fach(int n) {
    if (n <= kFein) return (n + 15) / 16 - 1;
    if (n <= kGrob) return kFeineFaecher + (n - kFein + 255) / 256 - 1;
    return -1;
}

constexpr int nutzbar(int fach) {
    return fach < kFeineFaecher ? (fach + 1) * 16 : kFein + (fach - kFeineFaecher + 1) * 256;
}

static_assert(fach(1) == 0 && nutzbar(0) == 16 && fach(1024) == kFeineFaecher - 1 && nutzbar(kFeineFaecher - 1) == 1024);
static_assert(fach(1025) == kFeineFaecher && nutzbar(kFeineFaecher) == 1280 && fach(kGrob) == kFaecher - 1 &&
              nutzbar(kFaecher - 1) == kGrob);

struct Fach {
    void* erster = nullptr;  // the next free block is written at the start of each
};

// The blocks a thread keeps. Trivially destructible, so that it stays usable
// to the thread's very end (a connection closed by a static destructor);
// what it holds is handed back when the thread ends, see Aufraeumer.
struct Ablage {
    Fach faecher[kFaecher];
    std::size_t bytes = 0;
    enum : unsigned char { Neu, Offen, Beendet } zustand = Neu;
};

thread_local Ablage t_ablage;

void leere(Ablage& a) {
    for (Fach& f : a.faecher) {
        while (f.erster) {
            void* p = f.erster;
            std::memcpy(&f.erster, p, sizeof(void*));
            std::free(static_cast<char*>(p) - kKopf);
        }
    }
    a.bytes = 0;
}

struct Aufraeumer {
    ~Aufraeumer() {
        leere(t_ablage);
        t_ablage.zustand = Ablage::Beendet;
    }
};

thread_local Aufraeumer t_aufraeumer;

Ablage* ablage() {
    Ablage& a = t_ablage;
    if (a.zustand == Ablage::Offen) return &a;
    if (a.zustand == Ablage::Beendet) return nullptr;
    // First use in this thread: its end hands the kept blocks back.
    static_cast<void>(&t_aufraeumer);
    a.zustand = Ablage::Offen;
    return &a;
}

std::size_t& kopf(void* p) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kKopf); }

void* frisch(std::size_t nutz) {
    char* h = static_cast<char*>(std::malloc(nutz + kKopf));
    if (!h) return nullptr;
    *reinterpret_cast<std::size_t*>(h) = nutz;
    return h + kKopf;
}

int rundeAuf(int n) {
    const int f = fach(n);
    return f >= 0 ? nutzbar(f) : (n + 7) & ~7;
}

int xInit(void*) { return SQLITE_OK; }
void xShutdown(void*) {}

}  // namespace

namespace enginespeicher {

void* hole(int n) {
    if (n <= 0) return nullptr;
    const int f = fach(n);
    if (f < 0) return frisch(static_cast<std::size_t>((n + 7) & ~7));
    if (Ablage* a = ablage(); a && a->faecher[f].erster) {
        Fach& fa = a->faecher[f];
        void* p = fa.erster;
        std::memcpy(&fa.erster, p, sizeof(void*));
        a->bytes -= static_cast<std::size_t>(nutzbar(f));
        return p;
    }
    return frisch(static_cast<std::size_t>(nutzbar(f)));
}

void gib(void* p) {
    if (!p) return;
    const std::size_t nutz = kopf(p);
    const int f = nutz <= static_cast<std::size_t>(kGrob) ? fach(static_cast<int>(nutz)) : -1;
    Ablage* a = f >= 0 ? ablage() : nullptr;
    if (!a || a->bytes + nutz > kHoechstens) {
        std::free(static_cast<char*>(p) - kKopf);
        return;
    }
    Fach& fa = a->faecher[f];
    std::memcpy(p, &fa.erster, sizeof(void*));
    fa.erster = p;
    a->bytes += nutz;
}

int groesse(void* p) { return p ? static_cast<int>(kopf(p)) : 0; }

void* vergroessere(void* p, int n) {
    if (!p) return hole(n);
    if (n <= 0) {
        gib(p);
        return nullptr;
    }
    const std::size_t alt = kopf(p);
    const std::size_t neu = static_cast<std::size_t>(rundeAuf(n));
    if (neu == alt) return p;
    void* q = hole(n);
    if (!q) return nullptr;  // the old block stays, as the engine expects
    std::memcpy(q, p, alt < neu ? alt : neu);
    gib(p);
    return q;
}

std::size_t behalteneBytes() { return t_ablage.zustand == Ablage::Offen ? t_ablage.bytes : 0; }

}  // namespace enginespeicher

bool SetzeEngineSpeicher() {
    static const sqlite3_mem_methods methoden = {
        &enginespeicher::hole,   &enginespeicher::gib, &enginespeicher::vergroessere, &enginespeicher::groesse,
        &rundeAuf,               &xInit,               &xShutdown,                    nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methoden) == SQLITE_OK;
}

}  // namespace db

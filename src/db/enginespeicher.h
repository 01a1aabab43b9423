#pragma once
// The memory of the SQLite engine. The engine allocates and frees small blocks
// all the time while a statement runs (its cursors, the registers of texts and
// records), a few thousand per payroll; the library as the system ships it is
// built without its own pool for them (lookaside), so each one costs a
// malloc and a free of the C library, whose per-thread cache holds only a few
// blocks of a size. Here the small blocks freed by a thread are kept in lists
// of that thread by size and handed out again.

#include <cstddef>

namespace db {

// Gives the engine the allocator above; must run before the engine starts
// (before the first connection opens). False when the engine has started
// already: it then keeps its own allocator.
bool SetzeEngineSpeicher();

// The engine's allocator, for tests: an allocation of `n` bytes and its
// release, its usable size, and the blocks this thread keeps for reuse.
namespace enginespeicher {
void* hole(int n);
void gib(void* p);
void* vergroessere(void* p, int n);
int groesse(void* p);
std::size_t behalteneBytes();
}  // namespace enginespeicher

}  // namespace db

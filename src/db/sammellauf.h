#pragma once
// Many steps of one run that each write in a transaction of their own (a
// payroll created and calculated), committed in groups. A commit costs the
// file's syncs (four of them with the rollback journal), several milliseconds
// on most disks and tens of milliseconds on a busy one, which is more than a
// payroll's calculation; a group pays it once. A group is bounded by its
// duration first, so that the window answers between groups; the bound on its
// steps only caps what a failed commit makes run again one by one.
//
// Inside the group's transaction each step's own transaction is a savepoint
// (db::Transaction), so a step that fails undoes its own part and the others
// stay, as when each committed. When the group's commit fails nothing of the
// group is kept: its steps run again one by one, each committing on its own,
// so that no step's work is lost or counted twice.
//
// Between two groups no transaction is open: that is where the run shows its
// progress and lets the window answer. Inside a group the steps must not wait
// for the user (nothing may write to the file on the window's behalf while a
// group's work is still uncommitted).

#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <functional>

#include "db/sqlstep.h"

namespace db {

struct Sammelgrenzen {
    int schritte = 1000;                           // steps of one group at most
    std::chrono::milliseconds dauer{250};          // a group ends after this, at its next step
    // The clock the duration is read from; a test sets one of its own, so that
    // the groups do not follow the machine's speed.
    std::function<std::chrono::steady_clock::time_point()> uhr = [] { return std::chrono::steady_clock::now(); };
};

// Runs schritt(i) for i = von … bis - 1 in groups. `stand`, what the steps
// report, is put back to its value at a group's start when the group's commit
// fails, before the steps run again. `zwischen(i)` is called before each group
// with the index of its first step. On a connection already in a transaction
// the steps run in that one, without groups.
template <class Stand>
void Sammellauf(const QSqlDatabase& db, int von, int bis, Stand& stand, const std::function<void(int)>& schritt,
                const std::function<void(int)>& zwischen = {}, const Sammelgrenzen& grenzen = {}) {
    if (ImTransaktion(db)) {
        for (int i = von; i < bis; ++i) schritt(i);
        return;
    }
    const Laufseitenspeicher seiten(db);
    for (int i = von; i < bis;) {
        if (zwischen) zwischen(i);
        const int anfang = i;
        const Stand vorher = stand;
        Transaction tx(db);
        QString fehler;
        if (!tx.beginImmediate(&fehler)) {
            // The step's own transaction meets the same lock and reports it.
            schritt(i++);
            continue;
        }
        const auto beginn = grenzen.uhr();
        do {
            schritt(i++);
        } while (i < bis && i - anfang < grenzen.schritte && grenzen.uhr() - beginn < grenzen.dauer);
        if (tx.commit(&fehler)) continue;
        tx.rollback();
        stand = vorher;
        for (int k = anfang; k < i; ++k) schritt(k);
    }
}

}  // namespace db

// The program's start-up initialisers: one explicit call, first in main, that gives every
// process-wide object its starting state in one fixed order before anything else runs: the
// object pools (empty and inactive, linked into the pool ring in their order), the process-wide
// locks, the check of the two global random generators and the fixed text and path tables. Each
// step that has something to undo registers its teardown on the exit list, which main runs at
// its end (runExitList). Nothing here allocates from the engine's heaps: they do not exist yet.
#pragma once

#include <span>

class RMemPool;

// One object pool in construction order, which is also its place in the ring.
struct StartupPool {
    const char* className;
    // The class's own pool; for a class still to come, a pool held here in its place.
    RMemPool& (*pool)();
};

// One process-wide lock in creation order. create makes the lock exist (its owner's accessor)
// and answers its address; null for the engine's locks that stay private to their owners, which
// create them on first use.
struct StartupLock {
    const char* name;
    const void* (*create)();
};

// The 39 pools in their order.
std::span<const StartupPool> startupPools();
// The 22 process-wide locks in their order.
std::span<const StartupLock> startupLocks();

// True while both global generators hold the state they are constant-initialised with,
// (1, 123456789, 362436069, 521288629): nothing has drawn from them yet.
bool globalRandomsAtStartState();

// Runs every initialiser once, in order; a later call does nothing. False, with a message on
// standard error, when a global generator was drawn from before start-up (everything else is
// still set up).
bool runStartupInitialisers();

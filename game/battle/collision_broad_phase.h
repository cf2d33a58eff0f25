// The collision pass's broad phase: which records of a registry may overlap a given box, so that
// the steps test only those pairs. It is conservative: every pair whose boxes overlap (whose
// boxesSeparated is false) is among the candidates, and the steps test each candidate exactly
// as they would test every pair. Candidates come as a set of record indices walked in
// ascending order, so the steps meet their pairs in the registry order they always did.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/collision_world.h"

// A set of record indices of one registry (below COLLISION_REGISTRY_CAPACITY).
struct CollisionCandidates {
    static constexpr int WORD_COUNT = COLLISION_REGISTRY_CAPACITY / 64;
    std::uint64_t words[WORD_COUNT] = {};

    // Calls visit(index) for every index in the set, lowest first.
    template <class Visit> void forEach(Visit visit) const {
        for (int w = 0; w < WORD_COUNT; ++w) {
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                visit(static_cast<std::int32_t>(64 * w + std::countr_zero(bits)));
        }
    }
    // Removes every index up to and including index.
    void dropThrough(std::int32_t index);
};

// The slabs a box covers on the x and y axes of the pass's grid, first and last inclusive.
struct CollisionSlabs {
    std::uint8_t first[2] = {};
    std::uint8_t last[2] = {};
};

// The grid of one pass: each axis (x, y) cut into SLAB_COUNT slabs over the extent of the boxes
// the pass holds. A box covers the slabs of its extent widened by a margin far above the float
// rounding of the overlap test, so two boxes that overlap on an axis always share a slab there.
// A box too large, too far out or not finite covers every slab of that axis; so does every box
// on an axis that nothing bounds. Depth is left to the exact test.
class CollisionGrid {
public:
    static constexpr int SLAB_COUNT = 64;

    // Starts an extent without boxes, widens it by the boxes of the records, and fixes it.
    void clear();
    template <class Record> void include(const Record* records, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i)
            include(records[i].centre, records[i].halfExtents);
    }
    void include(const Vec3& centre, const Vec3& halfExtents);
    void fix();

    CollisionSlabs slabsOf(const Vec3& centre, const Vec3& halfExtents) const;

private:
    double m_low[2] = {};
    double m_high[2] = {};
    double m_scale[2] = {};
    bool m_bounded[2] = {};
};

// The extent on x and y of a few boxes, widened as the grid widens them: a box that lies
// outside it on one of the two axes overlaps none of them. An axis on which one of the boxes is
// too large, too far out or not finite rules out nothing.
class CollisionBounds {
public:
    void include(const Vec3& centre, const Vec3& halfExtents);
    // Sure to be separated from every box included (false when nothing was included).
    bool apart(const Vec3& centre, const Vec3& halfExtents) const;

private:
    double m_low[2] = {};
    double m_high[2] = {};
    bool m_unbounded[2] = {};
    bool m_any = false;
};

// One registry by slab: for each axis and slab, the records whose first slab is that one or
// lower, and those whose last slab is that one or higher. A record meets the slabs first..last
// of an axis when its first slab is at most last and its last slab at least first.
class CollisionRegistryIndex {
public:
    template <class Record>
    void build(const CollisionGrid& grid, const Record* records, std::int32_t count) {
        clear();
        for (std::int32_t i = 0; i < count; ++i)
            add(i, grid.slabsOf(records[i].centre, records[i].halfExtents));
        close();
    }
    // The same from the slabs of each record, already found.
    void build(const CollisionSlabs* slabs, std::int32_t count) {
        clear();
        for (std::int32_t i = 0; i < count; ++i)
            add(i, slabs[i]);
        close();
    }
    // The records that may overlap a box covering these slabs.
    CollisionCandidates candidates(const CollisionSlabs& slabs) const;

private:
    void clear();
    void add(std::int32_t index, const CollisionSlabs& slabs);
    void close();

    CollisionCandidates m_firstAtMost[2][CollisionGrid::SLAB_COUNT];
    CollisionCandidates m_lastAtLeast[2][CollisionGrid::SLAB_COUNT];
};

// The collision pass's broad phase: which records of a registry may overlap a given box, so that
// the steps test only those pairs. It is conservative: every pair whose boxes overlap (whose
// boxesSeparated is false) is among the candidates, and the steps test each candidate exactly
// as they would test every pair. Candidates come as a set of record indices walked in
// ascending order, so the steps meet their pairs in the registry order they always did.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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

namespace collision_broad_phase_detail {

// The overlap test compares float sums and differences of values up to LIMIT, off by at most
// 2^-9 each; a box widened by MARGIN on each side therefore shares a slab with every box it
// overlaps.
constexpr double MARGIN = 1.0 / 64.0;
// Centres and half extents beyond this (or not finite) make a box cover every slab of the axis.
constexpr double LIMIT = 16384.0;

// False for NaN and infinities too.
inline bool bounded(float centre, float half) {
    return std::fabs(centre) <= LIMIT && std::fabs(half) <= LIMIT;
}

// A negative half extent narrows the exact test, so covering the centre alone is enough.
inline double radius(float half) {
    return (half > 0.0f ? static_cast<double>(half) : 0.0) + MARGIN;
}

} // namespace collision_broad_phase_detail

// What a box covers on x and y once widened by the margin, [low, high] on each axis; an axis on
// which the box is too large, too far out or not finite runs from -infinity to +infinity.
struct CollisionExtent {
    double low[2] = {};
    double high[2] = {};
};

// The grid of one pass: each axis (x, y) cut into SLAB_COUNT slabs over the extent of the boxes
// the pass holds. A box covers the slabs of its extent widened by a margin far above the float
// rounding of the overlap test, so two boxes that overlap on an axis always share a slab there.
// A box too large, too far out or not finite covers every slab of that axis; so does every box
// on an axis that nothing bounds. Depth is left to the exact test.
class CollisionGrid {
public:
    static constexpr int SLAB_COUNT = 64;

    static CollisionExtent extentOf(const Vec3& centre, const Vec3& halfExtents) {
        CollisionExtent extent;
        extentAxis(0, centre.x, halfExtents.x, extent);
        extentAxis(1, centre.y, halfExtents.y, extent);
        return extent;
    }

    // Starts an extent without boxes, widens it by the boxes of the records, and fixes it.
    void clear();
    template <class Record> void include(const Record* records, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i)
            include(extentOf(records[i].centre, records[i].halfExtents));
    }
    void include(const CollisionExtent& extent) {
        for (int axis = 0; axis < 2; ++axis) {
            if (extent.low[axis] == -std::numeric_limits<double>::infinity())
                continue;
            m_low[axis] = extent.low[axis] < m_low[axis] ? extent.low[axis] : m_low[axis];
            m_high[axis] = extent.high[axis] > m_high[axis] ? extent.high[axis] : m_high[axis];
        }
    }
    void fix();

    CollisionSlabs slabsOf(const Vec3& centre, const Vec3& halfExtents) const {
        return slabsOf(extentOf(centre, halfExtents));
    }
    // Monotonic in the extent, so overlapping extents share a slab.
    CollisionSlabs slabsOf(const CollisionExtent& extent) const {
        CollisionSlabs slabs;
        for (int axis = 0; axis < 2; ++axis) {
            if (m_scale[axis] == 0.0) {
                slabs.first[axis] = 0;
                slabs.last[axis] = SLAB_COUNT - 1;
                continue;
            }
            slabs.first[axis] = slabOf(axis, extent.low[axis]);
            slabs.last[axis] = slabOf(axis, extent.high[axis]);
        }
        return slabs;
    }

private:
    static void extentAxis(int axis, float centre, float half, CollisionExtent& extent) {
        if (!collision_broad_phase_detail::bounded(centre, half)) {
            extent.low[axis] = -std::numeric_limits<double>::infinity();
            extent.high[axis] = std::numeric_limits<double>::infinity();
            return;
        }
        const double radius = collision_broad_phase_detail::radius(half);
        extent.low[axis] = static_cast<double>(centre) - radius;
        extent.high[axis] = static_cast<double>(centre) + radius;
    }
    // Infinities clamp to the first and last slab.
    std::uint8_t slabOf(int axis, double value) const {
        double t = (value - m_low[axis]) * m_scale[axis];
        t = t > 0.0 ? t : 0.0;
        t = t < SLAB_COUNT - 1 ? t : SLAB_COUNT - 1;
        return static_cast<std::uint8_t>(static_cast<int>(t));
    }

    // Until fix, an extent with nothing in it runs from +infinity down to -infinity.
    double m_low[2] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
    double m_high[2] = {-std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
    double m_scale[2] = {};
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
    void add(std::int32_t index, const CollisionSlabs& slabs) {
        const int word = index / 64;
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        m_firstAtMost[0][slabs.first[0]].words[word] |= bit;
        m_lastAtLeast[0][slabs.last[0]].words[word] |= bit;
        m_firstAtMost[1][slabs.first[1]].words[word] |= bit;
        m_lastAtLeast[1][slabs.last[1]].words[word] |= bit;
    }
    void close();

    CollisionCandidates m_firstAtMost[2][CollisionGrid::SLAB_COUNT];
    CollisionCandidates m_lastAtLeast[2][CollisionGrid::SLAB_COUNT];
};

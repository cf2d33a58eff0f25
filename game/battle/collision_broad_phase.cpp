// The collision pass's broad phase. Its arithmetic is in double and only ever widens what a box
// covers, so which pairs the steps test depends on it, what they decide does not.
#include "game/battle/collision_broad_phase.h"

#include <cmath>
#include <limits>

namespace {

using collision_broad_phase_detail::bounded;
using collision_broad_phase_detail::radius;

// Narrows the collision pass to pairs that share slabs on x and y. The grid is cleared, widened by
// the boxes and fixed before it gives useful slab ranges; the registry index then collects records
// by those ranges, and candidates intersects its sets. CollisionBounds is a separate, cheaper
// rejection against a few boxes, using the same margin.
float broadPhaseAxis(const Vec3& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

// For index 70, word 0 is emptied and word 1 loses its bits 0 to 6, which are indices 64 to 70;
// later words stay.
void CollisionCandidates::dropThrough(std::int32_t index) {
    for (int w = 0; w < WORD_COUNT; ++w) {
        const std::int32_t low = 64 * w;
        // Whole words are emptied here, which keeps the shift below at 62 or less; a shift of 64
        // or more would be undefined.
        if (index >= low + 63)
            words[w] = 0;
        else if (index >= low)
            words[w] &= ~((std::uint64_t{2} << (index - low)) - 1);
    }
}

void CollisionGrid::clear() {
    for (int axis = 0; axis < 2; ++axis) {
        m_low[axis] = std::numeric_limits<double>::infinity();
        m_high[axis] = -std::numeric_limits<double>::infinity();
        m_scale[axis] = 0.0;
    }
}

// The scale is slabs per unit: from -4 to 12 it is 64 / 16 = 4, so 0 falls in slab 16. A scale of
// zero makes slabsOf return every slab.
void CollisionGrid::fix() {
    for (int axis = 0; axis < 2; ++axis) {
        const double extent = m_high[axis] - m_low[axis];
        // Nothing bounded on the axis leaves -infinity as the extent.
        m_scale[axis] = extent > 0.0 && std::isfinite(extent) ? SLAB_COUNT / extent : 0.0;
    }
}

void CollisionBounds::include(const Vec3& centre, const Vec3& halfExtents) {
    for (int axis = 0; axis < 2; ++axis) {
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (!bounded(c, h)) {
            m_unbounded[axis] = true;
            continue;
        }
        const double r = radius(h);
        const double low = static_cast<double>(c) - r;
        const double high = static_cast<double>(c) + r;
        if (!m_any || low < m_low[axis])
            m_low[axis] = low;
        if (!m_any || high > m_high[axis])
            m_high[axis] = high;
    }
    // Set only after both axes, since the y pass must also see that no box came before; otherwise
    // it would compare with the initial zeros.
    m_any = true;
}

// One separated axis is enough. Bounds that merely touch do not count as apart, and an unbounded
// axis is skipped.
bool CollisionBounds::apart(const Vec3& centre, const Vec3& halfExtents) const {
    if (!m_any)
        return false;
    for (int axis = 0; axis < 2; ++axis) {
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (m_unbounded[axis] || !bounded(c, h))
            continue;
        const double r = radius(h);
        if (static_cast<double>(c) + r < m_low[axis] || static_cast<double>(c) - r > m_high[axis])
            return true;
    }
    return false;
}

void CollisionRegistryIndex::clear() {
    for (int axis = 0; axis < 2; ++axis) {
        for (int s = 0; s < CollisionGrid::SLAB_COUNT; ++s) {
            m_firstAtMost[axis][s] = CollisionCandidates{};
            m_lastAtLeast[axis][s] = CollisionCandidates{};
        }
    }
}

// Each slab's set so far holds the records that start (or end) there; the sets become the
// records starting at or below it (ending at or above it).
void CollisionRegistryIndex::close() {
    // Each pass reads a neighbour that is already accumulated, so the directions matter. A record
    // covering slabs 10 to 12 ends up in m_firstAtMost from 10 up and in m_lastAtLeast from 12
    // down.
    for (int axis = 0; axis < 2; ++axis) {
        for (int s = 1; s < CollisionGrid::SLAB_COUNT; ++s)
            for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
                m_firstAtMost[axis][s].words[w] |= m_firstAtMost[axis][s - 1].words[w];
        for (int s = CollisionGrid::SLAB_COUNT - 2; s >= 0; --s)
            for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
                m_lastAtLeast[axis][s].words[w] |= m_lastAtLeast[axis][s + 1].words[w];
    }
}

CollisionCandidates CollisionRegistryIndex::candidates(const CollisionSlabs& slabs) const {
    CollisionCandidates found;
    // Starts are looked up by the query's last slab and ends by its first: a record on 10 to 12
    // matches a query on 11 to 20 but not 13 to 20.
    const CollisionCandidates& xStart = m_firstAtMost[0][slabs.last[0]];
    const CollisionCandidates& xEnd = m_lastAtLeast[0][slabs.first[0]];
    const CollisionCandidates& yStart = m_firstAtMost[1][slabs.last[1]];
    const CollisionCandidates& yEnd = m_lastAtLeast[1][slabs.first[1]];
    for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
        found.words[w] = xStart.words[w] & xEnd.words[w] & yStart.words[w] & yEnd.words[w];
    return found;
}

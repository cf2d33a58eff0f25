// The collision pass's broad phase. Its arithmetic is in double and only ever widens what a box
// covers, so which pairs the steps test depends on it, what they decide does not.
#include "game/battle/collision_broad_phase.h"

#include <cmath>

namespace {

// The overlap test compares float sums and differences of values up to BROAD_PHASE_LIMIT, off
// by at most 2^-9 each; a box widened by this margin on each side therefore shares a slab with
// every box it overlaps.
constexpr double BROAD_PHASE_MARGIN = 1.0 / 64.0;
// Centres and half extents beyond this (or not finite) make a box cover every slab of the axis.
constexpr double BROAD_PHASE_LIMIT = 16384.0;

// False for NaN and infinities too.
bool broadPhaseBounded(float centre, float half) {
    return std::fabs(centre) <= BROAD_PHASE_LIMIT && std::fabs(half) <= BROAD_PHASE_LIMIT;
}

// A negative half extent narrows the exact test, so covering the centre alone is enough.
double broadPhaseRadius(float half) {
    return (half > 0.0f ? static_cast<double>(half) : 0.0) + BROAD_PHASE_MARGIN;
}

float broadPhaseAxis(const Vec3& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

void CollisionCandidates::dropThrough(std::int32_t index) {
    for (int w = 0; w < WORD_COUNT; ++w) {
        const std::int32_t low = 64 * w;
        if (index >= low + 63)
            words[w] = 0;
        else if (index >= low)
            words[w] &= ~((std::uint64_t{2} << (index - low)) - 1);
    }
}

void CollisionGrid::clear() {
    for (int axis = 0; axis < 2; ++axis) {
        m_low[axis] = 0.0;
        m_high[axis] = 0.0;
        m_scale[axis] = 0.0;
        m_bounded[axis] = false;
    }
}

void CollisionGrid::include(const Vec3& centre, const Vec3& halfExtents) {
    for (int axis = 0; axis < 2; ++axis) {
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (!broadPhaseBounded(c, h))
            continue;
        const double radius = broadPhaseRadius(h);
        const double low = static_cast<double>(c) - radius;
        const double high = static_cast<double>(c) + radius;
        if (!m_bounded[axis]) {
            m_low[axis] = low;
            m_high[axis] = high;
            m_bounded[axis] = true;
            continue;
        }
        if (low < m_low[axis])
            m_low[axis] = low;
        if (high > m_high[axis])
            m_high[axis] = high;
    }
}

void CollisionGrid::fix() {
    for (int axis = 0; axis < 2; ++axis) {
        const double extent = m_high[axis] - m_low[axis];
        m_scale[axis] = m_bounded[axis] && extent > 0.0 ? SLAB_COUNT / extent : 0.0;
    }
}

CollisionSlabs CollisionGrid::slabsOf(const Vec3& centre, const Vec3& halfExtents) const {
    CollisionSlabs slabs;
    for (int axis = 0; axis < 2; ++axis) {
        slabs.first[axis] = 0;
        slabs.last[axis] = SLAB_COUNT - 1;
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (m_scale[axis] == 0.0 || !broadPhaseBounded(c, h))
            continue;
        const double radius = broadPhaseRadius(h);
        // Monotonic in the value, so overlapping extents share a slab.
        const auto slab = [this, axis](double value) {
            const double t = (value - m_low[axis]) * m_scale[axis];
            return static_cast<std::uint8_t>(t <= 0.0              ? 0
                                             : t >= SLAB_COUNT - 1 ? SLAB_COUNT - 1
                                                                   : static_cast<int>(t));
        };
        slabs.first[axis] = slab(static_cast<double>(c) - radius);
        slabs.last[axis] = slab(static_cast<double>(c) + radius);
    }
    return slabs;
}

void CollisionBounds::include(const Vec3& centre, const Vec3& halfExtents) {
    for (int axis = 0; axis < 2; ++axis) {
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (!broadPhaseBounded(c, h)) {
            m_unbounded[axis] = true;
            continue;
        }
        const double radius = broadPhaseRadius(h);
        const double low = static_cast<double>(c) - radius;
        const double high = static_cast<double>(c) + radius;
        if (!m_any || low < m_low[axis])
            m_low[axis] = low;
        if (!m_any || high > m_high[axis])
            m_high[axis] = high;
    }
    m_any = true;
}

bool CollisionBounds::apart(const Vec3& centre, const Vec3& halfExtents) const {
    if (!m_any)
        return false;
    for (int axis = 0; axis < 2; ++axis) {
        const float c = broadPhaseAxis(centre, axis);
        const float h = broadPhaseAxis(halfExtents, axis);
        if (m_unbounded[axis] || !broadPhaseBounded(c, h))
            continue;
        const double radius = broadPhaseRadius(h);
        if (static_cast<double>(c) + radius < m_low[axis] ||
            static_cast<double>(c) - radius > m_high[axis])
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

void CollisionRegistryIndex::add(std::int32_t index, const CollisionSlabs& slabs) {
    const int word = index / 64;
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    for (int axis = 0; axis < 2; ++axis) {
        m_firstAtMost[axis][slabs.first[axis]].words[word] |= bit;
        m_lastAtLeast[axis][slabs.last[axis]].words[word] |= bit;
    }
}

// Each slab's set so far holds the records that start (or end) there; the sets become the
// records starting at or below it (ending at or above it).
void CollisionRegistryIndex::close() {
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
    const CollisionCandidates& xStart = m_firstAtMost[0][slabs.last[0]];
    const CollisionCandidates& xEnd = m_lastAtLeast[0][slabs.first[0]];
    const CollisionCandidates& yStart = m_firstAtMost[1][slabs.last[1]];
    const CollisionCandidates& yEnd = m_lastAtLeast[1][slabs.first[1]];
    for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
        found.words[w] = xStart.words[w] & xEnd.words[w] & yStart.words[w] & yEnd.words[w];
    return found;
}

// Particle curves: the fixed, random and spline evaluations.
#include "engine/scene/particle_curve.h"

#include <algorithm>

#include "engine/core/random.h"

namespace {

// Stores a parameter curve in inline storage and turns a time in 0..1 into a value. reset() and
// assign() fill the kind, the bounds and the points. evaluateVarying() then draws between the
// bounds, returns the fixed value, or finds the spline segment that holds t and blends its four
// control heights. Both ways of filling leave at least four points, the fewest one segment needs.
constexpr ParticleCurve::Point DEFAULT_CURVE_POINTS[4] = {
    {-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};

void installDefaultCurvePoints(ParticleCurve& curve) {
    std::copy(std::begin(DEFAULT_CURVE_POINTS), std::end(DEFAULT_CURVE_POINTS), curve.points);
    curve.count = 4;
}

} // namespace

void ParticleCurve::reset(float value) {
    kind = KIND_FIXED;
    fixedValue = value;
    randomMin = 0.0f;
    randomMax = 0.0f;
    installDefaultCurvePoints(*this);
}

void ParticleCurve::assign(const ParticleCurveDesc& desc) {
    kind = desc.kind;
    fixedValue = desc.fixedValue;
    randomMin = desc.randomMin;
    randomMax = desc.randomMax;
    // A spline given with three points keeps its kind but gets the default points, so it evaluates
    // to 0 throughout.
    if (desc.kind != KIND_SPLINE || desc.points.size() < 4) {
        installDefaultCurvePoints(*this);
        return;
    }
    // Only what the inline storage holds counts: evaluation never reads past it.
    const std::size_t n = std::min<std::size_t>(desc.points.size(), CAPACITY);
    std::copy_n(desc.points.begin(), n, points);
    count = static_cast<std::uint16_t>(n);
}

float ParticleCurve::evaluate(float t) const {
    return evaluate(t, firstGlobalRandom());
}

float ParticleCurve::evaluateVarying(float t, RRandom32& random) const {
    if (kind == KIND_RANDOM)
        return randomMin + random.nextFloatClosed() * (randomMax - randomMin);
    if (kind != KIND_SPLINE)
        return fixedValue;
    const int n = std::min<int>(count, CAPACITY);
    if (n < 4)
        return 0.0f;
    // Knots are points 1 .. n-2; the first knot stands at 0 and the last at 1.
    const CurveSegment segment = findCurveSegment(n, t, [this](int i) {
        // With n = 5, points[2].x = 0.25 and t = 0.5, the one listed width is used up, so segment
        // 1 takes the rest: u = 0.25 / 0.75 = 1/3.
        const float previous = i - 1 == 1 ? 0.0f : points[i - 1].x;
        return points[i].x - previous;
    });
    const float u = segment.u;
    const float y0 = points[segment.index].y;
    const float y1 = points[segment.index + 1].y;
    const float y2 = points[segment.index + 2].y;
    const float y3 = points[segment.index + 3].y;
    // Gives y1 at u = 0 and y2 at u = 1, so neighbouring segments meet at their shared knot.
    return y1 + 0.5f * u *
                    ((y2 - y0) + u * ((2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) +
                                      u * (3.0f * y1 - y0 - 3.0f * y2 + y3)));
}

bool copyCurveKeys(CurveKeys& destination, const CurveKeys& source) {
    if (!destination.keys || !source.keys || destination.capacity < source.count)
        return false;
    std::copy_n(source.keys, source.count, destination.keys);
    destination.count = source.count;
    return true;
}

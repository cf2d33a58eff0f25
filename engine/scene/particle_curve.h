// Particle parameter curves: a fixed value, a fresh random value between two bounds at every
// evaluation, or a Catmull-Rom spline over normalised time (0..1).
#pragma once

#include <cstdint>
#include <vector>

class RRandom32;

// A curve as a scene description gives it: any number of spline points.
struct ParticleCurveDesc {
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    std::int32_t kind = 0;
    float fixedValue = 0.0f;
    float randomMin = 0.0f;
    float randomMax = 0.0f;
    std::vector<Point> points;
};

struct ParticleCurve {
    static constexpr std::int32_t KIND_FIXED = 0;
    static constexpr std::int32_t KIND_SPLINE = 1;
    static constexpr std::int32_t KIND_RANDOM = 2;
    static constexpr std::uint16_t CAPACITY = 10;
    using Point = ParticleCurveDesc::Point;

    // A fixed curve with the four default points (a flat spline at 0).
    ParticleCurve() { reset(0.0f); }
    explicit ParticleCurve(float value) { reset(value); }

    // Kind fixed with that value, random bounds 0, default points (-1, 0), (0, 0), (1, 0), (2, 0).
    void reset(float value);
    // Kind, value and bounds of the description; a spline of at least four points keeps its
    // first ten (the count is at most the inline storage), anything else gets the default points.
    void assign(const ParticleCurveDesc& desc);
    // The value at t (0..1). Random curves draw from random on every call (its closed float,
    // whose largest result is 1); splines with fewer than four points give 0; unknown kinds
    // behave as fixed.
    float evaluate(float t, RRandom32& random) const {
        // Fixed values are the common case on every particle's step: no call for them.
        if (kind != KIND_SPLINE && kind != KIND_RANDOM)
            return fixedValue;
        return evaluateVarying(t, random);
    }
    // The same with the engine's first global generator.
    float evaluate(float t) const;
    // The spline and random kinds.
    float evaluateVarying(float t, RRandom32& random) const;

    std::int32_t kind = KIND_FIXED;
    float fixedValue = 0.0f;
    float randomMin = 0.0f;
    float randomMax = 0.0f;
    std::uint16_t count = 0;
    Point points[CAPACITY];
};

// The spline segment that holds u and the local parameter inside it. Control values 2 ..
// count - 3 are the lengths of consecutive segments of 0..1 (a length of 0 is skipped), the last
// segment taking what remains; with fewer than five values, or when no segment holds u, the last
// segment (count - 4) with u / (1 - sum of lengths), 1 when that divisor is 0. The parameter is
// kept within 0..1. lengthOf(i) reads value i.
struct CurveSegment {
    int index = 0;
    float u = 0.0f;
};
template <class LengthOf>
CurveSegment findCurveSegment(int count, float u, const LengthOf& lengthOf) {
    CurveSegment result;
    float remaining = u;
    float sum = 0.0f;
    bool found = false;
    for (int i = 2; i <= count - 3; ++i) {
        const float width = lengthOf(i);
        if (width == 0.0f)
            continue;
        if (width > remaining) {
            result.index = i - 2;
            result.u = remaining / width;
            found = true;
            break;
        }
        remaining -= width;
        sum += width;
    }
    if (!found) {
        result.index = count - 4;
        const float divisor = 1.0f - sum;
        result.u = divisor == 0.0f ? 1.0f : remaining / divisor;
    }
    if (!(result.u > 0.0f))
        result.u = 0.0f;
    else if (result.u > 1.0f)
        result.u = 1.0f;
    return result;
}

// A key array of 8-byte keys (curve points) with its capacity and the keys in use.
struct CurveKeys {
    ParticleCurve::Point* keys = nullptr;
    std::uint16_t capacity = 0;
    std::uint16_t count = 0;
};
// Copies source's keys and count into destination; false, copying nothing, when either array
// is missing or the destination has too little room.
bool copyCurveKeys(CurveKeys& destination, const CurveKeys& source);

// Particle curves: fixed, random and spline evaluation, and the point limit of assign.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/scene/particle_curve.h"

namespace {

// Goes through assign, as that is where the rules on too few or too many points apply. The curve
// returned may therefore hold other points than the ones passed in.
ParticleCurve splineCurve(const std::vector<ParticleCurve::Point>& points) {
    ParticleCurveDesc desc;
    desc.kind = ParticleCurve::KIND_SPLINE;
    desc.points = points;
    ParticleCurve curve;
    curve.assign(desc);
    return curve;
}

// The Catmull-Rom value between y1 and y2 at u, written out term by term.
float catmullRom(float y0, float y1, float y2, float y3, float u) {
    // At u = 0 only the y1 term is left and the result is y1. At u = 1 the factors of y0 and y3
    // cancel out and the result is y2, so neighbouring segments meet at their shared point.
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * y1) + (-y0 + y2) * u + (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) * u2 +
                   (-y0 + 3.0f * y1 - 3.0f * y2 + y3) * u3);
}

TEST(ParticleCurve, ResetMakesAFixedCurveWithTheDefaultPoints) {
    ParticleCurve curve;
    // Starts from another kind, so the check below shows that reset really sets it.
    curve.kind = ParticleCurve::KIND_RANDOM;
    curve.reset(2.5f);
    EXPECT_EQ(curve.kind, ParticleCurve::KIND_FIXED);
    EXPECT_EQ(curve.evaluate(0.3f), 2.5f);
    ASSERT_EQ(curve.count, 4);
    // The outer default points lie one unit outside 0..1 on either side.
    EXPECT_EQ(curve.points[0].x, -1.0f);
    EXPECT_EQ(curve.points[3].x, 2.0f);
    // Any unknown kind behaves as fixed.
    curve.kind = 7;
    EXPECT_EQ(curve.evaluate(0.9f), 2.5f);
}

TEST(ParticleCurve, ASplineOfThreePointsIsZeroEverywhere) {
    // A segment needs two ends and a neighbour on each side, so three points can't form one. The
    // values 5, 7 and 9 must not appear in any result.
    const ParticleCurve curve = splineCurve({{0, 5}, {0.5f, 7}, {1, 9}});
    ASSERT_EQ(curve.count, 4); // the default points replace a spline too short to use
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_EQ(curve.evaluate(t), 0.0f) << t;
}

TEST(ParticleCurve, FourPointsAreOneSegmentWithUEqualToT) {
    // Whatever the knots store, they stand at 0 and 1.
    const ParticleCurve curve = splineCurve({{-1, 2}, {0.3f, 1}, {0.7f, 4}, {2, -3}});
    // With a single segment there is no knot to search for: t serves as u, and the y values go in
    // as the four control values in order.
    for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(curve.evaluate(t), catmullRom(2, 1, 4, -3, t), 1e-5f) << t;
    // Held at u = 0 the segment gives its start y1 = 1, and held at u = 1 its end y2 = 4. The
    // outer points 2 and -3 only shape the slope.
    EXPECT_NEAR(curve.evaluate(-0.5f), 1.0f, 1e-6f); // u kept within 0..1
    EXPECT_NEAR(curve.evaluate(1.5f), 4.0f, 1e-6f);
}

TEST(ParticleCurve, SixPointsFollowTheKnotSegments) {
    // Knots at 0, 0.2, 0.6 and 1: segments of width 0.2, 0.4 and what remains (0.4).
    const std::vector<ParticleCurve::Point> p = {{-0.2f, 1}, {0, 2}, {0.2f, 5},
                                                 {0.6f, 3},  {1, 0}, {1.2f, 4}};
    const ParticleCurve curve = splineCurve(p);
    struct Case {
        float t;
        float expected;
    };
    // Segment k uses the y values k to k + 3. For t = 0.3 the second segment applies, u = (0.3 -
    // 0.2) / 0.4 = 0.25, with the values 2, 5, 3, 0. The point t = 1 still belongs to the last
    // segment, at u = 1.
    const Case cases[] = {
        {0.0f, catmullRom(1, 2, 5, 3, 0.0f)},  {0.1f, catmullRom(1, 2, 5, 3, 0.5f)},
        {0.3f, catmullRom(2, 5, 3, 0, 0.25f)}, {0.5f, catmullRom(2, 5, 3, 0, 0.75f)},
        {0.7f, catmullRom(5, 3, 0, 4, 0.25f)}, {0.9f, catmullRom(5, 3, 0, 4, 0.75f)},
        {1.0f, catmullRom(5, 3, 0, 4, 1.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-5f) << c.t;
}

TEST(ParticleCurve, AZeroWidthKnotIsSkipped) {
    // Knots 0, 0 (repeated), 0.5, 1: the repeated knot adds no segment of its own.
    const ParticleCurve curve = splineCurve({{-1, 0}, {0, 1}, {0, 2}, {0.5f, 3}, {1, 4}, {2, 5}});
    // t = 0.25 lies halfway between the knots 0 and 0.5. The values are those of points 1 to 4,
    // one place later than if the empty segment had been chosen, and dividing by its width of 0 is
    // avoided.
    EXPECT_NEAR(curve.evaluate(0.25f), catmullRom(1, 2, 3, 4, 0.5f), 1e-5f);
}

TEST(ParticleCurve, ALongSplineEvaluatesFromItsFirstTenPoints) {
    std::vector<ParticleCurve::Point> points;
    // The x values rise evenly from -1/12 to 1, and the y values jump about, so that using a wrong
    // point would show in the result.
    for (int i = 0; i < 14; ++i)
        points.push_back({(i - 1) / 12.0f, static_cast<float>(i * i % 7)});
    const ParticleCurve longCurve = splineCurve(points);
    EXPECT_EQ(longCurve.count, ParticleCurve::CAPACITY);
    // The reference is built from the first ten points alone. Both curves then do the same
    // arithmetic, which is why exact equality can be asked for.
    const ParticleCurve firstTen =
        splineCurve(std::vector<ParticleCurve::Point>(points.begin(), points.begin() + 10));
    for (float t : {0.0f, 0.3f, 0.6f, 0.95f, 1.0f})
        EXPECT_EQ(longCurve.evaluate(t), firstTen.evaluate(t)) << t;
}

TEST(ParticleCurve, ARandomCurveDrawsAtEveryEvaluation) {
    ParticleCurveDesc desc;
    desc.kind = ParticleCurve::KIND_RANDOM;
    desc.randomMin = 2.0f;
    desc.randomMax = 6.0f;
    ParticleCurve curve;
    curve.assign(desc);
    // Two generators with equal seeds: one is used up by the curve, the other replays the same
    // sequence for the expected values.
    RRandomXor32 random(1, 2, 3, 4);
    RRandomXor32 expected(1, 2, 3, 4);
    const float a = curve.evaluate(0.5f, random);
    const float b = curve.evaluate(0.5f, random);
    EXPECT_NE(a, b);
    // Each evaluation takes exactly one draw r and returns min + r * (max - min), here 2 + r * 4.
    // The two checks must stay in this order, because each one advances the generator. The
    // argument 0.5 has no influence.
    EXPECT_EQ(a, 2.0f + expected.nextFloatClosed() * 4.0f);
    EXPECT_EQ(b, 2.0f + expected.nextFloatClosed() * 4.0f);
}

TEST(CurveSegment, LengthsPickTheSegmentAndTheRestGoesToTheLast) {
    // Values 2 .. count-3 are lengths: here 0.25 and 0.25, the last segment the remaining 0.5.
    const float values[] = {9, 9, 0.25f, 0.25f, 9, 9};
    // The search gets its lengths through a callable, so it doesn't depend on how a caller stores
    // them.
    auto lengthOf = [&](int i) { return values[i]; };
    const CurveSegment a = findCurveSegment(6, 0.1f, lengthOf);
    EXPECT_EQ(a.index, 0);
    EXPECT_NEAR(a.u, 0.4f, 1e-6f);
    // Past the first segment: 0.3 - 0.25 = 0.05, and 0.05 / 0.25 = 0.2.
    const CurveSegment b = findCurveSegment(6, 0.3f, lengthOf);
    EXPECT_EQ(b.index, 1);
    EXPECT_NEAR(b.u, 0.2f, 1e-6f);
    // Both lengths are used up at 0.5, so the last segment has 1 - 0.5 = 0.5 left and u = (0.75 -
    // 0.5) / 0.5 = 0.5.
    const CurveSegment c = findCurveSegment(6, 0.75f, lengthOf);
    EXPECT_EQ(c.index, 2);
    EXPECT_NEAR(c.u, 0.5f, 1e-6f);
    // Fewer than five values: the one segment, u as given.
    const CurveSegment d = findCurveSegment(4, 0.6f, lengthOf);
    EXPECT_EQ(d.index, 0);
    EXPECT_NEAR(d.u, 0.6f, 1e-6f);
}

TEST(CurveKeys, CopyNeedsBothArraysAndRoom) {
    ParticleCurve::Point source[3] = {{1, 2}, {3, 4}, {5, 6}};
    ParticleCurve::Point small[2] = {};
    ParticleCurve::Point room[4] = {};
    // The fields are the array, its room and the number of keys in use. The destination is the
    // first argument of the copy.
    CurveKeys from{source, 3, 3};
    CurveKeys tooSmall{small, 2, 0};
    CurveKeys enough{room, 4, 0};
    // Claims room for four keys but has no array, so the refusal has to come from the null pointer
    // and not from the size.
    CurveKeys none{nullptr, 4, 0};
    EXPECT_FALSE(copyCurveKeys(tooSmall, from));
    EXPECT_FALSE(copyCurveKeys(none, from));
    ASSERT_TRUE(copyCurveKeys(enough, from));
    EXPECT_EQ(enough.count, 3);
    // The last key copied; one short would leave the zero that room started with.
    EXPECT_EQ(room[2].y, 6.0f);
}

} // namespace

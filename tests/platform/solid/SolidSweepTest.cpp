// Every pair of shape kinds, both ways round, under rotated, scaled and
// translated poses, checked against the closed-form reference: pairs built to
// overlap must report the smallest push, and moving the first object by the
// reported vector must free it; pairs built apart must not overlap.
#include "tests/platform/solid/SolidTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace solidtest;

namespace {

constexpr Kind kKinds[] = {Kind::Box, Kind::Cylinder, Kind::Cone, Kind::Sphere};
constexpr int kPosesPerPair = 12;

ShapeDef RandomShape(Kind kind, Random& rng) {
    return {kind, static_cast<float>(rng.Uniform(0.3, 2.5)), static_cast<float>(rng.Uniform(0.3, 2.5)),
            static_cast<float>(rng.Uniform(0.3, 2.5))};
}

// A random rotation; every other pose also scales its local axes.
Pose RandomPose(Random& rng, bool scaled) {
    const Vec x = rng.UnitVector();
    Vec y = rng.UnitVector();
    y = Unit(y - Dot(x, y) * x);
    const Vec z = {x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    const double sx = scaled ? rng.Uniform(0.5, 2) : 1.0;
    const double sy = scaled ? rng.Uniform(0.5, 2) : 1.0;
    const double sz = scaled ? rng.Uniform(0.5, 2) : 1.0;
    const Vec t = {rng.Uniform(-3, 3), rng.Uniform(-3, 3), rng.Uniform(-3, 3)};
    return FromRows(sx * x, sy * y, sz * z, t);
}

// A local point well inside the shape.
Vec InnerPoint(const ShapeDef& s, Random& rng) {
    switch (s.kind) {
    case Kind::Box:
        return {0.25 * s.p0 * rng.Uniform(-1, 1), 0.25 * s.p1 * rng.Uniform(-1, 1),
                0.25 * s.p2 * rng.Uniform(-1, 1)};
    case Kind::Sphere: return 0.5 * s.p0 * rng.Uniform(0, 1) * rng.UnitVector();
    case Kind::Cylinder: {
        const Vec d = rng.UnitVector();
        return {0.5 * s.p0 * d.x, 0.25 * s.p1 * rng.Uniform(-1, 1), 0.5 * s.p0 * d.z};
    }
    case Kind::Cone: {
        const Vec d = rng.UnitVector();
        return {0.2 * s.p0 * d.x, -0.25 * s.p1 * rng.Uniform(0, 1), 0.2 * s.p0 * d.z};
    }
    }
    return {};
}

Vec Apply(const Pose& m, Vec l) {
    return l.x * Row(m, 0) + l.y * Row(m, 1) + l.z * Row(m, 2) + Row(m, 3);
}

struct PairKinds {
    Kind a, b;
};

std::vector<PairKinds> AllPairs() {
    std::vector<PairKinds> pairs;
    for (Kind a : kKinds) {
        for (Kind b : kKinds) pairs.push_back({a, b});
    }
    return pairs;
}

class SolidSweep : public testing::TestWithParam<PairKinds> {};

TEST_P(SolidSweep, OverlapsGiveTheSmallestPushThatFrees) {
    const PairKinds kinds = GetParam();
    Random rng(static_cast<uint64_t>(kinds.a) * 4 + static_cast<uint64_t>(kinds.b) + 1);
    for (int i = 0; i < kPosesPerPair; ++i) {
        SCOPED_TRACE("pose " + std::to_string(i));
        const ShapeDef sa = RandomShape(kinds.a, rng);
        const ShapeDef sb = RandomShape(kinds.b, rng);
        const Pose pb = RandomPose(rng, i % 2 == 1);
        Pose pa = RandomPose(rng, i % 2 == 1);
        // a's centre sits inside b, so they surely overlap.
        const Vec centre = Apply(pb, InnerPoint(sb, rng));
        pa[12] = static_cast<float>(centre.x);
        pa[13] = static_cast<float>(centre.y);
        pa[14] = static_cast<float>(centre.z);
        Body a(sa, pa);
        Body b(sb, pb);

        const PenResult r = PenDepth(a, b);
        ASSERT_TRUE(r.hit);
        ASSERT_TRUE(Common(a, b));
        const Vec push = r.Push();
        const double depth = r.Depth();
        const double best = SampledDepth(a, b);
        const double tol = 1e-3 * (1.0 + best);
        // The length is the real distance to free a along the push, and no
        // sampled direction frees it sooner.
        EXPECT_NEAR(DepthAlong(a, b, push), depth, tol);
        EXPECT_LE(depth, best + tol) << "push " << push;
        EXPECT_TRUE(Contains(a, r.pointA, tol)) << r.pointA;
        EXPECT_TRUE(Contains(b, r.pointB, tol)) << r.pointB;

        // Swapped, the same depth comes back.
        const PenResult swapped = PenDepth(b, a);
        ASSERT_TRUE(swapped.hit);
        EXPECT_NEAR(swapped.Depth(), depth, tol);
        EXPECT_TRUE(Common(b, a));

        // Pushed just short of the length a still overlaps; just past it, not.
        const Vec start = a.Position();
        a.MoveTo(start + (depth - tol) * push);
        EXPECT_TRUE(PenDepth(a, b).hit);
        a.MoveTo(start + (depth + tol) * push);
        EXPECT_FALSE(PenDepth(a, b).hit);
        EXPECT_FALSE(PenDepth(b, a).hit);
        EXPECT_FALSE(Common(a, b));
    }
}

TEST_P(SolidSweep, PairsSetApartDoNotOverlap) {
    const PairKinds kinds = GetParam();
    Random rng(100 + static_cast<uint64_t>(kinds.a) * 4 + static_cast<uint64_t>(kinds.b));
    for (int i = 0; i < kPosesPerPair; ++i) {
        for (double gap : {1e-3, 0.1}) {
            SCOPED_TRACE("pose " + std::to_string(i) + " gap " + std::to_string(gap));
            Body a(RandomShape(kinds.a, rng), RandomPose(rng, i % 2 == 1));
            Body b(RandomShape(kinds.b, rng), RandomPose(rng, i % 2 == 1));
            // Slide a along a random direction until a plane square to it
            // separates the two by the gap.
            const Vec away = rng.UnitVector();
            a.MoveBy((DepthAlong(a, b, away) + gap) * away);
            EXPECT_FALSE(PenDepth(a, b).hit);
            EXPECT_FALSE(PenDepth(b, a).hit);
            EXPECT_FALSE(Common(a, b));
            EXPECT_FALSE(Common(b, a));
        }
    }
}

std::string SweepPairName(const testing::TestParamInfo<PairKinds>& info) {
    return std::string(KindName(info.param.a)) + "_" + KindName(info.param.b);
}

INSTANTIATE_TEST_SUITE_P(Solid, SolidSweep, testing::ValuesIn(AllPairs()), SweepPairName);

}  // namespace

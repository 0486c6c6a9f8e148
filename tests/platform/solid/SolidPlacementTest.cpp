// Shape sizes and axes, and how the world matrix and the position place them.
#include "tests/platform/solid/SolidTestKit.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace solidtest;

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

struct Probe {
    Vec at;
    bool hits;
};

// A small sphere at each place hits or misses the body as listed.
void ExpectProbes(const Body& body, float radius, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        Body probe(Sphere(radius), Translation(p.at.x, p.at.y, p.at.z));
        EXPECT_EQ(PenDepth(probe, body).hit, p.hits) << "probe at " << p.at;
        EXPECT_EQ(Common(probe, body), p.hits) << "probe at " << p.at;
    }
}

TEST(SolidPlacement, BoxSizesAreFullLengthsAlongLocalAxes) {
    Body box(Box(4, 2, 1));
    ExpectProbes(box, 0.1f,
                 {{{2.05, 0, 0}, true}, {{2.15, 0, 0}, false}, {{0, 1.05, 0}, true}, {{0, 1.15, 0}, false},
                  {{0, 0, 0.55}, true}, {{0, 0, 0.65}, false}});
}

TEST(SolidPlacement, CylinderStandsAlongLocalY) {
    Body cylinder(Cylinder(0.5, 4));
    ExpectProbes(cylinder, 0.3f,
                 {{{0, 2.2, 0}, true}, {{0, -2.2, 0}, true}, {{0, 2.4, 0}, false}, {{0.7, 0, 0}, true},
                  {{0, 0, 0.7}, true}, {{0.9, 0, 0}, false}, {{0.6, 0, 0.6}, false}});
}

// The apex is at +height/2: the top is narrow, the base at -height/2 wide.
TEST(SolidPlacement, ConeApexPointsUp) {
    Body cone(Cone(1, 2));
    ExpectProbes(cone, 0.3f,
                 {{{0, 1.2, 0}, true}, {{0, -1.2, 0}, true}, {{0.9, 0.9, 0}, false}, {{0.9, -0.9, 0}, true},
                  {{0, 0.9, 0.9}, false}, {{0, -0.9, 0.9}, true}});
}

TEST(SolidPlacement, QuarterTurnAboutZSwapsBoxExtents) {
    Body box(Box(4, 1, 1));
    ExpectProbes(box, 0.5f, {{{2.3, 0, 0}, true}, {{0, 2.3, 0}, false}});
    box.Place(RotationZ(kQuarterTurn));
    ExpectProbes(box, 0.5f, {{{2.3, 0, 0}, false}, {{0, 2.3, 0}, true}, {{0, -2.3, 0}, true}});
}

// Floats 0-2 are the image of local X. A shear tells that apart from the
// transposed reading, which a rotation of a symmetric box cannot.
TEST(SolidPlacement, MatrixRowsAreImagesOfLocalAxes) {
    Body rod(Box(2, 0.2f, 0.2f), FromRows({1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {}));
    ExpectProbes(rod, 0.1f, {{{0.9, 0.9, 0}, true}, {{-0.9, -0.9, 0}, true}, {{0.9, 0, 0}, false}});
}

TEST(SolidPlacement, QuarterTurnPointsConeApexAlongMinusX) {
    Body cone(Cone(1, 2), RotationZ(kQuarterTurn));
    // Local Y is now world -X, local X world +Y.
    ExpectProbes(cone, 0.3f, {{{-1.2, 0, 0}, true}, {{0.9, 0.9, 0}, true}, {{-0.9, 0.9, 0}, false}});
}

TEST(SolidPlacement, ScaleInTheMatrixIsHonoured) {
    Body ellipsoid(Sphere(1), FromRows({2, 0, 0}, {0, 1, 0}, {0, 0, 0.5}, {}));
    ExpectProbes(ellipsoid, 0.5f,
                 {{{2.3, 0, 0}, true}, {{2.6, 0, 0}, false}, {{0, 1.3, 0}, true}, {{0, 1.6, 0}, false},
                  {{0, 0, 0.8}, true}, {{0, 0, 1.1}, false}});

    Body probe(Sphere(0.5), Translation(2.3, 0, 0));
    const PenResult r = PenDepth(probe, ellipsoid);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(r.Push().x, 0.9999) << r.Push();
    EXPECT_NEAR(r.Depth(), 0.2, 1e-4);
}

TEST(SolidPlacement, MatrixTranslationPlacesTheObject) {
    Body box(Box(2, 2, 2), Translation(10, 0, 0));
    ExpectProbes(box, 0.5f, {{{10, 1.3, 0}, true}, {{0, 1.3, 0}, false}});
}

TEST(SolidPlacement, SetPositionReplacesOnlyTheTranslation) {
    Body box(Box(4, 1, 1), RotationZ(kQuarterTurn, {5, 0, 0}));
    box.MoveTo({0, 0, 7});
    ExpectProbes(box, 0.5f,
                 {{{0, 2.3, 7}, true}, {{2.3, 0, 7}, false}, {{5, 0, 0}, false}, {{5, 2.3, 0}, false}});
}

// Sizes given negative make the same shape as their absolute values.
TEST(SolidPlacement, NegativeSizesActAsPositive) {
    const std::vector<std::pair<ShapeDef, ShapeDef>> shapes = {
        {Box(3, 2, 1), Box(-3, -2, 1)},
        {Box(3, 2, 1), Box(3, 2, -1)},
        {Cylinder(1, 3), Cylinder(-1, -3)},
        {Cone(1, 3), Cone(-1, 3)},
        {Cone(1, 3), Cone(1, -3)},
        {Sphere(1.5f), Sphere(-1.5f)},
    };
    const std::vector<Vec> probes = {{1.6, 0, 0}, {0, 1.6, 0}, {0, -1.6, 0}, {0, 0, 0.8}, {0.9, 0.9, 0},
                                     {0.9, -0.9, 0.3}, {1.2, 1.2, 0.6}};
    for (const auto& [positive, negative] : shapes) {
        SCOPED_TRACE(KindName(positive.kind));
        Body expected(positive, RotationZ(0.3));
        Body actual(negative, RotationZ(0.3));
        for (const Vec& at : probes) {
            Body probe(Sphere(0.25f), Translation(at.x, at.y, at.z));
            const PenResult want = PenDepth(probe, expected);
            const PenResult got = PenDepth(probe, actual);
            ASSERT_EQ(got.hit, want.hit) << "probe at " << at;
            if (want.hit) {
                EXPECT_GT(Dot(got.Push(), want.Push()), 0.9999) << "probe at " << at;
                EXPECT_NEAR(got.Depth(), want.Depth(), 1e-5) << "probe at " << at;
            }
        }
    }
}

// Shapes with no volume of their own still collide with solid ones; two that
// only share a flat region do not overlap with any depth.
TEST(SolidPlacement, FlatAndPointShapes) {
    Body box(Box(2, 2, 2));
    Body point(Sphere(0), Translation(0.7, 0, 0));
    PenResult r = PenDepth(point, box);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(r.Push().x, 0.9999) << r.Push();
    EXPECT_NEAR(r.Depth(), 0.3, 1e-4);

    Body disc(Cylinder(1, 0));
    Body ball(Sphere(0.5), Translation(0.2, 0.3, 0));
    r = PenDepth(ball, disc);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(r.Push().y, 0.9999) << r.Push();
    EXPECT_NEAR(r.Depth(), 0.2, 1e-4);

    Body otherDisc(Cylinder(1, 0), Translation(0.5, 0, 0));
    EXPECT_FALSE(PenDepth(disc, otherDisc).hit);
    EXPECT_FALSE(Common(disc, otherDisc));

    Body otherPoint(Sphere(0), Translation(0.7, 0, 0));
    EXPECT_FALSE(PenDepth(point, otherPoint).hit);
    EXPECT_FALSE(Common(point, otherPoint));
}

// A zero 3x3 squeezes the shape to its position.
TEST(SolidPlacement, ZeroMatrixLeavesAPoint) {
    Body box(Box(2, 2, 2));
    Body squeezed(Box(2, 2, 2), FromRows({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.5, 0, 0}));
    const PenResult r = PenDepth(squeezed, box);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(r.Push().x, 0.9999) << r.Push();
    EXPECT_NEAR(r.Depth(), 0.5, 1e-4);

    squeezed.MoveTo({1.5, 0, 0});
    EXPECT_FALSE(PenDepth(squeezed, box).hit);
}

}  // namespace

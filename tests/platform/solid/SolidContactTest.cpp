// Known pairs: which way the first object is pushed, how deep, and where
// touching stops counting as overlap.
#include "tests/platform/solid/SolidTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace solidtest;

namespace {

// One overlapping pair with its answer: shapes a and b, each translated to its point, the unit
// direction a must move to leave b, and the depth along that direction.
struct KnownPair {
    const char* name;
    ShapeDef a;
    Vec atA;
    ShapeDef b;
    Vec atB;
    Vec push;      // way a must move to leave b
    double depth;  // how far
};

// Built once, on the first call, and returned by reference. Each expected value follows from the
// sizes: a radius-1 sphere at x 1.8 reaches down to x 0.8, while the face of the 2-wide box is at
// x 1, so the depth is 0.2 along +x.
const std::vector<KnownPair>& KnownPairs() {
    // Used by the cone flank row. The flank of Cone(1, 2) runs from the apex (0, 1) to the base
    // rim (1, -1), so it lies on 2x + y = 1 with outward normal (2, 1)/sqrt 5. The sphere centre
    // at (0.9, -0.9) gives 0.9 there, which puts it 0.1/sqrt 5 inside, so the depth is the radius
    // 0.3 plus that.
    const double s5 = std::sqrt(5.0);
    static const std::vector<KnownPair> pairs = {
        {"sphere right of box", Sphere(1), {1.8, 0, 0}, Box(2, 2, 2), {}, {1, 0, 0}, 0.2},
        {"box left of sphere", Box(2, 2, 2), {}, Sphere(1), {1.8, 0, 0}, {-1, 0, 0}, 0.2},
        {"sphere under box", Sphere(1), {0, -1.7, 0}, Box(2, 2, 2), {}, {0, -1, 0}, 0.3},
        {"box over sphere", Box(2, 2, 2), {}, Sphere(1), {0, -1.7, 0}, {0, 1, 0}, 0.3},
        {"box beside box", Box(2, 2, 2), {}, Box(2, 2, 2), {1.5, 0.2, 0.1}, {-1, 0, 0}, 0.5},
        {"sphere on sphere", Sphere(1), {}, Sphere(1), {1, 1, 0}, {-1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0},
         2 - std::sqrt(2.0)},
        {"sphere on cylinder cap", Sphere(0.5), {0, 1.4, 0}, Cylinder(1, 2), {}, {0, 1, 0}, 0.1},
        {"cylinder beside sphere", Cylinder(1, 2), {}, Sphere(0.5), {1.3, 0, 0}, {-1, 0, 0}, 0.2},
        {"cylinder under cylinder", Cylinder(1, 2), {}, Cylinder(1, 2), {0, 1.6, 0}, {0, -1, 0}, 0.4},
        {"box on cylinder", Box(2, 2, 2), {0, 1.9, 0}, Cylinder(1, 2), {}, {0, 1, 0}, 0.1},
        {"sphere over cone apex", Sphere(0.5), {0, 1.3, 0}, Cone(1, 2), {}, {0, 1, 0}, 0.2},
        {"cone over sphere at its base", Cone(1, 2), {}, Sphere(0.5), {0, -1.3, 0}, {0, 1, 0}, 0.2},
        {"sphere in cone flank", Sphere(0.3), {0.9, -0.9, 0}, Cone(1, 2), {}, {2 / s5, 1 / s5, 0}, 0.3 + 0.1 / s5},
        {"box on cone apex", Box(2, 2, 2), {0, 1.8, 0}, Cone(1, 2), {}, {0, 1, 0}, 0.2},
    };
    return pairs;
}

// Each KnownPair row becomes one parameter, so both tests below run once per row.
class SolidKnownPair : public testing::TestWithParam<KnownPair> {};

TEST_P(SolidKnownPair, PushesTheFirstObjectOutOfTheSecond) {
    const KnownPair& c = GetParam();
    Body a(c.a, Translation(c.atA.x, c.atA.y, c.atA.z));
    Body b(c.b, Translation(c.atB.x, c.atB.y, c.atB.z));

    const PenResult r = PenDepth(a, b);
    ASSERT_TRUE(r.hit);
    ASSERT_GT(r.Depth(), 0.0);
    const Vec push = r.Push();
    // For unit vectors, a dot product above 0.9999 allows an angle of less than about 0.8 degrees
    // from the listed direction.
    EXPECT_GT(Dot(push, c.push), 0.9999) << "push " << push << " expected " << c.push;
    EXPECT_NEAR(r.Depth(), c.depth, 1e-4);
    // Each point lies on (or in) its own object.
    EXPECT_TRUE(Contains(a, r.pointA, 1e-4)) << r.pointA;
    EXPECT_TRUE(Contains(b, r.pointB, 1e-4)) << r.pointB;
    // The common point is the contact point, midway between the two.
    Vec common;
    ASSERT_TRUE(Common(a, b, &common));
    EXPECT_LT(Length(common - 0.5 * (r.pointA + r.pointB)), 1e-5) << common;
}

TEST_P(SolidKnownPair, SwappedPairPushesTheOtherWay) {
    const KnownPair& c = GetParam();
    Body a(c.a, Translation(c.atA.x, c.atA.y, c.atA.z));
    Body b(c.b, Translation(c.atB.x, c.atB.y, c.atB.z));

    // The arguments are swapped here. Now b must leave a, so the same depth is expected with the
    // push reversed.
    const PenResult r = PenDepth(b, a);
    ASSERT_TRUE(r.hit);
    EXPECT_GT(Dot(r.Push(), -c.push), 0.9999) << "push " << r.Push();
    EXPECT_NEAR(r.Depth(), c.depth, 1e-4);
    EXPECT_TRUE(Common(b, a));
}

// gtest allows only letters, digits and underscores in parameter names. The listed names contain
// spaces, so each space becomes an underscore, e.g. sphere_right_of_box.
std::string KnownPairName(const testing::TestParamInfo<KnownPair>& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Solid, SolidKnownPair, testing::ValuesIn(KnownPairs()), KnownPairName);

// Shapes that meet on a face, an edge or a point without overlapping count
// as apart; moved a little into each other they overlap.
struct TouchingPair {
    const char* name;
    ShapeDef a;
    Vec atA;
    ShapeDef b;
    Vec move;  // small step of a into b
    Vec push;  // then the way a must move to leave b
    double depth;
};

// Each row starts exactly touching: a radius-1 sphere at x 2 meets the box face at x 1. The edge
// row then moves by (-1e-3, -2e-3), which leaves overlaps of 1e-3 along x and 2e-3 along y, so the
// shallower x is the expected push, with depth 1e-3.
TEST(SolidTouching, TouchingIsNotOverlapping) {
    const std::vector<TouchingPair> pairs = {
        {"sphere on box face", Sphere(1), {2, 0, 0}, Box(2, 2, 2), {-1e-3, 0, 0}, {1, 0, 0}, 1e-3},
        {"box face on box face", Box(2, 2, 2), {2, 0.5, 0}, Box(2, 2, 2), {-1e-3, 0, 0}, {1, 0, 0}, 1e-3},
        {"box edge on box edge", Box(2, 2, 2), {2, 2, 0}, Box(2, 2, 2), {-1e-3, -2e-3, 0}, {1, 0, 0}, 1e-3},
        {"cylinder cap on cylinder cap", Cylinder(1, 2), {0.5, 2, 0}, Cylinder(1, 2), {0, -1e-3, 0}, {0, 1, 0},
         1e-3},
        {"sphere on cylinder side", Sphere(0.5), {0, 0, 1.5}, Cylinder(1, 2), {0, 0, -1e-3}, {0, 0, 1}, 1e-3},
        {"sphere on cone apex", Sphere(1), {0, 2, 0}, Cone(1, 2), {0, -1e-3, 0}, {0, 1, 0}, 1e-3},
        {"sphere under cone base", Sphere(0.5), {0, -1.5, 0}, Cone(1, 2), {0, 1e-3, 0}, {0, -1, 0}, 1e-3},
    };
    for (const TouchingPair& c : pairs) {
        SCOPED_TRACE(c.name);
        Body a(c.a, Translation(c.atA.x, c.atA.y, c.atA.z));
        Body b(c.b);
        EXPECT_FALSE(PenDepth(a, b).hit);
        EXPECT_FALSE(PenDepth(b, a).hit);
        EXPECT_FALSE(Common(a, b));
        EXPECT_FALSE(Common(b, a));

        // The same bodies are moved, so the 1e-3 step is the only change from the checks above.
        a.MoveBy(c.move);
        const PenResult r = PenDepth(a, b);
        ASSERT_TRUE(r.hit);
        EXPECT_GT(Dot(r.Push(), c.push), 0.999) << r.Push();
        EXPECT_NEAR(r.Depth(), c.depth, 1e-5);
        EXPECT_TRUE(Common(a, b));
    }
}

// Each gap is a few thousandths. The sphere centre at 1.58 on every axis is 0.58 times sqrt 3,
// about 1.0046, from the box corner. The cylinder axis at x = z = 1.71 is 0.71 times sqrt 2, about
// 1.004, from the box edge.
TEST(SolidTouching, NearMissesAreApart) {
    struct NearMiss {
        const char* name;
        ShapeDef a;
        Vec atA;
        ShapeDef b;
    };
    const std::vector<NearMiss> pairs = {
        {"sphere by box face", Sphere(1), {2.001, 0, 0}, Box(2, 2, 2)},
        {"sphere by box corner", Sphere(1), {1.58, 1.58, 1.58}, Box(2, 2, 2)},
        {"cylinder side by box edge", Cylinder(1, 2), {1.71, 0, 1.71}, Box(2, 2, 2)},
        {"sphere by narrow cone top", Sphere(0.3), {0.9, 0.9, 0}, Cone(1, 2)},
    };
    for (const NearMiss& c : pairs) {
        SCOPED_TRACE(c.name);
        Body a(c.a, Translation(c.atA.x, c.atA.y, c.atA.z));
        Body b(c.b);
        EXPECT_FALSE(PenDepth(a, b).hit);
        EXPECT_FALSE(PenDepth(b, a).hit);
        EXPECT_FALSE(Common(a, b));
        EXPECT_FALSE(Common(b, a));
    }
}

// A shallow contact far from the origin: the depth (1e-5) is below the float
// spacing there (6e-5), yet the two points stay apart and keep the direction.
TEST(SolidTouching, ShallowFarContactKeepsPointsApart) {
    Body b(Box(2, 2, 2), Translation(1000, 0, 0));
    // The near side of the sphere is at 1000.99999 and the box face is at 1001, so they overlap by
    // 1e-5.
    Body a(Sphere(1.00001f), Translation(1002, 0, 0));

    DT_Vector3 pa, pb;
    // The raw call is used so that the two points can be compared bit for bit; the push is taken
    // from pa to pb.
    ASSERT_TRUE(DT_GetPenDepth(a.handle(), b.handle(), pa, pb));
    EXPECT_NE(std::memcmp(pa, pb, sizeof pa), 0);
    const Vec push = Unit(Vec{pb[0], pb[1], pb[2]} - Vec{pa[0], pa[1], pa[2]});
    EXPECT_GT(push.x, 0.999) << push;
}

}  // namespace

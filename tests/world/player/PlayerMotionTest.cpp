// Running over a curved surface, standing upright on it, and the slide and
// bounce responses, against a small planet with a known height grid.
#include "engine/math/MathUtil.h"
#include "support/TestData.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/Planet.h"
#include "world/player/PlayerMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// A planet of radius 10 at a chosen centre; with a grid, every cell holds
// the given height (0 cells mean "unknown" to the grid).
struct TestPlanet {
    // The planet has radius 10 and is moved to the given centre. A nonzero height writes a map
    // file: two 16-bit counts, 17 and 33, then 17 × 33 floats, each equal to height. LoadHeightMap
    // must accept this file.
    explicit TestPlanet(D3DXVECTOR3 centre, float height = 0) {
        planet.radius = 10;
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, centre.x, centre.y, centre.z);
        planet.SetTransform(m);
        if (height != 0) {
            const std::string path = data.OwnFolder("heightmaps") + "flat.hmap";
            std::ofstream out(path, std::ios::binary);
            const int16_t counts[2] = {17, 33};
            out.write(reinterpret_cast<const char*>(counts), sizeof counts);
            for (int i = 0; i < 17 * 33; ++i) {
                out.write(reinterpret_cast<const char*>(&height), sizeof height);
            }
            out.close();
            EXPECT_TRUE(planet.LoadHeightMap(path));
        }
    }
    TestData data;
    Planet planet;
};

// The D3DX rows are right, up and front in the upper 3 × 3, and the position is in the fourth row
// with w = 1.
D3DXMATRIX Rows(D3DXVECTOR3 r, D3DXVECTOR3 u, D3DXVECTOR3 f, D3DXVECTOR3 p) {
    return D3DXMATRIX(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, p.x, p.y, p.z, 1);
}

// Standing on top of the planet's +Z side, facing -Y.
void StandOnZ(AnimatedObject& object, const Planet& planet, float height) {
    // Right is +X, up is +Z, front is -Y, and the player sits height above the centre along +Z.
    // The polar angles are filled in from that position. previousWorld is made equal to world, so
    // the previous and current transforms agree at the start.
    object.SetTransform(Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, planet.position + D3DXVECTOR3(0, 0, height)));
    planet.GetPolarAngles(object.position, object.longitude, object.latitude);
    object.previousWorld = object.world;
}

// Up must lie along the radial normal and be orthogonal to front and right, and front must be a
// unit vector, all within 1e-4. The length of right is not checked.
void ExpectUpright(const AnimatedObject& object, const Planet& planet) {
    D3DXVECTOR3 normal = object.position - planet.position;
    D3DXVec3Normalize(&normal, &normal);
    EXPECT_NEAR(D3DXVec3Dot(&normal, &object.up), 1.0f, 1e-4f);
    EXPECT_NEAR(D3DXVec3Dot(&object.up, &object.front), 0.0f, 1e-4f);
    EXPECT_NEAR(D3DXVec3Dot(&object.up, &object.right), 0.0f, 1e-4f);
    EXPECT_NEAR(D3DXVec3Length(&object.front), 1.0f, 1e-4f);
}

// Without a grid, the ground height at the angles (1, 0.5) is the radius, 10. With a grid of all
// 12s it is 12.
TEST(GroundHeight, FallsBackToTheRadiusWhereTheGridKnowsNothing) {
    TestPlanet withoutGrid({0, 0, 0});
    EXPECT_FLOAT_EQ(GroundHeight(withoutGrid.planet, 1, 0.5f), 10);
    TestPlanet withGrid({0, 0, 0}, 12);
    EXPECT_FLOAT_EQ(GroundHeight(withGrid.planet, 1, 0.5f), 12);
}

// The off-centre planet at (3, -2, 5) checks that heights are measured from the planet's centre.
// The test runs two seconds at 7 units a second, and the player must be at distance 10 on every
// frame.
TEST(MoveOnSurface, WithoutAGridKeepsThePlayerOnTheRadiusNotInsideThePlanet) {
    TestPlanet t({3, -2, 5});
    AnimatedObject player;
    StandOnZ(player, t.planet, 10);
    for (int i = 0; i < 120; ++i) {
        MoveOnSurface(player, t.planet, 7, 1.0f / 60);
        ASSERT_NEAR(Distance(player.position, t.planet.position), 10.0f, 1e-3f) << "frame " << i;
    }
    ExpectUpright(player, t.planet);
}

// One second at 3 units a second gives about 3 units of arc along -Y, so y must fall by more than
// 2.5. The motion stays in the YZ plane, so x stays 0. The stored polar angles must match those
// computed again from the end position.
TEST(MoveOnSurface, TravelsAlongFrontAndSettlesOnTheGridHeight) {
    TestPlanet t({0, 0, 0}, 12);
    AnimatedObject player;
    StandOnZ(player, t.planet, 12);
    const D3DXVECTOR3 start = player.position;
    for (int i = 0; i < 60; ++i) {
        MoveOnSurface(player, t.planet, 3, 1.0f / 60);
    }
    EXPECT_NEAR(Distance(player.position, t.planet.position), 12.0f, 1e-3f);
    EXPECT_LT(player.position.y, start.y - 2.5f);  // it ran the way it faced (-Y)
    EXPECT_NEAR(player.position.x, 0.0f, 1e-4f);
    ExpectUpright(player, t.planet);
    float longitude = 0;
    float latitude = 0;
    t.planet.GetPolarAngles(player.position, longitude, latitude);
    EXPECT_FLOAT_EQ(player.longitude, longitude);
    EXPECT_FLOAT_EQ(player.latitude, latitude);
}

// Two seconds at 7 units a second at each rate, from the same start; the end points are compared
// below.
TEST(MoveOnSurface, SamePathAtSixtyThirtyAndTenHertz) {
    TestPlanet t({0, 0, 0}, 12);
    D3DXVECTOR3 ends[3];
    const int rates[3] = {60, 30, 10};
    for (int k = 0; k < 3; ++k) {
        AnimatedObject player;
        StandOnZ(player, t.planet, 12);
        for (int i = 0; i < rates[k] * 2; ++i) {
            MoveOnSurface(player, t.planet, 7, 1.0f / rates[k]);
        }
        ASSERT_FALSE(std::isnan(player.position.x) || std::isnan(player.position.y) || std::isnan(player.position.z));
        ExpectUpright(player, t.planet);
        ends[k] = player.position;
    }
    // 14 units of arc on a radius of 12; the chord steps shorten the arc a
    // little at low rates.
    EXPECT_LT(Distance(ends[0], ends[1]), 0.3f);
    EXPECT_LT(Distance(ends[0], ends[2]), 1.0f);
}

// Without jumping, the point (0, 14, 0.5) is brought back to the radius of 10. With jumping it is
// kept exactly. Both placements must leave the player upright.
TEST(PlaceOnSurface, StandsOnTheGroundUnlessJumping) {
    TestPlanet t({0, 0, 0});
    AnimatedObject player;
    StandOnZ(player, t.planet, 10);
    PlaceOnSurface(player, t.planet, {0, 14, 0.5f}, false);
    EXPECT_NEAR(Distance(player.position, t.planet.position), 10.0f, 1e-4f);
    ExpectUpright(player, t.planet);
    PlaceOnSurface(player, t.planet, {0, 14, 0.5f}, true);
    EXPECT_NEAR(Distance(player.position, D3DXVECTOR3(0, 14, 0.5f)), 0.0f, 1e-4f);
    ExpectUpright(player, t.planet);
}

// A wall whose normal faces +X, the player arriving from its side.
struct SlideCase {
    const char* name;
    D3DXVECTOR3 motion;
    D3DXVECTOR3 push;
    D3DXVECTOR3 expectedEnd;  // relative to the previous position
    // What SlideAgainst leaves in push after the call.
    D3DXVECTOR3 expectedPush;
};

// The wall normal is +X. Moving into it, (-0.4, 0.2, 0) ends at (-0.2, 0.2, 0): half the -0.4 into
// the wall is kept, the tangent 0.2 is kept whole, and the other half of the inward motion, -0.2,
// is added to push. Motion away from the wall is untouched. A given push is applied to the
// position and then zeroed.
TEST(SlideAgainst, TakesHalfOfTheMotionIntoTheSurfaceAndKeepsMotionAway) {
    const SlideCase cases[] = {
        {"into the wall", {-0.4f, 0.2f, 0}, {0, 0, 0}, {-0.2f, 0.2f, 0}, {-0.2f, 0, 0}},
        {"away from the wall", {0.4f, 0.2f, 0}, {0, 0, 0}, {0.4f, 0.2f, 0}, {0, 0, 0}},
        {"pushed, not moving", {0, 0, 0}, {0, 0.3f, 0}, {0, 0.3f, 0}, {0, 0, 0}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlanet t({0, 0, 0});
        AnimatedObject player;
        StandOnZ(player, t.planet, 10);
        const D3DXVECTOR3 previous = player.position;
        // Motion along the surface only (z stays 10 to first order); the
        // jumping placement keeps the exact point for the comparison.
        player.SetPosition(previous + c.motion);
        D3DXVECTOR3 push = c.push;
        SlideAgainst(player, t.planet, {1, 0, 0}, push, true);
        EXPECT_NEAR(Distance(player.position, previous + c.expectedEnd), 0.0f, 1e-5f);
        EXPECT_NEAR(Distance(push, c.expectedPush), 0.0f, 1e-5f);
    }
}

// The wall normal is +X. At dx = -0.5 (into the wall), x ends at -0.3 × -0.5 = 0.15, reflected and
// scaled. At dx = 0.5 (away) the motion is kept. The tangent 0.1 in y is kept in both cases.
TEST(BounceOff, ReflectsMotionIntoTheSurfaceAtThreeTenthsAndKeepsMotionAway) {
    TestPlanet t({0, 0, 0});
    for (float dx : {-0.5f, 0.5f}) {
        AnimatedObject player;
        StandOnZ(player, t.planet, 10);
        const D3DXVECTOR3 previous = player.position;
        player.SetPosition(previous + D3DXVECTOR3(dx, 0.1f, 0));
        BounceOff(player, t.planet, {1, 0, 0}, true);
        const float expectedX = dx < 0 ? -0.3f * dx : dx;
        EXPECT_NEAR(player.position.x - previous.x, expectedX, 1e-5f) << dx;
        EXPECT_NEAR(player.position.y - previous.y, 0.1f, 1e-5f) << dx;
    }
}

}  // namespace

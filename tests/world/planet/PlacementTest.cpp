// The three placements on a turned planet, with collisionable objects so
// that the collision object is seen to follow, and the surface placement's
// special cases.
#include "support/WorldTestKit.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/CollisionableObject.h"
#include "world/planet/Placement.h"
#include "world/planet/Planet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using worldtest::Inside;
using worldtest::Near;
using worldtest::Row;
using worldtest::Rows;

// The planet is turned a quarter about Y, with radius 20. The object gets a cached collision shape
// built from the mesh. TearDown destroys the cache so that no shape carries over to the next test.
class PlacementTest : public testing::Test {
protected:
    void SetUp() override {
        // A quarter turn about Y at (100, 0, -50): the planet's +Z points
        // along world +X.
        planet.SetTransform(worldtest::RotationY(D3DX_PI / 2, centre));
        planet.radius = 20;
        object.shape = CollisionShapeCache::Instance()->GetOrCreate("ball", mesh.get(), 5, true);
        object.SetCollisionObject(DT_CreateObject(&object, object.shape->shape));
    }
    void TearDown() override { CollisionShapeCache::Destroy(); }

    // The collision ball (radius 0.5) sits half a unit up from the feet.
    ::testing::AssertionResult BallAt(const D3DXVECTOR3& p) {
        // A point 0.6 along +X lies outside a ball of radius 0.5 centred at p, so this tells a
        // ball at p from a ball that merely covers it. Only the +X side is checked.
        if (Inside(object.collisionObject, p) && !Inside(object.collisionObject, p + D3DXVECTOR3(0.6f, 0, 0))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the collision ball is not there";
    }

    D3DXVECTOR3 centre{100, 0, -50};
    Planet planet;
    // Bounds running from 0 to 1 in Y give a ball centred half a unit above the feet.
    std::unique_ptr<IMesh> mesh = worldtest::BoundsMesh({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 0.5f);
    CollisionableObject object;
};

TEST_F(PlacementTest, ParentedPlacementComposesWithThePlanetsMatrix) {
    // Standing on the planet's own +Z pole of the equator, 20 out.
    const D3DXMATRIX local = Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 20});
    PlaceParented(object, &planet, local);
    EXPECT_EQ(object.parent, &planet);
    EXPECT_EQ(object.localTransform, local);
    // The planet's +Z is world +X after the quarter turn, so the object stands at the centre plus
    // (20, 0, 0), with its up along world +X.
    EXPECT_TRUE(Near(object.position, centre + D3DXVECTOR3(20, 0, 0)));
    EXPECT_TRUE(Near(object.up, D3DXVECTOR3(1, 0, 0)));
    EXPECT_TRUE(BallAt(centre + D3DXVECTOR3(20.5f, 0, 0)));
}

TEST_F(PlacementTest, ParentedPlacementWithoutAPlanetLeavesTheWorldAlone) {
    const D3DXMATRIX before = object.world;
    const D3DXMATRIX local = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5});
    PlaceParented(object, nullptr, local);
    EXPECT_EQ(object.parent, nullptr);
    EXPECT_EQ(object.localTransform, local);
    // With no planet, the parent stays empty and the local matrix is stored, but the world matrix
    // is not touched.
    EXPECT_EQ(object.world, before);
}

TEST_F(PlacementTest, OffsetPlacementKeepsTheAxesAndIgnoresThePlanetsTurn) {
    const D3DXMATRIX m = Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 10, 0});
    PlaceOffset(object, &planet, m);
    // The translation is added to the centre, while the axes are taken as given, not turned with
    // the planet.
    EXPECT_TRUE(Near(object.position, centre + D3DXVECTOR3(0, 10, 0)));
    EXPECT_EQ(object.right, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(object.up, D3DXVECTOR3(-1, 0, 0));
    // The ball sits half a unit along the object's up, (-1, 0, 0), which puts it at -0.5 in X.
    EXPECT_TRUE(BallAt(centre + D3DXVECTOR3(-0.5f, 10, 0)));
}

TEST_F(PlacementTest, OffsetPlacementWithoutAPlanetIsTheMatrixAlone) {
    const D3DXMATRIX m = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 10, 0});
    PlaceOffset(object, nullptr, m);
    // Without a planet, no centre is added and the world matrix is m itself.
    EXPECT_EQ(object.world, m);
}

TEST_F(PlacementTest, PointAtRadiusMovesAlongTheDirectionFromTheCentre) {
    // (0, 3, 4) has length 5, so scaling it to radius 20 gives (0, 12, 16). At the centre there is
    // no direction, and the centre comes back unchanged.
    EXPECT_TRUE(Near(PointAtRadius(planet, centre + D3DXVECTOR3(0, 3, 4)), centre + D3DXVECTOR3(0, 12, 16)));
    EXPECT_TRUE(Near(PointAtRadius(planet, centre), centre));
}

TEST_F(PlacementTest, OutwardNormalIsTheUnitDirectionOrThePlanetsUpAtTheCentre) {
    planet.SetTransform(Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, centre));  // up is world -X
    // (0, -3, 4) divided by its length 5 gives (0, -0.6, 0.8). At the centre, and 1e-7 away from
    // it, the normal falls back to the planet's up.
    EXPECT_TRUE(Near(OutwardNormal(planet, centre + D3DXVECTOR3(0, -3, 4)), D3DXVECTOR3(0, -0.6f, 0.8f)));
    EXPECT_TRUE(Near(OutwardNormal(planet, centre), D3DXVECTOR3(-1, 0, 0)));
    EXPECT_TRUE(Near(OutwardNormal(planet, centre + D3DXVECTOR3(0, 0, 1e-7f)), D3DXVECTOR3(-1, 0, 0)));
}

TEST_F(PlacementTest, SurfacePlacementStandsTheObjectAlongTheNormal) {
    // Offset placement to a point off the surface with identity axes.
    PlaceOffset(object, &planet, Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 4}));
    // The object starts at the centre plus (3, 0, 4), length 5, so the normal is (0.6, 0, 0.8) and
    // this point lies 20 along it.
    const D3DXVECTOR3 p = PointAtRadius(planet, object.position);
    StandOnSurface(object, planet, p);
    const D3DXVECTOR3 n(0.6f, 0, 0.8f);
    EXPECT_TRUE(Near(object.position, centre + n * 20.0f));
    EXPECT_TRUE(Near(object.up, n));
    // right = unit(n x front) with front (0, 0, 1); front = right x n.
    EXPECT_TRUE(Near(object.right, D3DXVECTOR3(0, -1, 0)));
    EXPECT_TRUE(Near(object.front, D3DXVECTOR3(-0.8f, 0, 0.6f)));
    EXPECT_TRUE(BallAt(centre + n * 20.5f));
}

TEST_F(PlacementTest, SurfacePlacementWithAFrontAlongTheNormalStillGivesAFrame) {
    // Identity axes on the world +Z side of the centre: front is the normal.
    PlaceOffset(object, &planet, Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 20}));
    // Here n x front is the zero vector. The checks below show a finite, orthonormal frame all the
    // same.
    StandOnSurface(object, planet, object.position);
    const D3DXVECTOR3 n(0, 0, 1);
    EXPECT_TRUE(Near(object.up, n));
    for (int r = 0; r < 4; ++r) {
        const D3DXVECTOR3 row = Row(object.world, r);
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z)) << "row " << r;
    }
    EXPECT_NEAR(D3DXVec3Length(&object.right), 1.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3Length(&object.front), 1.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3Dot(&object.right, &n), 0.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3Dot(&object.front, &n), 0.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3Dot(&object.right, &object.front), 0.0f, 1e-5f);
    // The old up, laid on the surface, becomes the front.
    EXPECT_TRUE(Near(object.front, D3DXVECTOR3(0, 1, 0)));
    EXPECT_TRUE(BallAt(centre + n * 20.5f));
}

TEST_F(PlacementTest, SurfacePlacementLeavesAnObjectAlreadyUprightAlone) {
    // Up (0, 1, 0) is already the normal directly above the centre, and right and front are
    // orthonormal on the surface.
    const D3DXMATRIX m = Rows({0.8f, 0, 0.6f}, {0, 1, 0}, {-0.6f, 0, 0.8f}, {0, 20.000001f, 0});
    PlaceOffset(object, &planet, m);
    const D3DXMATRIX before = object.world;
    // The object is left alone even though the point given lies a unit higher than it.
    StandOnSurface(object, planet, PointAtRadius(planet, object.position) + D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(object.world, before);
}

TEST_F(PlacementTest, SurfacePlacementAtTheCentreDoesNothing) {
    PlaceOffset(object, &planet, Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
    const D3DXMATRIX before = object.world;
    // The centre has no normal, so the placement changes nothing.
    StandOnSurface(object, planet, centre);
    EXPECT_EQ(object.world, before);
}

}  // namespace

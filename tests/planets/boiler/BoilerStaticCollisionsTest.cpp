// The boiler's invisible volumes: their shapes by kind and by shared name,
// the fix_y rule, their place on the turned planet, and the real data.
#include "boiler/BoilerTestKit.h"
#include "engine/render/Mesh.h"

#include <set>
#include <string>

namespace {

using namespace boilertest;

class StaticCollisionsTest : public BoilerFixture {
protected:
    BoilerStaticCollisionsManager* Read(const std::string& volumes) {
        OwnXml();
        Xml("boiler/boiler_static_collisions.xml", "<root>" + volumes + "</root>");
        return BoilerStaticCollisionsManager::Instance();
    }
};

std::string Volume(const std::string& attributes, const std::string& transform, const std::string& mesh = "box.mesh") {
    return "<static_collision " + attributes + "><localization transform=\"" + transform +
           "\"/><mesh name=\"" + mesh + "\"/><material texture=\"none.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>"
           "</static_collision>";
}

// The planet turns the file's axes: local x is world -z, local z is world x.
const D3DXVECTOR3 kRight(0, 0, -1), kUp(0, 1, 0), kFront(1, 0, 0);
const std::string kAtTop = "1 0 0  0 1 0  0 0 1  0 5 0";  // local (0, 5, 0): world (10, 5, 0)

TEST_F(StaticCollisionsTest, EachTypeWordMakesItsShapeFromTheMesh) {
    // box.mesh is the unit cube about its origin: the diagonal of its
    // footprint tells a box (0.707) from a cylinder (0.5) and a cone (0.25
    // half way up); unknown words make boxes.
    struct Case {
        const char* type;
        float diagonalReach;
    };
    const Case cases[] = {{"box", 0.7071f}, {"cylinder", 0.5f}, {"cone", 0.25f}, {"pyramid", 0.7071f}, {"", 0.7071f}};
    std::string file;
    int n = 0;
    for (const Case& c : cases) {
        file += Volume("name=\"v" + std::to_string(n++) + "\" type=\"" + c.type + "\"", kAtTop);
    }
    BoilerStaticCollisionsManager* volumes = Read(file);
    ASSERT_EQ(volumes->size(), std::size(cases));
    const D3DXVECTOR3 diagonal = Unit(kRight + kFront);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        const CollisionableObject* volume = (*volumes)[i];
        ASSERT_NE(volume->collisionObject, nullptr);
        EXPECT_TRUE(ReachesTo(volume->collisionObject, D3DXVECTOR3(10, 5, 0), diagonal, cases[i].diagonalReach));
    }
}

TEST_F(StaticCollisionsTest, ASphereIsTheMeshsBoundingSphere) {
    BoilerStaticCollisionsManager* volumes = Read(Volume("name=\"ball\" type=\"sphere\"", kAtTop, "sphere.mesh"));
    ASSERT_EQ(volumes->size(), 1u);
    const CollisionableObject* volume = volumes->front();
    ASSERT_NE(volume->mesh, nullptr);
    const float radius = volume->mesh->sphereRadius;
    EXPECT_GT(radius, 0.9f);
    EXPECT_TRUE(ReachesTo(volume->collisionObject, D3DXVECTOR3(10, 5, 0), Unit(kRight + kUp), radius, 0.02f));
}

TEST_F(StaticCollisionsTest, AReusedNameSharesTheFirstShapeWhateverItsType) {
    BoilerStaticCollisionsManager* volumes =
        Read(Volume("name=\"rock\" type=\"box\"", kAtTop) +
             Volume("name=\"rock\" type=\"sphere\" fix_y=\"true\"", "1 0 0  0 1 0  0 0 1  0 -5 0", "sphere.mesh"));
    ASSERT_EQ(volumes->size(), 2u);
    EXPECT_EQ((*volumes)[0]->shape, (*volumes)[1]->shape);
    EXPECT_EQ(CollisionShapeCache::Instance()->Find("rock"), (*volumes)[0]->shape);
    // The second collides as the first one's unit box, centred on its place.
    const D3DXVECTOR3 at(10, -5, 0);
    const D3DXVECTOR3 down = -kUp;  // its up axis is the file's, turned: world +y
    EXPECT_TRUE(ReachesTo((*volumes)[1]->collisionObject, at, Unit(kRight + kFront), 0.7071f));
    EXPECT_TRUE(ReachesTo((*volumes)[1]->collisionObject, at, down, 0.5f));
}

TEST_F(StaticCollisionsTest, FixYLiftsTheShapeByItsStoredOffset) {
    // The unit-cube mesh, height 1. A cylinder with fix_y stands on its place
    // (offset half the height); a box with fix_y is lifted by the whole
    // height; without it both are centred on the place. Only the listed
    // words are true.
    struct Case {
        const char* attributes;
        float low, high;  // the shape's extent along the up axis from the place
    };
    const Case cases[] = {
        {"type=\"cylinder\" fix_y=\"true\"", 0.0f, 1.0f},
        {"type=\"cylinder\"", -0.5f, 0.5f},
        {"type=\"box\" fix_y=\"yes\"", 0.5f, 1.5f},
        {"type=\"box\" fix_y=\"1\"", 0.5f, 1.5f},
        {"type=\"box\" fix_y=\"on\"", -0.5f, 0.5f},
        {"type=\"box\"", -0.5f, 0.5f},
    };
    std::string file;
    int n = 0;
    for (const Case& c : cases) {
        file += Volume("name=\"f" + std::to_string(n++) + "\" " + c.attributes, kAtTop);
    }
    BoilerStaticCollisionsManager* volumes = Read(file);
    ASSERT_EQ(volumes->size(), std::size(cases));
    const D3DXVECTOR3 at(10, 5, 0);
    const float e = 0.02f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].attributes);
        DT_ObjectHandle object = (*volumes)[i]->collisionObject;
        EXPECT_FALSE(Inside(object, at + kUp * (cases[i].low - e)));
        EXPECT_TRUE(Inside(object, at + kUp * (cases[i].low + e)));
        EXPECT_TRUE(Inside(object, at + kUp * (cases[i].high - e)));
        EXPECT_FALSE(Inside(object, at + kUp * (cases[i].high + e)));
    }
}

TEST_F(StaticCollisionsTest, VolumesAreParentedOnTheTurnedBoiler) {
    // A long box (x stretched by its axes) at local (2, 5, 0): world
    // (10, 5, -2), its length along world -z.
    BoilerStaticCollisionsManager* volumes = Read(Volume("name=\"long\" type=\"box\"", "3 0 0  0 1 0  0 0 1  2 5 0"));
    ASSERT_EQ(volumes->size(), 1u);
    const CollisionableObject* volume = volumes->front();
    EXPECT_EQ(volume->parent, Boiler());
    EXPECT_TRUE(Near(volume->position, D3DXVECTOR3(10, 5, -2)));
    EXPECT_TRUE(Inside(volume->collisionObject, D3DXVECTOR3(10, 5, -2)));
    EXPECT_TRUE(Inside(volume->collisionObject, D3DXVECTOR3(10, 5, -3.4f)));
    EXPECT_FALSE(Inside(volume->collisionObject, D3DXVECTOR3(11.4f, 5, -2)));
}

TEST_F(StaticCollisionsTest, AVolumeWithNoMeshAndNoEarlierShapeHasNoCollisionObject) {
    BoilerStaticCollisionsManager* volumes =
        Read(Volume("name=\"ghost\" type=\"box\"", kAtTop, "missing.mesh") + Volume("name=\"ghost\" type=\"box\"", kAtTop));
    ASSERT_EQ(volumes->size(), 2u);
    EXPECT_EQ((*volumes)[0]->collisionObject, nullptr);
    EXPECT_NE((*volumes)[1]->collisionObject, nullptr);
}

TEST_F(StaticCollisionsTest, TheRealVolumesAreWallsRoundTheDoorAndPillarsStandingOnTheGround) {
    BuiltData();
    BoilerStaticCollisionsManager* volumes = BoilerStaticCollisionsManager::Instance();
    // 23 walls on the door's circle and 6 pillars beside the path.
    ASSERT_EQ(volumes->size(), 29u);
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    std::set<const CollisionShape*> shapes;
    for (const CollisionableObject* volume : *volumes) {
        ASSERT_NE(volume->collisionObject, nullptr);
        shapes.insert(volume->shape);
        EXPECT_EQ(volume->parent, boiler);
        EXPECT_NEAR(Dot(volume->up, Unit(volume->position - boiler->position)), 1.0f, 1e-3f);
    }
    // Two names, two shapes: every wall shares one, every pillar the other.
    EXPECT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.count(CollisionShapeCache::Instance()->Find("boiler_wall")), 1u);
    const CollisionShape* pillar = CollisionShapeCache::Instance()->Find("boiler_pillar");
    ASSERT_NE(pillar, nullptr);
    int pillars = 0;
    for (const CollisionableObject* volume : *volumes) {
        if (volume->shape != pillar) continue;
        ++pillars;
        // fix_y: from the foot up to the pillar's height, nothing below.
        EXPECT_TRUE(ReachesTo(volume->collisionObject, volume->position, volume->up, 5.0f));
        EXPECT_TRUE(ReachesTo(volume->collisionObject, volume->position + volume->up * 2.5f, -volume->up, 2.5f));
    }
    EXPECT_EQ(pillars, 6);
}

}  // namespace

// The static and 2D object managers on fixtures with a real device: offset
// placement on a named planet, the boiler body's collision cylinder, every
// object drawn (the last one included), the 2D objects by id and nothing of
// them at the quality "minimum"; and the game's own two files.
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/MeshCache.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using worldtest::Near;

// The one planet's transform puts its centre at (-160, -130, 50), with radius 25.
const char* const kPlanets = R"(<planets initial_planet="boiler">
  <planet name="boiler"><localization transform="1 0 0 0 1 0 0 0 1 -160 -130 50" radius="25"/></planet>
</planets>)";

// Five entries, each meant to test a case: a plain offset on boiler, an unknown planet with turned
// axes, the boiler body with its mesh before its localization, one with no mesh, and one with no
// localization.
const char* const kStatics = R"(<static_objects>
  <static_object>
    <localization planet="boiler" transform="1 0 0 0 1 0 0 0 1 0 10 0"/>
    <mesh name="box.mesh"/>
    <material name="boiler.dds" shader="shader.fx" technique="basic_tech"/>
  </static_object>
  <static_object>
    <localization planet="nowhere" transform="0 1 0 -1 0 0 0 0 1 1 2 3"/>
    <mesh name="box.mesh"/>
  </static_object>
  <static_object>
    <mesh name="boiler_boiler.mesh"/>
    <localization planet="boiler" transform="1 0 0 0 1 0 0 0 1 0 24.5 0"/>
  </static_object>
  <static_object><localization transform="1 0 0 0 1 0 0 0 1 5 5 5"/></static_object>
  <static_object><mesh name="sphere.mesh"/></static_object>
</static_objects>)";

// Id 7 appears twice, and the later entry (the sphere) is the one kept. Id 2 is placed 30 up from
// the planet's centre, at (-160, -100, 50). Id 9 has no mesh. That leaves three entries in all.
const char* const kStatics2D = R"(<static_2d_objects>
  <static_2d_object id="7"><mesh name="box.mesh"/></static_2d_object>
  <static_2d_object id="2">
    <localization planet="boiler" transform="1 0 0 0 1 0 0 0 1 0 30 0"/>
    <mesh name="box.mesh"/>
  </static_2d_object>
  <static_2d_object id="7"><mesh name="sphere.mesh"/></static_2d_object>
  <static_2d_object id="9"/>
</static_2d_objects>)";

// A mesh that records its draws under a name.
class RecordingMesh : public CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT> {
public:
    // A unit bounding sphere and a single subset give the renderer something to cull and one
    // subset to draw.
    RecordingMesh(std::string name, std::vector<std::string>& log) : CoreMesh(1, 3), name(std::move(name)), log(log) {
        sphereRadius = 1;
        subsets.push_back(new MeshSubset{0, 1});
    }
    // Frees the subsets this mesh allocated itself.
    ~RecordingMesh() override {
        for (MeshSubset* s : subsets) delete s;
        subsets.clear();
    }
    // Records the mesh's name and does nothing else, so the log shows which objects were drawn and
    // in what order.
    void Draw(int, int) override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

class StaticManagers : public testing::Test {
protected:
    // Writes all three data files before booting, because the managers read them when they are
    // first created.
    void Start(const char* statics, const char* statics2D) {
        data.Write("xml", "planets.xml", kPlanets);
        data.Write("xml", "static_objects.xml", statics);
        data.Write("xml", "static_2d_objects.xml", statics2D);
        Boot();
    }
    // Used alone, without Start, it loads whatever data the location points to, which is how the
    // game's own files are tested.
    void Boot() {
        data.WriteLocation();
        device.emplace();
        ASSERT_TRUE(device->ready);
        // The planet manager is created before the object managers, which place objects relative
        // to named planets.
        PlanetManager::Instance();
        statics = StaticObjectManager::Instance();
        statics2D = Static2DObjectManager::Instance();
    }
    // The device goes first, and the global config is reset so that a quality set by one test does
    // not leak into the next.
    void TearDown() override {
        device.reset();
        gameConfig = GameConfig();
    }
    // Looks at the point from 60 units along +Z.
    void LookAt(const D3DXVECTOR3& at) {
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        // The eye is at the point plus (0, 0, 60), looking back along -Z.
        perspectiveCamera.SetLookAt(at + D3DXVECTOR3(0, 0, 60), at);
        D3DXMatrixPerspectiveFovRH(&perspectiveCamera.projection, D3DX_PI / 3, 4.0f / 3, 1, 1000);
        // The frustum planes are re-extracted after the camera changes; culling in Render uses
        // them.
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    // Every object drawn through a recording mesh named by its place, a
    // material that can draw kept.
    template <class Visit>
    void Record(Visit forEach) {
        forEach([&](Object& object) {
            // Each mesh is named by its index, so a log of "0", "1", "3" reads as the first,
            // second and fourth objects visited.
            meshes.push_back(std::make_unique<RecordingMesh>(std::to_string(meshes.size()), log));
            object.mesh = meshes.back().get();
            // Objects loaded without a material get one, so that drawing is not skipped for lack
            // of one.
            if (object.materials.empty()) object.AddMaterial("boiler.dds", "shader.fx", "basic_tech");
        });
    }

    TestData data;
    std::optional<worldtest::Device> device;
    StaticObjectManager* statics = nullptr;
    Static2DObjectManager* statics2D = nullptr;
    std::vector<std::unique_ptr<RecordingMesh>> meshes;
    std::vector<std::string> log;
};

TEST_F(StaticManagers, StaticObjectsArePlacedOffTheNamedPlanetsCentreInFileOrder) {
    Start(kStatics, "<none/>");
    ASSERT_EQ(statics->size(), 5u);
    const D3DXVECTOR3 boiler(-160, -130, 50);
    // (-160, -130, 50) + (0, 10, 0): the transform's translation is added to the named planet's
    // centre.
    EXPECT_TRUE(Near((*statics)[0]->position, boiler + D3DXVECTOR3(0, 10, 0)));
    EXPECT_EQ((*statics)[0]->materials.size(), 1u);
    // An unknown planet: the transform alone, axes included.
    EXPECT_TRUE(Near((*statics)[1]->position, D3DXVECTOR3(1, 2, 3)));
    EXPECT_TRUE(Near((*statics)[1]->right, D3DXVECTOR3(0, 1, 0)));
    EXPECT_TRUE(Near((*statics)[3]->position, D3DXVECTOR3(5, 5, 5)));
    EXPECT_EQ((*statics)[3]->mesh, nullptr);
}

TEST_F(StaticManagers, TheBoilerBodyGetsACylinderOfSevenTenthsItsHalfWidthWhicheverElementComesFirst) {
    Start(kStatics, "<none/>");
    CollisionableObject* body = (*statics)[2];
    ASSERT_EQ(statics->planetBody, body);
    ASSERT_NE(body->mesh, nullptr);
    ASSERT_NE(body->collisionObject, nullptr);
    CollisionShape* shape = CollisionShapeCache::Instance()->Find("boiler_boiler");
    ASSERT_EQ(body->shape, shape);
    // Half the larger of the x and z extents. The cylinder's radius is expected to be 0.7 times
    // this.
    const float halfWidth = std::max(body->mesh->boxMax.x - body->mesh->boxMin.x,
                                     body->mesh->boxMax.z - body->mesh->boxMin.z) / 2;
    const float height = body->mesh->boxMax.y - body->mesh->boxMin.y;
    EXPECT_FLOAT_EQ(shape->offset, height / 2);
    // The localization came after the mesh: the cylinder still moved with it.
    const D3DXVECTOR3 centre = D3DXVECTOR3(-160, -130, 50) + D3DXVECTOR3(0, 24.5f + height / 2, 0);
    // -130 + 24.5 = -105.5: the planet's y plus the localization's.
    EXPECT_EQ(body->position.y, -130 + 24.5f);
    EXPECT_TRUE(worldtest::ReachesTo(body->collisionObject, centre, D3DXVECTOR3(1, 0, 0), 0.7f * halfWidth));
    EXPECT_TRUE(worldtest::ReachesTo(body->collisionObject, centre, D3DXVECTOR3(0, 1, 0), height / 2));
    EXPECT_EQ((*statics)[0]->collisionObject, nullptr) << "other static objects do not collide";
}

TEST_F(StaticManagers, EveryStaticObjectInViewIsDrawnTheLastIncluded) {
    // The object at z 500 lies beyond the eye at z 60, behind a camera facing -Z. The fourth
    // object, the last in the list, must still be drawn.
    Start(R"(<static_objects>
      <static_object><localization transform="1 0 0 0 1 0 0 0 1 0 0 0"/></static_object>
      <static_object><localization transform="1 0 0 0 1 0 0 0 1 3 0 0"/></static_object>
      <static_object><localization transform="1 0 0 0 1 0 0 0 1 0 0 500"/></static_object>
      <static_object><localization transform="1 0 0 0 1 0 0 0 1 -3 0 0"/></static_object>
    </static_objects>)",
          "<none/>");
    Record([&](auto visit) { statics->ForEachObject(visit); });
    LookAt(D3DXVECTOR3(0, 0, 0));
    statics->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "3"})) << "the third stands behind the camera";
}

TEST_F(StaticManagers, AnEmptyStaticFileDrawsNothing) {
    Start("<static_objects/>", "<none/>");
    // An empty file yields no objects and no planet body. Render must then run without drawing
    // anything.
    EXPECT_TRUE(statics->empty());
    EXPECT_EQ(statics->planetBody, nullptr);
    LookAt(D3DXVECTOR3(0, 0, 0));
    statics->Render();
}

TEST_F(StaticManagers, TwoDObjectsAreFiledByIdTheLaterOfTwoKeptAndStartVisible) {
    Start("<none/>", kStatics2D);
    ASSERT_EQ(statics2D->size(), 3u);
    EXPECT_EQ(statics2D->Find(3), nullptr);
    Object* seven = statics2D->Find(7);
    ASSERT_NE(seven, nullptr);
    // Compared with the mesh cache's own instance, which shows that the later id-7 entry replaced
    // the earlier box.
    EXPECT_EQ(seven->mesh, MeshCache::Instance()->Load("sphere.mesh"));
    EXPECT_TRUE(seven->visible);
    ASSERT_NE(statics2D->Find(2), nullptr);
    EXPECT_TRUE(Near(statics2D->Find(2)->position, D3DXVECTOR3(-160, -100, 50)));
}

TEST_F(StaticManagers, TwoDObjectsAreDrawnByIdWhileVisibleAndNotAtAllAtMinimum) {
    Start("<none/>", kStatics2D);
    Record([&](auto visit) { statics2D->ForEachObject(visit); });
    // Each object is moved to x = its id, placing all three inside the view around the origin.
    for (auto& [id, object] : *statics2D) object->SetPosition(D3DXVECTOR3(static_cast<float>(id), 0, 0));
    LookAt(D3DXVECTOR3(0, 0, 0));
    struct Case {
        const char* quality;
        bool sevenVisible;
        std::vector<std::string> drawn;  // by id order: 2, 7, 9 were recorded as 0, 1, 2
    };
    // At "low", all three are drawn. At "high", with 7 hidden, only 2 and 9 are drawn. At
    // "minimum", nothing is drawn, even with 7 visible.
    const Case cases[] = {{"low", true, {"0", "1", "2"}},
                          {"high", false, {"0", "2"}},
                          {"minimum", true, {}}};
    for (const Case& c : cases) {
        gameConfig.quality = c.quality;
        statics2D->Find(7)->visible = c.sevenVisible;
        log.clear();
        statics2D->Render();
        EXPECT_EQ(log, c.drawn) << c.quality;
    }
}

TEST_F(StaticManagers, TheGamesFilesHoldTheBoilerBodyAndFourLightShafts) {
    // Uses the game's own data rather than the test files, so only properties of those files are
    // checked.
    Boot();
    ASSERT_FALSE(statics->empty());
    ASSERT_NE(statics->planetBody, nullptr);
    EXPECT_NE(statics->planetBody->collisionObject, nullptr);
    for (CollisionableObject* object : *statics) {
        EXPECT_NE(object->mesh, nullptr);
        ASSERT_EQ(object->materials.size(), 1u);
        EXPECT_TRUE(object->materials[0]->CanDraw());
    }
    // Ids 1 to 4 must each name a light shaft with a mesh and one drawable material.
    for (int id = 1; id <= 4; ++id) {
        Object* shaft = statics2D->Find(id);
        ASSERT_NE(shaft, nullptr) << id;
        EXPECT_NE(shaft->mesh, nullptr);
        ASSERT_EQ(shaft->materials.size(), 1u);
        EXPECT_TRUE(shaft->materials[0]->CanDraw());
    }
}

// The boiler planet's scenery: the boiler body standing upright on its
// planet, off the path, drawn as the opaque and transparent passes draw it
// (with the light shafts of the boss's zones); a picture is kept for a
// person.
TEST_F(StaticManagers, TheBoilerBodyStandsOnItsPlanetAmongItsLightShafts) {
    Boot();
    PlanetManager* planets = PlanetManager::Instance();
    planets->SetCurrentPlanet("boiler");
    const Planet* boiler = planets->FindPlanet("boiler");
    ASSERT_NE(boiler, nullptr);
    const CollisionableObject* body = statics->planetBody;
    ASSERT_NE(body, nullptr);
    D3DXVECTOR3 out = body->position - boiler->position;
    // Its distance from the planet's centre equals the radius to 1e-3, so its position lies on the
    // surface.
    EXPECT_NEAR(D3DXVec3Length(&out), boiler->radius, 1e-3f) << "on the ground";
    D3DXVec3Normalize(&out, &out);
    // A dot product above 0.9999 between the outward direction and the body's up axis.
    EXPECT_GT(D3DXVec3Dot(&out, &body->up), 0.9999f) << "upright";
    // Looking at its middle from the side, a little from above.
    const D3DXVECTOR3 top = body->position + body->up * 5.0f;
    currentCamera = &perspectiveCamera;
    perspectiveCamera.up = body->up;
    // The eye stands 55 along front and 18 along up from a point 5 up the body, and looks at that
    // point.
    perspectiveCamera.SetLookAt(top + body->up * 18.0f + body->front * 55.0f, top);
    D3DXMatrixPerspectiveFovRH(&perspectiveCamera.projection, D3DX_PI / 3, 4.0f / 3, 1, 1000);
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
    const harness::Frame with = worldtest::DrawFrame([&] {
        planets->Render();
        statics->Render();
        // The 2D objects are drawn additively (source alpha plus destination) without depth
        // writes, after the opaque pass.
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        statics2D->Render();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    });
    harness::WritePng(with, TestData::FramePath("boiler-scenery.png"));
    // A second frame with only the planet, giving a baseline to compare against.
    const harness::Frame without = worldtest::DrawFrame([&] { planets->Render(); });
    // The body fills the middle of the picture above the planet's horizon.
    int changed = 0;
    // The region covers rows from a quarter to half the height and columns from 2/5 to 3/5 of the
    // width. A pixel counts as changed when its red and green differences sum above 30.
    for (int y = with.height / 4; y < with.height / 2; ++y) {
        for (int x = with.width * 2 / 5; x < with.width * 3 / 5; ++x) {
            changed += std::abs(with.R(x, y) - without.R(x, y)) + std::abs(with.G(x, y) - without.G(x, y)) > 30;
        }
    }
    // At 640 x 480 the region is 128 x 120 = 15360 pixels, and the bar is 6144, about 40% of it.
    EXPECT_GT(changed, with.width * with.height / 50);
}

}  // namespace

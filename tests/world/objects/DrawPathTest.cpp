// What each kind of object draws, where, and what it leaves out: a mesh
// records every draw with the world matrix it was given.
#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/Material.h"
#include "support/WorldTestKit.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/LeverObject.h"

#include <cal3d/coremodel.h>
#include <cal3d/coreskeleton.h>
#include <cal3d/model.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using worldtest::Rows;

// One recorded draw holds the mesh's name, the world matrix the mesh held at that moment, and the
// start index passed to Draw, which the tests read as the subset.
struct DrawCall {
    std::string mesh;
    D3DXMATRIX world;
    int subset;
};

// Shared by every RecordingMesh; SetUp clears it so each test sees only its own draws.
std::vector<DrawCall> draws;

class RecordingMesh : public CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT> {
public:
    explicit RecordingMesh(std::string name) : CoreMesh(1, 3), name(std::move(name)) {}
    // Overrides the draw, so the tests can check what Render drew and in what order.
    void Draw(int startIndex, int) override { draws.push_back({name, worldMatrix, startIndex}); }
    std::string name;
};

class DrawPaths : public testing::Test {
protected:
    void SetUp() override {
        draws.clear();
        // Each test gets a fresh device, and it must be ready before Drawable builds materials.
        // TearDown drops the device before destroying the data locator.
        device.emplace();
        ASSERT_TRUE(device->ready);
        currentCamera = &perspectiveCamera;
    }
    void TearDown() override {
        device.reset();
        DataLocatorManager::Destroy();
    }
    // A material that draws (texture and effect found).
    static Material* Drawable() {
        auto* material = new Material("basic_tech", "iuranus.dds", "shader.fx");
        EXPECT_TRUE(material->CanDraw());
        return material;
    }

    std::optional<worldtest::Device> device;
    RecordingMesh moving{"moving"};
    RecordingMesh base{"base"};
    // loaded has no rotation and moves the object to z = -20. turned keeps that position but makes
    // right (0, 1, 0) and up (-1, 0, 0), a quarter turn about Z.
    const D3DXMATRIX loaded = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -20});
    const D3DXMATRIX turned = Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -20});
};

TEST_F(DrawPaths, ALeverDrawsItsBaseUnmovedWhereItWasLoaded) {
    LeverObject lever;
    lever.mesh = &moving;
    lever.baseMesh = &base;
    lever.materials.push_back(Drawable());
    lever.SetTransform(loaded);
    // The base and initial worlds are copied from the loaded world before the moving part turns,
    // so afterwards the base must still draw at loaded.
    lever.baseWorld = lever.world;
    lever.initialWorld = lever.world;
    // Its animation turns the moving part.
    lever.SetTransform(turned);
    lever.Render();
    // The moving part draws first, then the base.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mesh, "moving");
    EXPECT_EQ(draws[0].world, turned);
    EXPECT_EQ(draws[1].mesh, "base");
    EXPECT_EQ(draws[1].world, loaded);
}

TEST_F(DrawPaths, ALeverOrCanonWithoutBaseDrawsOnlyItsMovingPart) {
    CanonObject canon;
    canon.mesh = &moving;
    canon.materials.push_back(Drawable());
    canon.SetTransform(turned);
    canon.Render();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mesh, "moving");
}

// A material whose texture failed has no effect and is skipped; a second
// material has no second subset to draw on a one-subset mesh.
TEST_F(DrawPaths, MaterialsThatCannotDrawAndSubsetsTheMeshLacksAreSkipped) {
    LeverObject lever;
    lever.mesh = &moving;
    lever.baseMesh = &base;
    lever.materials.push_back(new Material("basic_tech", "no_such_texture.dds", "shader.fx"));
    lever.materials.push_back(Drawable());
    ASSERT_FALSE(lever.materials[0]->CanDraw());
    // Both materials are skipped, so Render records nothing even though the second one can draw.
    lever.Render();
    EXPECT_TRUE(draws.empty());
    DeleteMaterials(lever.materials);
    lever.materials.push_back(Drawable());
    lever.materials.push_back(Drawable());
    // Two drawable materials give two draws, each at start index 0.
    lever.Render();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].subset, 0);
    EXPECT_EQ(draws[1].subset, 0);
}

// Neither a plain object nor an animated one draws without a mesh, even with a material that can
// draw.
TEST_F(DrawPaths, AnObjectWithoutMeshDrawsNothing) {
    Object object;
    object.materials.push_back(Drawable());
    object.Render();
    AnimatedObject animated;
    animated.materials.push_back(Drawable());
    animated.Render();
    EXPECT_TRUE(draws.empty());
}

TEST_F(DrawPaths, ASkinnedObjectDrawsThroughItsModelAtItsWorld) {
    CalCoreModel core("skinned");
    core.setCoreSkeleton(new CalCoreSkeleton);
    AnimatedObject animated;
    // The instance is handed over through SetCalModel. core lives on the stack, so
    // ReleaseAnimation below runs while the core the model was built on still exists.
    auto* instance = new CalModelInstance;
    instance->model = new CalModel(&core);
    animated.SetCalModel(instance);
    animated.mesh = &moving;
    animated.materials.push_back(new Material("skinning_tech", "iuranus.dds", "shader.fx"));
    animated.SetTransform(turned);
    animated.Render();
    ASSERT_EQ(draws.size(), 1u);
    // The skinned path draws at the object's own world matrix, just as the rigid paths do.
    EXPECT_EQ(draws[0].world, turned);
    animated.ReleaseAnimation();
}

}  // namespace

// The iuranus moving scenery: rigid bushes that play "bush.xml" once from
// where they stand and again when set moving after it has run out, Cal3D
// objects asked for "moving", and the real file's bushes.
#include "engine/data/DataLocatorManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "support/TestData.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/BushAnimation.h"
#include "world/animation/RigidControllers.h"
#include "world/planet/PlanetManager.h"

#include <cal3d/loader.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Fixture that writes a one-planet world and an iuranus objects file into its own data folder,
// then hands back the manager built from them. Each test calls Load once, before it touches the
// manager.
class IuranusAnimatedObjects : public testing::Test {
protected:
    // Order matters here: the Cal3D loading mode is set before any model is read, and the copied
    // model and state-graph files are written before the data location. The manager is asked for
    // last, so it reads exactly these files.
    IuranusAnimatedObjectManager& Load(const std::string& objects) {
        CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"home\"><planet name=\"home\">"
                   "<localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"10\"/></planet></planets>");
        data.CopyBuilt("xml", "xml", "cal_core_models.xml");
        data.CopyBuilt("xml", "xml", "animation_state_graphs.xml");
        // The objects file sits in an "iuranus" subfolder of the xml folder, so that folder is
        // created before the write.
        std::filesystem::create_directories(data.OwnFolder("xml") + "iuranus");
        data.Write("xml", "iuranus/iuranus_animated_objects.xml",
                   "<iuranus_animated_objects>" + objects + "</iuranus_animated_objects>");
        data.WriteLocation();
        return *IuranusAnimatedObjectManager::Instance();
    }
    TestData data;
};

// A single rigid bush at (0, 10, 0) with the identity orientation. The first update is compared
// against this exact load-time matrix.
const char* kBush =
    "<animated_object name=\"bush\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 10 0\"/>"
    "<mesh type=\"custom\" name=\"bush.mesh\"/></animated_object>";

TEST_F(IuranusAnimatedObjects, ARigidBushSwaysOnceAndAgainOnlyAfterItHasRunOut) {
    IuranusAnimatedObjectManager& m = Load(kBush);
    ASSERT_GT(m.bushAnimation.duration, 0);
    AnimatedObject* bush = m.Find("bush");
    ASSERT_NE(bush, nullptr);
    ASSERT_NE(bush->mesh, nullptr);
    ASSERT_NE(dynamic_cast<KeyFramedROA*>(bush->animationController), nullptr);
    const float length = m.bushAnimation.duration;

    // A twelfth of the motion is enough to move the bush off its load-time pose.
    m.UpdateAnimations(length / 12);
    const D3DXMATRIX midway = bush->world;
    EXPECT_NE(midway, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1));
    // Still running: setting it moving changes nothing.
    m.StartMoving("bush");
    EXPECT_EQ(bush->world, midway);
    EXPECT_FALSE(bush->animationController->IsFinished());

    // A full duration on top of the first twelfth runs the motion out. A later 0.1 s update must
    // then leave the rest pose unchanged.
    m.UpdateAnimations(length);
    ASSERT_TRUE(bush->animationController->IsFinished());
    const D3DXMATRIX rest = bush->world;
    m.UpdateAnimations(0.1f);
    EXPECT_EQ(bush->world, rest);
    // Only now, with the motion finished, does StartMoving restart it from where the bush stands.
    m.StartMoving("bush");
    EXPECT_FALSE(bush->animationController->IsFinished());
    m.UpdateAnimations(length / 12);
    EXPECT_NE(bush->world, rest);
    // Nothing is checked after this call: an unknown name only has to return without effect.
    m.StartMoving("nobody");
}

TEST_F(IuranusAnimatedObjects, ACalObjectIsAskedForMovingOnlyWhereItsGraphLeadsThere) {
    // "t" is a Cal3D object driven by the "tongue" graph, and "b" is a custom mesh. Both name
    // "bush_animation" as their controller.
    IuranusAnimatedObjectManager& m =
        Load("<animated_object name=\"t\"><mesh type=\"cal3d\" name=\"tongue\" graph=\"tongue\" "
             "initial_cycle=\"idle\" initial_action=\"\"/><animation_controller name=\"bush_animation\"/>"
             "</animated_object>"
             "<animated_object name=\"b\"><mesh type=\"custom\" name=\"bush.mesh\"/>"
             "<animation_controller name=\"bush_animation\"/></animated_object>");
    AnimatedObject* t = m.Find("t");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->calModel, nullptr);
    ASSERT_NE(t->animationState, nullptr);
    EXPECT_NE(dynamic_cast<BushAnimation*>(t->animationController), nullptr);
    // The bush controller takes the place of the key-framed one.
    EXPECT_NE(dynamic_cast<BushAnimation*>(m.Find("b")->animationController), nullptr);

    m.StartMoving("t");
    // StartMoving only queues a relation; the state's action changes on the next update.
    ASSERT_NE(t->pendingRelation, nullptr);
    EXPECT_EQ(t->pendingRelation->target->action, "moving");
    m.UpdateAnimations(0.05f);
    EXPECT_EQ(t->animationState->action, "moving");
    // From "moving" there is no relation to ask for it again.
    m.StartMoving("t");
    EXPECT_EQ(t->pendingRelation, nullptr);
}

// Runs on the built data unchanged. Every bush is expected about 15 from the origin, and one 10 s
// update should finish every motion that was started.
TEST(IuranusAnimatedObjectsData, TheRealBushesStandOnThePlanetAndSway) {
    TestData data;
    data.WriteLocation();
    IuranusAnimatedObjectManager* m = IuranusAnimatedObjectManager::Instance();
    ASSERT_GE(m->size(), 1u);
    for (auto& [name, bush] : *m) {
        ASSERT_NE(bush->mesh, nullptr) << name;
        ASSERT_NE(bush->animationController, nullptr) << name;
        EXPECT_NEAR(D3DXVec3Length(&bush->position), 15, 0.5f) << name;
        m->StartMoving(name);
    }
    m->UpdateAnimations(10);
    for (auto& [name, bush] : *m) EXPECT_TRUE(bush->animationController->IsFinished()) << name;
}

}  // namespace

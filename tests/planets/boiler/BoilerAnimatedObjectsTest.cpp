// The boiler's animated objects and the door: what the reader builds, the
// door's three steps played from wherever it stands, and its reset to the
// exact load-time pose.
#include "boiler/BoilerTestKit.h"
#include "world/objects/IAnimationController.h"

#include <cstring>

namespace {

using namespace boilertest;

// The door leans in its own frame: local up (-0.8, 0.6, 0), at local
// (1, 5, 0). On the turned planet: up (0, 0.6, 0.8), at (10, 5, -1).
const char* kObjects =
    "<boiler_animated_objects>"
    "<animated_object name=\"door\">"
    "<localization transform=\"0.6 0.8 0  -0.8 0.6 0  0 0 1  1 5 0\"/>"
    "<mesh type=\"custom\" name=\"box.mesh\"/>"
    "<material name=\"none.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>"
    "</animated_object>"
    "<animated_object name=\"crate\">"
    "<localization transform=\"1 0 0  0 1 0  0 0 1  0 -5 0\"/>"
    "<mesh type=\"custom\" name=\"sphere.mesh\"/>"
    "</animated_object>"
    "<animated_object name=\"statue\">"
    "<localization transform=\"1 0 0  0 1 0  0 0 1  0 0 5\"/>"
    "<mesh type=\"cal3d\" name=\"player\"/>"
    "</animated_object>"
    "</boiler_animated_objects>";

const D3DXVECTOR3 kDoorAt(10, 5, -1);
const D3DXVECTOR3 kDoorUp(0, 0.6f, 0.8f);

class DoorTest : public BoilerFixture {
protected:
    void SetUp() override {
        OwnXml();
        Xml("boiler/boiler_animated_objects.xml", kObjects);
        objects = BoilerAnimatedObjectManager::Instance();
        door = objects->Find("door");
        ASSERT_NE(door, nullptr);
    }
    // Frames at 60 Hz until the door's step has run out (or 10 s).
    void RunStep() {
        for (int frame = 0; frame < 600 && door->animationController && !door->animationController->IsFinished();
             ++frame) {
            objects->UpdateAnimations(1.0f / 60.0f);
        }
    }
    // How far the door has sunk along its up axis from its load-time place.
    float Sunk() const { return -Dot(door->position - kDoorAt, kDoorUp); }

    BoilerAnimatedObjectManager* objects = nullptr;
    AnimatedObject* door = nullptr;
};

TEST_F(DoorTest, TheReaderPlacesTheDoorAndGivesCustomMeshesTheSharedDoubledBox) {
    EXPECT_TRUE(Near(door->position, kDoorAt));
    EXPECT_TRUE(Near(door->up, kDoorUp));
    EXPECT_EQ(door->parent, Boiler());
    EXPECT_EQ(std::memcmp(&objects->doorMatrix, &door->world, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(door->animationController, nullptr);
    ASSERT_NE(door->collisionObject, nullptr);
    // box.mesh is the unit cube: the shared box is twice it, centred on the place.
    EXPECT_TRUE(ReachesTo(door->collisionObject, door->position, door->up, 1.0f));
    EXPECT_TRUE(ReachesTo(door->collisionObject, door->position, -door->up, 1.0f));
    const AnimatedObject* crate = objects->Find("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->shape, door->shape);
    EXPECT_EQ(CollisionShapeCache::Instance()->Find("boiler_anim_objs"), door->shape);
    const AnimatedObject* statue = objects->Find("statue");
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->mesh, nullptr);
    EXPECT_EQ(statue->collisionObject, nullptr);
}

TEST_F(DoorTest, StepsPlayShortShortLongAndStartWhereThePreviousLeftTheDoor) {
    // The generated door steps sink it 4, 4 and 8 along its own up axis.
    const float sunkAfter[] = {4, 8, 16, 20};
    const int stepAfter[] = {1, 2, 0, 1};
    for (int call = 0; call < 4; ++call) {
        SCOPED_TRACE(call);
        objects->PlayNextDoorAnimation();
        ASSERT_NE(door->animationController, nullptr);
        EXPECT_EQ(objects->doorStep, stepAfter[call]);
        RunStep();
        EXPECT_NEAR(Sunk(), sunkAfter[call], 1e-3f);
        EXPECT_TRUE(Near(door->up, kDoorUp));
        // The collision object follows the door.
        EXPECT_TRUE(Inside(door->collisionObject, door->position));
        EXPECT_FALSE(Inside(door->collisionObject, kDoorAt + kDoorUp * 1.5f));
    }
}

TEST_F(DoorTest, ACallDuringAStepStartsTheNextOneFromThePartlyMovedPose) {
    objects->PlayNextDoorAnimation();
    for (int frame = 0; frame < 90; ++frame) objects->UpdateAnimations(1.0f / 60.0f);
    const float partly = Sunk();
    EXPECT_GT(partly, 0.5f);
    EXPECT_LT(partly, 3.5f);
    objects->PlayNextDoorAnimation();
    RunStep();
    EXPECT_NEAR(Sunk(), partly + 4, 1e-3f);
}

TEST_F(DoorTest, ResetPutsTheLoadTimePoseBackExactlyEvenDuringAStep) {
    const D3DXMATRIX loaded = door->world;
    objects->PlayNextDoorAnimation();
    RunStep();
    objects->PlayNextDoorAnimation();
    for (int frame = 0; frame < 50; ++frame) objects->UpdateAnimations(1.0f / 60.0f);
    ASSERT_GT(Sunk(), 4.1f);
    objects->ResetDoor();
    EXPECT_EQ(std::memcmp(&loaded, &door->world, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&door->position, &loaded.m[3][0], sizeof(D3DXVECTOR3)), 0);
    EXPECT_EQ(door->animationController, nullptr);
    EXPECT_EQ(objects->doorStep, 0);
    EXPECT_TRUE(ReachesTo(door->collisionObject, kDoorAt, kDoorUp, 1.0f, 0.02f));
    // Updating after the reset moves nothing; the next call is a short step again.
    objects->UpdateAnimations(0.5f);
    EXPECT_EQ(std::memcmp(&loaded, &door->world, sizeof(D3DXMATRIX)), 0);
    objects->PlayNextDoorAnimation();
    RunStep();
    EXPECT_NEAR(Sunk(), 4, 1e-3f);
}

class NoDoorTest : public BoilerFixture {};

TEST_F(NoDoorTest, WithoutADoorStepsDoNothingAndResetOnlyClearsTheStep) {
    OwnXml();
    Xml("boiler/boiler_animated_objects.xml",
        "<r><animated_object name=\"gate\"><mesh type=\"custom\" name=\"box.mesh\"/></animated_object></r>");
    BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Instance();
    objects->PlayNextDoorAnimation();
    EXPECT_EQ(objects->doorStep, 0);
    EXPECT_EQ(objects->Find("gate")->animationController, nullptr);
    objects->doorStep = 2;
    objects->ResetDoor();
    EXPECT_EQ(objects->doorStep, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(&identity, &objects->doorMatrix, sizeof(D3DXMATRIX)), 0);
}

TEST_F(NoDoorTest, TheRealDoorStandsOnTopOfTheBoilerWithBothStepsLoaded) {
    BuiltData();
    BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Instance();
    const AnimatedObject* door = objects->Find("door");
    ASSERT_NE(door, nullptr);
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    EXPECT_TRUE(Near(door->position, boiler->position + D3DXVECTOR3(0, boiler->radius, 0), 1e-3f));
    EXPECT_NE(door->mesh, nullptr);
    EXPECT_NE(door->collisionObject, nullptr);
    EXPECT_FALSE(door->materials.empty());
    EXPECT_GT(objects->shortDoorAnimation.NumPositions(), 1u);
    EXPECT_GT(objects->longDoorAnimation.duration, objects->shortDoorAnimation.duration);
}

}  // namespace

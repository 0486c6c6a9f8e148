// The boiler's levers: what the shared reader builds, the kick taken only in
// the player's hit window and only once per lever, the motion that runs
// after it and the one "on_open_door_part" at its end, the levers first
// among the obstacles, and the reset to the load-time pose.
#include "boiler/KickTestKit.h"
#include "world/animation/AnimationStateGraph.h"

#include <cmath>
#include <cstring>

namespace {

using namespace boilertest;

// On the turned fixture boiler (centre (10, 0, 0)): lever 3 first in the
// file with no mesh, then lever 1 on top (box.mesh moving part over a
// sphere.mesh base) and lever 2 below it with the bigger sphere as its
// moving part.
const char* kLevers =
    "<boiler_levers>"
    "<lever lever_id=\"3\"><localization transform=\"1 0 0  0 0 1  0 -1 0  0 0 5\"/></lever>"
    "<lever lever_id=\"1\">"
    "<localization transform=\"1 0 0  0 1 0  0 0 1  0 5 0\"/>"
    "<mesh name=\"box.mesh\" name_base=\"sphere.mesh\"/>"
    "<material texture=\"none.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>"
    "</lever>"
    "<lever lever_id=\"2\">"
    "<localization transform=\"-1 0 0  0 -1 0  0 0 1  0 -5 0\"/>"
    "<mesh name=\"sphere.mesh\"/>"
    "</lever>"
    "</boiler_levers>";

constexpr float kStep = 0.125f;  // exact in binary: four steps make the 0.5 s motion

class LeversTest : public KickFixture {
protected:
    void SetUp() override {
        SetUpScene();
        Xml("boiler/boiler_levers.xml", kLevers);
        levers = LeversManager::Instance();
        ASSERT_EQ(levers->size(), 3u);
        lever = levers->Find(1);
        ASSERT_NE(lever, nullptr);
    }
    void Kick(int id = 1) { levers->Kick(id); }

    LeversManager* levers = nullptr;
    LeverObject* lever = nullptr;
};

TEST_F(LeversTest, TheReaderBuildsBothPartsTheLoadTimePoseAndAMotionStartedThere) {
    EXPECT_TRUE(Near(lever->position, D3DXVECTOR3(10, 5, 0)));
    EXPECT_TRUE(Near(lever->up, D3DXVECTOR3(0, 1, 0)));  // the file's axes, not turned with the planet
    EXPECT_EQ(std::memcmp(&lever->baseWorld, &lever->world, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&lever->initialWorld, &lever->world, sizeof(D3DXMATRIX)), 0);
    MeshCache* meshes = MeshCache::Instance();
    EXPECT_EQ(lever->mesh, meshes->Load("box.mesh"));
    EXPECT_EQ(lever->baseMesh, meshes->Load("sphere.mesh"));
    EXPECT_EQ(lever->materials.size(), 1u);
    const KeyFramedROA* motion = Motion(*lever);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->data, &levers->activateLever);
    EXPECT_EQ(motion->time, 0);
    EXPECT_TRUE(Near(motion->position, lever->position));
    EXPECT_FALSE(lever->activated);
    EXPECT_FALSE(lever->doorPartNotified);
    EXPECT_EQ(levers->Find(2)->baseMesh, nullptr);
}

TEST_F(LeversTest, EveryLeverCollidesAsTheBoxOfTheFirstLeverWithAMesh) {
    // Lever 3 came first without a mesh: no box could be made from it.
    const LeverObject* first = levers->Find(3);
    EXPECT_EQ(first->collisionObject, nullptr);
    EXPECT_EQ(first->shape, nullptr);
    const LeverObject* other = levers->Find(2);
    ASSERT_NE(lever->collisionObject, nullptr);
    ASSERT_NE(other->collisionObject, nullptr);
    EXPECT_EQ(other->shape, lever->shape);
    EXPECT_EQ(CollisionShapeCache::Instance()->Find("lever"), lever->shape);
    // The unit cube doubled, lifted by its height: from the feet to 2 up,
    // 1 to each side; lever 2 (upside down) has the same box, not its
    // sphere's.
    for (const LeverObject* each : {static_cast<const LeverObject*>(lever), other}) {
        const D3DXVECTOR3 middle = each->position + each->up * 1.0f;
        EXPECT_TRUE(ReachesTo(each->collisionObject, middle, each->up, 1.0f));
        EXPECT_TRUE(ReachesTo(each->collisionObject, middle, -each->up, 1.0f));
        EXPECT_TRUE(ReachesTo(each->collisionObject, middle, each->right, 1.0f));
    }
}

TEST_F(LeversTest, LeversComeFirstAmongTheObstaclesInIdOrder) {
    Xml("boiler/boiler_animated_objects.xml",
        "<r><animated_object name=\"door\"><localization transform=\"1 0 0  0 1 0  0 0 1  5 0 0\"/>"
        "<mesh type=\"custom\" name=\"box.mesh\"/></animated_object></r>");
    const AnimatedObject* door = BoilerAnimatedObjectManager::Instance()->Find("door");
    ASSERT_NE(door, nullptr);
    const std::vector<const CollisionableObject*> expected = {lever, levers->Find(2), levers->Find(3), door};
    EXPECT_EQ(BoilerCollisionManager::Obstacles(), expected);
}

struct Window {
    bool kicking;
    float kickTime;
    bool lands;
};

void PrintTo(const Window& w, std::ostream* os) { *os << (w.kicking ? "kicking at " : "not kicking at ") << w.kickTime; }

class KickWindowTest : public LeversTest, public ::testing::WithParamInterface<Window> {};

TEST_P(KickWindowTest, OnlyAKickStrictlyInsideTheHitWindowIsTaken) {
    const Window w = GetParam();
    PlayerAnimation& kick = HandKickedPlayer();
    kick.kicking = w.kicking;
    kick.kickTime = w.kickTime;
    Kick();
    EXPECT_EQ(lever->activated, w.lands);
    EXPECT_EQ(raised, w.lands ? std::vector<std::string>{"on_lever_opened_1"} : std::vector<std::string>{});
    EXPECT_EQ(KickSounds(), w.lands ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Times, KickWindowTest,
                         ::testing::Values(Window{true, 0.1f, false}, Window{true, std::nextafter(0.1f, 1.0f), true},
                                           Window{true, 0.125f, true}, Window{true, std::nextafter(0.15f, 0.0f), true},
                                           Window{true, 0.15f, false}, Window{true, 0.05f, false},
                                           Window{true, 0.3f, false}, Window{false, 0.125f, false}));

TEST_F(LeversTest, WithoutAKickingPlayerAnimationNothingIsTaken) {
    Kick();  // no player at all
    Player::Instance();
    Kick();  // a player without an animation controller
    EXPECT_FALSE(lever->activated);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(KickSounds(), 0);
}

TEST_F(LeversTest, ASecondKickInTheSameWindowOnlySoundsAndAnUnknownLeverNothing) {
    PlayerAnimation& kick = HandKickedPlayer();
    kick.kicking = true;
    kick.kickTime = 0.12f;
    Kick();
    kick.kickTime = 0.14f;
    Kick();
    Kick(7);
    EXPECT_TRUE(lever->activated);
    EXPECT_EQ(raised, std::vector<std::string>{"on_lever_opened_1"});
    EXPECT_EQ(KickSounds(), 2);
    // A kick on another lever opens that one under its own number.
    Kick(2);
    EXPECT_EQ(raised, (std::vector<std::string>{"on_lever_opened_1", "on_lever_opened_2"}));
}

TEST_F(LeversTest, WithSamplesDisabledTheKickIsTakenSilently) {
    samplesEnabled = false;
    PlayerAnimation& kick = HandKickedPlayer();
    kick.kicking = true;
    kick.kickTime = 0.12f;
    Kick();
    EXPECT_TRUE(lever->activated);
    EXPECT_EQ(raised, std::vector<std::string>{"on_lever_opened_1"});
    EXPECT_EQ(KickSounds(), 0);
}

TEST_F(LeversTest, TheMotionRunsAfterTheKickAndItsEndRaisesTheDoorPartOnce) {
    const D3DXVECTOR3 start = lever->position;
    levers->Update(kStep);
    EXPECT_TRUE(Near(lever->position, start)) << "an idle lever does not move";
    PlayerAnimation& kick = HandKickedPlayer();
    kick.kicking = true;
    kick.kickTime = 0.125f;
    Kick();
    // Four steps run the motion out; the fifth update finds it finished.
    const float risen[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float height : risen) {
        levers->Update(kStep);
        EXPECT_TRUE(Near(lever->position, start + lever->up * height)) << height;
        EXPECT_EQ(raised, std::vector<std::string>{"on_lever_opened_1"}) << height;
    }
    EXPECT_TRUE(Motion(*lever)->IsFinished());
    levers->Update(kStep);
    EXPECT_EQ(raised, (std::vector<std::string>{"on_lever_opened_1", "on_open_door_part"}));
    EXPECT_TRUE(lever->doorPartNotified);
    for (int frame = 0; frame < 10; ++frame) {
        levers->Update(kStep);
        Kick();
    }
    EXPECT_EQ(raised, (std::vector<std::string>{"on_lever_opened_1", "on_open_door_part"}));
    EXPECT_TRUE(Near(lever->position, start + lever->up * 1.0f)) << "the lever stays where its motion ended";
    // The collision object went along.
    EXPECT_TRUE(ReachesTo(lever->collisionObject, start + lever->up * 2.0f, lever->up, 1.0f));
}

TEST_F(LeversTest, ResetPutsEveryLeverBackIdleAtItsLoadTimePoseAndItWorksAgain) {
    const D3DXMATRIX loaded = lever->world;
    PlayerAnimation& kick = HandKickedPlayer();
    kick.kicking = true;
    kick.kickTime = 0.125f;
    Kick();
    for (int frame = 0; frame < 2; ++frame) levers->Update(kStep);
    levers->Reset();
    EXPECT_FALSE(lever->activated);
    EXPECT_FALSE(lever->doorPartNotified);
    EXPECT_EQ(std::memcmp(&lever->world, &loaded, sizeof(D3DXMATRIX)), 0);
    EXPECT_TRUE(ReachesTo(lever->collisionObject, lever->position + lever->up, lever->up, 1.0f));
    EXPECT_EQ(Motion(*lever)->time, 0);
    // The lever without a collision object is reset as well.
    EXPECT_FALSE(levers->Find(3)->activated);

    raised.clear();
    Kick();
    for (int frame = 0; frame < 5; ++frame) levers->Update(kStep);
    EXPECT_EQ(raised, (std::vector<std::string>{"on_lever_opened_1", "on_open_door_part"}));
    EXPECT_TRUE(Near(lever->position, D3DXVECTOR3(10, 6, 0))) << "the whole motion again from the load-time pose";
}

// The real player's kick, frame by frame at 60 Hz: the lever takes it in
// the first frame of the hit window and only sounds in the others.
class RealKickTest : public KickFixture {};

TEST_F(RealKickTest, TheRealKickIsTakenOnceInItsFirstFrameInTheWindow) {
    SetUpScene();
    Xml("boiler/boiler_levers.xml", kLevers);
    for (const char* file : {"player.xml", "animation_state_graphs.xml", "cal_core_models.xml"}) {
        data.CopyBuilt("xml", "xml", file);
    }
    Player* player = Player::Instance();
    auto* animation = dynamic_cast<PlayerAnimation*>(player->animationController);
    ASSERT_NE(animation, nullptr);
    LeversManager* levers = LeversManager::Instance();
    player->pendingRelation = FindAnimationRelation(player->animationState, "kick", 1, false);
    ASSERT_NE(player->pendingRelation, nullptr);
    int windowFrames = 0;
    int firstWindowFrame = -1;
    int takenAt = -1;
    for (int frame = 0; frame < 30; ++frame) {
        player->animationController->Update(player, 1.0f / 60.0f);
        levers->Kick(1);
        if (animation->InKickWindow()) {
            ++windowFrames;
            if (firstWindowFrame < 0) firstWindowFrame = frame;
        }
        if (takenAt < 0 && !raised.empty()) takenAt = frame;
    }
    ASSERT_GE(windowFrames, 2);
    EXPECT_EQ(takenAt, firstWindowFrame);
    EXPECT_EQ(raised, std::vector<std::string>{"on_lever_opened_1"});
    EXPECT_EQ(KickSounds(), windowFrames);
}

// The game's levers.
class RealLeversTest : public BoilerFixture {};

TEST_F(RealLeversTest, ThreeLeversStandOnTheGroundBeforeTheDoorEachWithItsBox) {
    BuiltData();
    LeversManager* levers = LeversManager::Instance();
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    ASSERT_EQ(levers->size(), 3u);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const LeverObject* each = levers->Find(id);
        ASSERT_NE(each, nullptr);
        ASSERT_NE(each->mesh, nullptr);
        ASSERT_NE(each->baseMesh, nullptr);
        EXPECT_NE(each->collisionObject, nullptr);
        const D3DXVECTOR3 d = each->position - boiler->position;
        EXPECT_GT(Dot(Unit(d), each->up), 0.9999f) << "upright";
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(each->position, longitude, latitude);
        EXPECT_NEAR(Length(d), boiler->GetHeight(longitude, latitude), 0.05f) << "on the ground";
        // On the start's side of the door (on top of the planet, at z = 0),
        // thrown over towards it: the front is the path's way up to the top
        // (square to the planet's x axis, along which the path runs).
        EXPECT_GT(d.z, 1.0f);
        D3DXVECTOR3 towardsTop;
        const D3DXVECTOR3 across(1, 0, 0);
        const D3DXVECTOR3 out = Unit(d);
        D3DXVec3Cross(&towardsTop, &out, &across);
        EXPECT_GT(Dot(each->front, Unit(towardsTop)), 0.99f);
    }
}

}  // namespace

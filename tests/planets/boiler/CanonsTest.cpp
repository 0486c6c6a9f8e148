// The boiler's canons: the shared reader without a collision object, the
// opening and the shot taken from the player's kick, the four flags stepped
// frame by frame in their order, the shot motion the scripts install, and
// the reset to an idle canon.
#include "boiler/KickTestKit.h"

#include <cmath>
#include <cstring>

namespace {

using namespace boilertest;

// Canon 1 has unturned axes at local (0, 5, 0), which is world (10, 5, 0) on the fixture boiler;
// its barrel is box.mesh on a sphere.mesh base, with one material. Canon 2 has turned axes at
// local (0, 0, 5), box meshes for both parts and no material element.
const char* kCanons =
    "<boiler_canons>"
    "<canon canon_id=\"1\">"
    "<localization transform=\"1 0 0  0 1 0  0 0 1  0 5 0\"/>"
    "<mesh name=\"box.mesh\" name_base=\"sphere.mesh\"/>"
    "<material texture=\"none.dds\" shader=\"shader.fx\" technique=\"basic_tech\"/>"
    "</canon>"
    "<canon canon_id=\"2\">"
    "<localization transform=\"1 0 0  0 0 1  0 -1 0  0 0 5\"/>"
    "<mesh name=\"box.mesh\" name_base=\"box.mesh\"/>"
    "</canon>"
    "</boiler_canons>";

constexpr float kStep = 0.125f;  // exact in binary: the opening takes four steps, the shot two

class CanonsTest : public KickFixture {
protected:
    // The canon file is written before Instance makes the manager, which reads it then. The
    // hand-kicked player is left mid-kick at kickTime 0.125, a time Kick accepts; 0.15 is
    // rejected.
    void SetUp() override {
        SetUpScene();
        Xml("boiler/boiler_canons.xml", kCanons);
        canons = CanonsManager::Instance();
        ASSERT_EQ(canons->size(), 2u);
        canon = canons->Find(1);
        ASSERT_NE(canon, nullptr);
        PlayerAnimation& animation = HandKickedPlayer();
        animation.kicking = true;
        animation.kickTime = 0.125f;
        kick = &animation;
    }

    CanonsManager* canons = nullptr;
    CanonObject* canon = nullptr;
    PlayerAnimation* kick = nullptr;
};

TEST_F(CanonsTest, TheReaderBuildsBothPartsAndAnOpeningMotionButNoCollisionObject) {
    EXPECT_TRUE(Near(canon->position, D3DXVECTOR3(10, 5, 0)));
    // At load the base and initial matrices match the canon's world bit for bit.
    EXPECT_EQ(std::memcmp(&canon->baseWorld, &canon->world, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(std::memcmp(&canon->initialWorld, &canon->world, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(canon->mesh, MeshCache::Instance()->Load("box.mesh"));
    EXPECT_EQ(canon->baseMesh, MeshCache::Instance()->Load("sphere.mesh"));
    EXPECT_EQ(canon->materials.size(), 1u);
    const KeyFramedROA* motion = Motion(*canon);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->data, &canons->activateCanon);
    EXPECT_EQ(motion->time, 0);
    // Neither canon gets a collision object or a shape.
    for (const auto& [id, each] : *canons) {
        EXPECT_EQ(each->collisionObject, nullptr) << id;
        EXPECT_EQ(each->shape, nullptr) << id;
    }
    EXPECT_EQ(CollisionShapeCache::Instance()->Find("lever"), nullptr);
}

TEST_F(CanonsTest, AKickOutsideTheWindowOrOnAnUnknownCanonDoesNothing) {
    // The same canon at 0.15 is refused, and at the accepted time canon 9 is unknown. Neither
    // raises an event or plays a kick sound.
    kick->kickTime = 0.15f;
    canons->Kick(1);
    kick->kickTime = 0.125f;
    canons->Kick(9);
    EXPECT_FALSE(canon->activated);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(KickSounds(), 0);
}

// One step of the sequence and what it leaves.
struct Step {
    const char* what;  // "kick", "update" or "shoot" (the scripts' switch to the shot)
    bool activated, activationDone, shot, shotDone;
    float time;   // of the canon's motion afterwards
    bool shotMotion;  // the motion is the shot's
    float risen;  // along the up axis from the load-time place
    float back;   // along -front from there
    const char* event;  // raised by this step, if any
};

TEST_F(CanonsTest, TheOpeningThenTheShotFrameByFrame) {
    // The opening rises 0.25 per 0.125 step until its motion ends at 0.5, one unit up. The next
    // update only marks it done. The shot moves back 0.5 per step until 0.25, one unit back. Kicks
    // while opening, and after the shot, only sound.
    const Step steps[] = {
        {"update", false, false, false, false, 0, false, 0, 0, nullptr},  // an idle canon is not stepped
        {"kick", true, false, false, false, 0, false, 0, 0, "on_canon_opened_1"},
        {"kick", true, false, false, false, 0, false, 0, 0, nullptr},  // opening: only the sample
        {"update", true, false, false, false, 0.125f, false, 0.25f, 0, nullptr},
        {"kick", true, false, false, false, 0.125f, false, 0.25f, 0, nullptr},
        {"update", true, false, false, false, 0.25f, false, 0.5f, 0, nullptr},
        {"update", true, false, false, false, 0.375f, false, 0.75f, 0, nullptr},
        {"update", true, false, false, false, 0.5f, false, 1, 0, nullptr},  // finished, not yet done
        {"update", true, true, false, false, 0.5f, false, 1, 0, nullptr},   // done; nothing stepped
        {"update", true, true, false, false, 0.5f, false, 1, 0, nullptr},
        {"kick", true, true, true, false, 0.5f, false, 1, 0, "on_canon_shot_1"},
        {"shoot", true, true, true, false, 0, true, 1, 0, nullptr},  // from the open pose
        {"update", true, true, true, false, 0.125f, true, 1, 0.5f, nullptr},
        {"update", true, true, true, false, 0.25f, true, 1, 1, nullptr},  // finished
        {"update", true, true, true, true, 0.25f, true, 1, 1, nullptr},
        {"kick", true, true, true, true, 0.25f, true, 1, 1, nullptr},  // a shot canon only sounds
        {"update", true, true, true, true, 0.25f, true, 1, 1, nullptr},
    };
    // The load-time up and front are captured once; each expected place is measured from the
    // load-time position along them.
    const D3DXVECTOR3 start = canon->position;
    const D3DXVECTOR3 up = canon->up;
    const D3DXVECTOR3 front = canon->front;
    std::vector<std::string> expected;
    int kicks = 0;
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++ << " (" << s.what << ")");
        const std::string what = s.what;
        if (what == "kick") {
            canons->Kick(1);
            ++kicks;
        } else if (what == "shoot") {
            canons->StartShootAnimation(1);
        } else {
            canons->Update(kStep);
        }
        if (s.event) expected.push_back(s.event);
        EXPECT_EQ(raised, expected);
        EXPECT_EQ(canon->activated, s.activated);
        EXPECT_EQ(canon->activationDone, s.activationDone);
        EXPECT_EQ(canon->shot, s.shot);
        EXPECT_EQ(canon->shotDone, s.shotDone);
        const KeyFramedROA* motion = Motion(*canon);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->time, s.time);
        EXPECT_EQ(motion->data, s.shotMotion ? &canons->shootCanon : &canons->activateCanon);
        EXPECT_TRUE(Near(canon->position, start + up * s.risen - front * s.back));
    }
    // Every kick in the table was in the window, so each played one sound: five kicks, five
    // sounds.
    EXPECT_EQ(KickSounds(), kicks);
    // The other canon never moved.
    EXPECT_FALSE(canons->Find(2)->activated);
    EXPECT_EQ(Motion(*canons->Find(2))->time, 0);
}

TEST_F(CanonsTest, WithoutTheShotMotionTheShotIsDoneInTheNextUpdate) {
    canons->Kick(1);
    // Four updates finish the opening and the fifth marks it done.
    for (int frame = 0; frame < 5; ++frame) canons->Update(kStep);
    ASSERT_TRUE(canon->activationDone);
    canons->Kick(1);
    ASSERT_TRUE(canon->shot);
    EXPECT_FALSE(canon->shotDone);
    // With no shot motion installed after the shot kick, the next update alone sets shotDone.
    canons->Update(kStep);
    EXPECT_TRUE(canon->shotDone);
}

TEST_F(CanonsTest, AShotMotionInstalledBeforeAnyKickRunsOnlyOnceTheCanonIsOpened) {
    canons->StartShootAnimation(1);
    canons->StartShootAnimation(9);  // no such canon: nothing
    for (int frame = 0; frame < 3; ++frame) canons->Update(kStep);
    // An idle canon is not stepped, so the installed shot motion stays at time 0.
    EXPECT_EQ(Motion(*canon)->time, 0);
    EXPECT_EQ(Motion(*canon)->data, &canons->shootCanon);
    canons->Kick(1);
    canons->Update(kStep);
    EXPECT_EQ(Motion(*canon)->time, 0.125f);
    canons->Update(kStep);
    canons->Update(kStep);
    // The opening here runs the 0.25-long shot motion: two updates finish it, and the third marks
    // it done.
    EXPECT_TRUE(canon->activationDone);
}

TEST_F(CanonsTest, ResetGivesAnIdleCanonAtItsLoadTimePoseWithAFreshOpening) {
    const D3DXMATRIX loaded = canon->world;
    canons->Kick(1);
    for (int frame = 0; frame < 5; ++frame) canons->Update(kStep);
    canons->Kick(1);
    canons->StartShootAnimation(1);
    canons->Update(kStep);
    canons->Reset();
    EXPECT_FALSE(canon->activated);
    EXPECT_FALSE(canon->activationDone);
    EXPECT_FALSE(canon->shot);
    EXPECT_FALSE(canon->shotDone);
    // Reset restores the load-time world bit for bit and installs a fresh opening motion at time
    // 0.
    EXPECT_EQ(std::memcmp(&canon->world, &loaded, sizeof(D3DXMATRIX)), 0);
    const KeyFramedROA* motion = Motion(*canon);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->data, &canons->activateCanon);
    EXPECT_EQ(motion->time, 0);
    // Events from before the reset are cleared, so only the new opening's event is compared.
    raised.clear();
    canons->Kick(1);
    EXPECT_EQ(raised, std::vector<std::string>{"on_canon_opened_1"});
    for (int frame = 0; frame < 4; ++frame) canons->Update(kStep);
    // Four steps rise one unit along canon 1's up, world +y: (10, 5, 0) becomes (10, 6, 0).
    EXPECT_TRUE(Near(canon->position, D3DXVECTOR3(10, 6, 0))) << "the opening again from the load-time pose";
}

// The game's canons.
class RealCanonsTest : public BoilerFixture {};

TEST_F(RealCanonsTest, FourCanonsStandOnTheGroundEachAimedAlongItsBallsFlightWithTheBallInside) {
    BuiltData();
    CanonsManager* canons = CanonsManager::Instance();
    BoilerFireballManager* balls = BoilerFireballManager::Instance();
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    ASSERT_EQ(canons->size(), 4u);
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const CanonObject* each = canons->Find(id);
        ASSERT_NE(each, nullptr);
        ASSERT_NE(each->mesh, nullptr);
        ASSERT_NE(each->baseMesh, nullptr);
        EXPECT_EQ(each->collisionObject, nullptr);
        const D3DXVECTOR3 d = each->position - boiler->position;
        // A dot above 0.9999 allows about 0.81 degrees between the canon's up and the radial line.
        EXPECT_GT(Dot(Unit(d), each->up), 0.9999f) << "upright";
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(each->position, longitude, latitude);
        EXPECT_NEAR(Length(d), boiler->GetHeight(longitude, latitude), 0.05f) << "on the ground";
        const IntelligentObject* ball = balls->Find("canonball_" + std::to_string(id));
        ASSERT_NE(ball, nullptr);
        // A dot above 0.999 allows about 2.6 degrees between the canon's front and the ball's
        // right axis.
        EXPECT_GT(Dot(each->front, ball->right), 0.999f) << "the ball flies where the canon points";
        EXPECT_LT(Length(ball->position - each->position), 0.8f) << "the ball waits in the canon";
        // Each canon lies more than 3 along -z from the boiler's centre.
        EXPECT_LT(d.z, -3.0f) << "past the door";
    }
}

TEST_F(RealCanonsTest, TheOpeningRaisesTheBarrelAboutItsTrunnions) {
    BuiltData();
    CanonsManager* canons = CanonsManager::Instance();
    CanonObject* canon = canons->Find(1);
    ASSERT_NE(canon, nullptr);
    const D3DXVECTOR3 up = canon->up;
    const D3DXVECTOR3 trunnions = canon->position + up * 0.8f;
    // Activation is set by hand instead of through a kick. Up to 120 steps of 1/60, two seconds,
    // must finish the opening.
    canon->activated = true;  // as an accepted kick leaves it
    for (int frame = 0; frame < 120 && !canon->activationDone; ++frame) canons->Update(1.0f / 60.0f);
    ASSERT_TRUE(canon->activationDone);
    // The point 0.8 up the load-time axis stays put within 1e-3, so the barrel turns about it.
    EXPECT_TRUE(Near(canon->position + canon->up * 0.8f, trunnions, 1e-3f));
    // Steeply, so that the open canon shows from above as a shortened barrel.
    EXPECT_NEAR(Dot(canon->front, up), std::sin(0.9f), 1e-3f) << "the barrel points 0.9 rad up";
    EXPECT_EQ(std::memcmp(&canon->baseWorld, &canon->initialWorld, sizeof(D3DXMATRIX)), 0) << "the base stays";
}

}  // namespace

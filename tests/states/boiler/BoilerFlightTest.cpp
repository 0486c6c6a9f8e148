// The way from the first planet's win to the second planet and the way back
// to the menu after it, through the game's own loop: the flight with its
// trail, the clearing of the first planet, the landing, the closing pages
// and the boiler run reset. The play state of the boiler is stood in for by
// a state that does nothing, so only these states act. The tests' own
// scripts note the events in the order they are raised. Pictures are saved
// of the flight, the landing and a closing page.
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/ICameraController.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderGlobals.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "states/BoilerState.h"
#include "states/EndBoilerToMenuState.h"
#include "states/EndGameBoilerState.h"
#include "states/GameState.h"
#include "states/InitBoilerState.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/StateNames.h"
#include "support/GameDriver.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr int kFrameMs = 20;
constexpr int kSecond = 1000 / kFrameMs;

const D3DXVECTOR3 kFlightStart(-21.2f, -57.6f, -7.0f);

// Stands in for the boiler's play state: entered and left, nothing more.
class StandInBoilerState : public GameState {
public:
    void Update(float) override {}
    void Enter() override { ++entered; }
    const std::string& GetName() override { return boilerStateName; }
    int entered = 0;
};

StandInBoilerState standIn;

// Every draw of the mesh counted; one subset of two triangles.
class CountingMesh : public IMesh {
public:
    CountingMesh() : IMesh(2, 4) { subsets.push_back(new MeshSubset{0, 2}); }
    void Draw(int, int) override { ++draws; }
    HRESULT CreateBuffers() override { return 0; }
    void FreeArrays() override {}
    void* Vertices() override { return nullptr; }
    unsigned short* Indices() override { return nullptr; }
    void ComputeBoundingSphere() override {}
    int draws = 0;
};

// A note of the event appended to the Lua global `events`.
std::string Noting(const std::string& note) { return "events = (events or '') .. '" + note + ";'\n"; }

class BoilerFlight : public testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<GameDriver>(kFrameMs);
        TestData& data = driver->data;
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>"));
        data.Write("script", "user_events/iuranus_boiler_transition.lua", Noting("transition"));
        data.Write("script", "user_events/iuranus_reset_enemies_in_screen.lua", Noting("reset_enemies"));
        data.Write("script", "user_events/boiler_restart_planet_to_menu.lua",
                   Noting("to_menu"));
        data.Write("script", "user_events/iuranus_restart_planet.lua", Noting("restart"));
        PrepareData(data);
        ASSERT_TRUE(driver->Start());
        SwapInStandIn();
    }
    void TearDown() override {
        harness::CaptureFrames(false);
        harness::ReleaseAllKeys();
        driver.reset();
    }

    virtual void PrepareData(TestData&) {}

    // The boiler's play state replaced by the stand-in, where it stands.
    void SwapInStandIn() {
        for (IGameState*& slot : stateTable) {
            if (slot && slot->GetName() == boilerStateName) slot = nullptr;
        }
        stateTable[12] = &standIn;
        standIn.entered = 0;
    }

    // Every file of the built "roa" folder into the test's own, before one
    // of them is replaced.
    static void CopyBuiltPaths(TestData& data) {
        for (const auto& entry : std::filesystem::directory_iterator(TestData::BuiltData() / "roa")) {
            data.CopyBuilt("roa", "roa", entry.path().filename().string());
        }
    }

    std::string Current() const { return currentState ? currentState->GetName() : ""; }
    void Frame() { ASSERT_TRUE(driver->Frame()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool RunUntil(const std::string& name, int limit, int* frames = nullptr) {
        int run = 0;
        while (run < limit && Current() != name) {
            if (!driver->Frame()) return false;
            ++run;
        }
        if (frames) *frames = run;
        return Current() == name;
    }
    // As a switch from a state's Update would do it, with that frame drawn
    // by the new state.
    void Enter(const std::string& name) {
        ChangeState(FindState(name));
        RenderFrame();
    }
    void Picture(const std::string& what) {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        harness::WritePng(harness::LastFrame(), TestData::FramePath("boiler-flight-" + name + "-" + what + ".png"));
    }
    std::string Events() {
        lua_State* L = LuaVM::Instance()->state;
        lua_getglobal(L, "events");
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }
    static std::string CameraControllerType() {
        ICameraController* controller = perspectiveCamera.GetController();
        return controller ? controller->TypeName() : "";
    }
    static D3DXVECTOR3 BoilerCentre() { return PlanetManager::Instance()->FindPlanet("boiler")->position; }
    static bool SamplePlaying(const char* name) {
        SoundManager* sound = SoundManager::Existing();
        return sound && sound->samples.count(name) && BassHarness_ActiveVoices(sound->samples[name]) > 0;
    }
    static bool AmbientIs(const char* name) {
        SoundManager* sound = SoundManager::Existing();
        return sound && sound->ambients.count(name) && sound->currentAmbient == &sound->ambients[name];
    }

    std::unique_ptr<GameDriver> driver;
};

TEST_F(BoilerFlight, AWinFliesThePlayerFromItsMarkAlongThePathUnderTheFollowCamera) {
    // The glide to the first planet, then its win.
    ASSERT_TRUE(RunUntil("menu_state", 1));
    Frames(kSecond);
    driver->Tap(VK_RETURN);
    ASSERT_TRUE(RunUntil("iuranus_state", 15 * kSecond));
    Frames(kSecond / 2);
    playerWinFlag = true;
    Frame();
    ASSERT_EQ(Current(), "end_iuranus_state");
    playerWinFlag = false;
    ASSERT_TRUE(RunUntil("iuranus_to_boiler_transition_state", 5 * kSecond));

    // The frame of the switch: Enter has run, no flight Update yet.
    Player* player = Player::Existing();
    EXPECT_EQ(Events(), "restart;transition;");
    EXPECT_LT(Distance(player->position, kFlightStart), 1e-4f);
    EXPECT_NE(dynamic_cast<PlayerKeyFramedROA*>(player->controller), nullptr);
    ASSERT_NE(player->pendingRelation, nullptr) << "the throw's end state leads to the flight's animation";
    EXPECT_EQ(player->pendingRelation->target->cycle, "transition");
    EXPECT_EQ(CameraControllerType(), followPlayerCameraControllerTypeName);
    EXPECT_LT(Distance(perspectiveCamera.eye, D3DXVECTOR3(-97.3f, -87.7f, 63.9f)), 1e-3f);
    EXPECT_EQ(perspectiveCamera.up, D3DXVECTOR3(0, 1, 0));

    harness::CaptureFrames(true);
    Frames(kSecond);
    EXPECT_GT(Distance(player->position, kFlightStart), 1.0f) << "on its way";
    Picture("flight");
    harness::CaptureFrames(false);
    int frames = 0;
    ASSERT_TRUE(RunUntil("init_boiler_state", 5 * kSecond, &frames));
    const float flight = static_cast<float>(kSecond + frames) * kFrameMs / 1000;
    EXPECT_NEAR(flight, iuranusToBoilerTransitionState.transitionAnimation->duration, 2.0f * kFrameMs / 1000);

    // Thrown in towards the boiler, passing the camera as it closes in.
    harness::CaptureFrames(true);
    Frames(72);
    ASSERT_EQ(Current(), "init_boiler_state");
    Picture("landing");
    harness::CaptureFrames(false);
}

// The scripts of the two leaving events leave a timer, an enemy and music
// behind: the clearing comes after them, so nothing of them is left.
class BoilerFlightLeaving : public BoilerFlight {
    void PrepareData(TestData& data) override {
        data.Write("script", "user_events/iuranus_to_boiler.lua",
                   Noting("to_boiler") + "create_timer('from_script', 30)\nplay_ambient('iuranus_background')\n");
        data.Write("script", "user_events/iuranus_reset_enemies_in_screen.lua",
                   Noting("reset_enemies") + "create_initial_enemies()\n");
    }
};

TEST_F(BoilerFlightLeaving, EventsFirstThenTimersMusicEnemiesContactsAndParticlesAreCleared) {
    Enter(iuranusToBoilerTransitionStateName);
    ASSERT_EQ(Current(), "iuranus_to_boiler_transition_state");
    Frames(3);
    Player* player = Player::Existing();
    TimerManager::Instance()->AddTimer("left_over", 50);
    ParticlesManager::Instance()->AddEmitter("playerHit", player, true, false);
    ASSERT_FALSE(ParticlesManager::Instance()->Emitters().empty());
    IuranusCollisionManager* collisions = IuranusCollisionManager::Instance();
    collisions->playerContacts.push_back({nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    collisions->pairContacts.push_back({nullptr, nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)});
    ASSERT_TRUE(RunUntil("init_boiler_state", 6 * kSecond));

    EXPECT_EQ(Events(), "transition;to_boiler;reset_enemies;");
    EXPECT_TRUE(TimerManager::Instance()->timers.empty());
    EXPECT_EQ(SoundManager::Existing()->currentAmbient, nullptr);
    EXPECT_EQ(IuranusEnemyManager::Instance()->size(), 0u);
    EXPECT_TRUE(collisions->playerContacts.empty());
    EXPECT_TRUE(collisions->pairContacts.empty());
    EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
}

TEST_F(BoilerFlightLeaving, TheEnemiesTheScriptMadeWereThereUntilTheClear) {
    // The same script run on its own shows that it does spawn.
    LogicManager::Instance()->FireUserEvent("iuranus_reset_enemies_in_screen");
    EXPECT_GT(IuranusEnemyManager::Instance()->size(), 0u);
}

TEST_F(BoilerFlight, TheTrailFacesTheCameraAboveThePlayerAndItsPulseAndSpinCarryOverToTheNextFlight) {
    Enter(iuranusToBoilerTransitionStateName);
    Frames(10);
    IuranusToBoilerTransitionState& flight = iuranusToBoilerTransitionState;
    EXPECT_NEAR(flight.trailScalePhase, 85 * 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(flight.trailSpinAngle, 88 * 10 * 0.02f, 1e-3f);
    Player* player = Player::Existing();
    EXPECT_LT(Distance(flight.trail.position, player->position + D3DXVECTOR3(0, 0.8f, 0)), 1e-4f);
    D3DXVECTOR3 toEye = perspectiveCamera.eye - flight.trail.position;
    D3DXVec3Normalize(&toEye, &toEye);
    D3DXVECTOR3 facing = flight.trail.front;
    const float scale = Length(facing);
    EXPECT_NEAR(scale, std::sin(flight.trailScalePhase) + 4, 1e-3f);
    D3DXVec3Normalize(&facing, &facing);
    EXPECT_GT(D3DXVec3Dot(&facing, &toEye), 0.9999f) << "the quad's normal points at the eye";
    EXPECT_NEAR(D3DXVec3Dot(&flight.trail.right, &flight.trail.front), 0, 1e-3f);

    // Out to the landing and in again: nothing starts from zero.
    ASSERT_TRUE(RunUntil("init_boiler_state", 6 * kSecond));
    const float phase = flight.trailScalePhase;
    const float spin = flight.trailSpinAngle;
    EXPECT_GT(phase, 85 * 3.5f);
    Enter(iuranusToBoilerTransitionStateName);
    EXPECT_EQ(flight.trailScalePhase, phase);
    EXPECT_EQ(flight.trailSpinAngle, spin);
    Frame();
    EXPECT_NEAR(flight.trailScalePhase, phase + 85 * 0.02f, 1e-3f);
    EXPECT_NEAR(flight.trailSpinAngle, spin + 88 * 0.02f, 1e-3f);
}

struct LavaCase {
    const char* name;
    const std::string* state;
};

class BoilerLavaDraw : public BoilerFlight, public testing::WithParamInterface<LavaCase> {
protected:
    void TearDown() override {
        boilerState.lavaDistortion.mesh = nullptr;
        DeleteMaterials(boilerState.lavaDistortion.materials);
        BoilerFlight::TearDown();
    }
};

// The lava distortion is drawn on the render-to-texture path only.
TEST_P(BoilerLavaDraw, OnlyOnTheRenderToTexturePath) {
    CountingMesh mesh;
    Object& lava = boilerState.lavaDistortion;
    lava.mesh = &mesh;
    DeleteMaterials(lava.materials);
    lava.AddMaterial("estela.dds", "shader.fx", "quad_tech");
    Enter(*GetParam().state);
    ASSERT_EQ(Current(), *GetParam().state);
    mesh.draws = 0;
    renderToTexture = false;
    RenderFrame();
    EXPECT_EQ(mesh.draws, 0);
    renderToTexture = true;
    RenderFrame();
    EXPECT_GT(mesh.draws, 0);
}

INSTANTIATE_TEST_SUITE_P(States, BoilerLavaDraw,
                         testing::Values(LavaCase{"Flight", &iuranusToBoilerTransitionStateName},
                                         LavaCase{"Landing", &initBoilerStateName}),
                         [](const testing::TestParamInfo<LavaCase>& info) { return info.param.name; });

// A missing flight path ends the flight in its first update.
class BoilerFlightWithoutPath : public BoilerFlight {
    void PrepareData(TestData& data) override {
        CopyBuiltPaths(data);
        data.Write("roa", "player_transition.xml", "");
    }
};

TEST_F(BoilerFlightWithoutPath, EndsAtOnce) {
    Enter(iuranusToBoilerTransitionStateName);
    ASSERT_EQ(Current(), "iuranus_to_boiler_transition_state");
    Frame();
    EXPECT_EQ(Current(), "init_boiler_state");
}

// ---- the landing

struct ThrowCase {
    const char* name;
    const char* path;  // null: the built one
    bool atOnce;       // lands in the first update
};

// A path of one sample that stays where it starts, 65 out.
const char* const kStillPath =
    "<RigidAnimation> <Name> still </Name> <NumSamples> 1 </NumSamples> <Duration> 0.2 </Duration>"
    " <Position> 0 0 0 </Position> <Orientation> 0 0 0 1 </Orientation> </RigidAnimation>";

class BoilerLanding : public BoilerFlight, public testing::WithParamInterface<ThrowCase> {
    void PrepareData(TestData& data) override {
        if (!GetParam().path) return;
        CopyBuiltPaths(data);
        data.Write("roa", "player_thrown_in.xml", GetParam().path);
    }
};

// Wherever the throw ends, the player lands exactly 30.2 from the centre
// along its own up, and the shake, the banner and the arrival sample start
// as the play state is entered, whatever samplesEnabled says.
TEST_P(BoilerLanding, SnapsToTheLandingSphereAlongItsUpAndStartsTheShakeBannerAndSample) {
    samplesEnabled = false;
    boilerState.hud.welcomeElapsed = 3;
    boilerState.hud.welcomeAlpha = 1;
    Enter(initBoilerStateName);
    ASSERT_EQ(Current(), "init_boiler_state");
    const D3DXVECTOR3 centre = BoilerCentre();
    Player* player = Player::Existing();
    EXPECT_EQ(PlanetManager::Instance()->currentPlanet, PlanetManager::Instance()->FindPlanet("boiler"));
    EXPECT_LT(Distance(player->position, centre + D3DXVECTOR3(0, 0, 65)), 1e-3f);
    EXPECT_LT(Distance(perspectiveCamera.eye, centre + D3DXVECTOR3(0, 0, 60)), 1e-3f);
    EXPECT_EQ(CameraControllerType(), dummyCameraControllerTypeName);
    EXPECT_FALSE(SamplePlaying("player_boiler_arrival"));

    int frames = 0;
    while (Current() == "init_boiler_state" && frames < 10 * kSecond) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Current(), "boiler_state");
    if (GetParam().atOnce) {
        EXPECT_EQ(frames, 1);
    }
    EXPECT_NEAR(Distance(player->position, centre), kBoilerLandingRadius, 1e-4f);
    D3DXVECTOR3 out = player->position - centre;
    D3DXVec3Normalize(&out, &out);
    D3DXVECTOR3 landedUp;
    D3DXVec3Normalize(&landedUp, &player->up);
    EXPECT_GT(D3DXVec3Dot(&out, &landedUp), 0.9999f);
    EXPECT_TRUE(landingShakeActive);
    EXPECT_EQ(landingShakeTime, 0);
    EXPECT_TRUE(cameraVibrationFlag);
    EXPECT_EQ(boilerState.hud.welcomeDuration, 4);
    EXPECT_EQ(boilerState.hud.welcomeElapsed, 0);
    EXPECT_EQ(boilerState.hud.welcomeAlpha, 0);
    EXPECT_TRUE(SamplePlaying("player_boiler_arrival"));
    EXPECT_EQ(standIn.entered, 1);
}

INSTANTIATE_TEST_SUITE_P(Throws, BoilerLanding,
                         testing::Values(ThrowCase{"Built", nullptr, false}, ThrowCase{"EndsFarOut", kStillPath, false},
                                         ThrowCase{"Missing", "", true}),
                         [](const testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

TEST_F(BoilerFlight, ALongFrameMovesTheThrowAndTheCameraBySixtiethOfASecond) {
    Enter(initBoilerStateName);
    auto* thrown = dynamic_cast<PlayerKeyFramedROA*>(Player::Existing()->controller);
    ASSERT_NE(thrown, nullptr);
    ASSERT_EQ(thrown->animation.time, 0);
    const D3DXVECTOR3 eye = perspectiveCamera.eye;
    const D3DXVECTOR3 forward = perspectiveCamera.forward;
    initBoilerState.Update(0.5f);
    ASSERT_EQ(Current(), "init_boiler_state");
    EXPECT_NEAR(thrown->animation.time, 1.0f / 60, 1e-6f);
    EXPECT_NEAR(Distance(perspectiveCamera.eye, eye + forward * (5.0f / 60)), 0, 1e-3f);
    initBoilerState.Update(0.05f);
    EXPECT_NEAR(thrown->animation.time, 1.0f / 60 + 0.05f, 1e-5f) << "a frame of 0.05 s counts in full";
}

// ---- the closing pages and the way back

TEST_F(BoilerFlight, TheClosingPagesRunTheirTimelineWithTheMusicAndLeaveOnAcceptAfterTheVeil) {
    perspectiveCamera.MoveTo(D3DXVECTOR3(0, -50, 200), BoilerCentre());
    Enter(endGameBoilerStateName);
    EXPECT_EQ(CameraControllerType(), dummyCameraControllerTypeName);
    EXPECT_TRUE(AmbientIs("to_be_continued"));
    EndGameBoilerState& pages = endGameBoilerState;
    EXPECT_TRUE(pages.fadingIn);
    EXPECT_EQ(pages.timeline.endTime, 27.1f);
    ASSERT_EQ(pages.timeline.pages.size(), 5u);
    EXPECT_EQ(pages.timeline.textureNames.front(), "to_be_continued.dds");
    EXPECT_EQ(pages.timeline.boundaries, (std::vector<float>{4, 11, 16, 21, 26}));

    harness::SetKey(VK_RETURN, true);  // ignored while the veil rises
    Frames(kSecond / 2 + 2);
    harness::SetKey(VK_RETURN, false);
    EXPECT_FALSE(pages.fadingIn);
    EXPECT_FALSE(pages.leaving);
    harness::CaptureFrames(true);
    Frames(kSecond * 2);
    Picture("closing-page");
    harness::CaptureFrames(false);
    EXPECT_GT(pages.timeline.pageAlpha[0], 0.99f);
    Frames(kSecond * 3);
    EXPECT_GT(pages.timeline.pageAlpha[1], 0) << "the second page fades in after 4 s";

    driver->Tap(VK_RETURN);
    EXPECT_TRUE(pages.leaving);
    EXPECT_EQ(Current(), "end_game_boiler_state") << "the veil falls first";
    ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", kSecond / 2 + 2));
}

TEST_F(BoilerFlight, TheClosingPagesLeaveByThemselvesAfterTheirEnd) {
    Enter(endGameBoilerStateName);
    int frames = 0;
    ASSERT_TRUE(RunUntil("end_boiler_to_menu_state", 30 * kSecond, &frames));
    // The veil's rise, 27.1 s of pages, the veil's fall.
    EXPECT_NEAR(static_cast<float>(frames) * kFrameMs / 1000, 0.5f + 27.1f + 0.5f, 0.1f);
}

// After the flight back the boiler is as it was loaded: levers, canons,
// door and bosses; no particle, timer or contact is left; the continues are
// all back; the event for the scripts comes last, after the timers went.
class BoilerBackToMenu : public BoilerFlight {
    void PrepareData(TestData& data) override {
        data.Write("script", "user_events/boiler_restart_planet_to_menu.lua",
                   Noting("to_menu") + "create_timer('after_reset', 30)\n");
    }
};

TEST_F(BoilerBackToMenu, ResetsTheBoilerRunAndRaisesItsEventLast) {
    Enter(initBoilerStateName);
    ASSERT_TRUE(RunUntil("boiler_state", 10 * kSecond));
    // What a boiler run leaves behind.
    LeversManager* levers = LeversManager::Instance();
    CanonsManager* canons = CanonsManager::Instance();
    ASSERT_FALSE(levers->empty());
    ASSERT_FALSE(canons->empty());
    LeverObject& lever = *levers->begin()->second;
    CanonObject& canon = *canons->begin()->second;
    const D3DXMATRIX leverStart = lever.world;
    lever.activated = true;
    lever.SetPosition(lever.position + D3DXVECTOR3(1, 1, 1));
    canon.activated = canon.shot = true;
    BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Instance();
    objects->PlayNextDoorAnimation();
    ASSERT_EQ(objects->doorStep, 1);
    BoilerEnemyManager* bosses = BoilerEnemyManager::Instance();
    ASSERT_FALSE(bosses->empty());
    const std::string boss = bosses->begin()->first;
    bosses->StartBossSequence(boss);
    ASSERT_NE(bosses->FindBehaviour(boss), nullptr);
    ASSERT_NE(bosses->FindBehaviour(boss)->GetState(), 0);
    ParticlesManager::Instance()->AddEmitter("playerHit", Player::Existing(), true, false);
    TimerManager::Instance()->AddTimer("boiler_planet_timeout", 300);
    BoilerCollisionManager::Instance()->hitByFireball = true;
    continuesLeft = 1;
    cameraVibrationFlag = true;

    Enter(endBoilerToMenuStateName);
    EXPECT_FALSE(samplesEnabled);
    EXPECT_TRUE(TimerManager::Instance()->timers.empty());
    EXPECT_EQ(CameraControllerType(), targetPointTypeName);
    harness::CaptureFrames(true);
    ASSERT_TRUE(RunUntil("menu_state", 20 * kSecond));
    harness::CaptureFrames(false);

    EXPECT_FALSE(cameraVibrationFlag);
    EXPECT_EQ(continuesLeft, maxContinues);
    EXPECT_FALSE(lever.activated);
    EXPECT_LT(Distance(lever.position, D3DXVECTOR3(leverStart._41, leverStart._42, leverStart._43)), 1e-4f);
    EXPECT_FALSE(canon.activated);
    EXPECT_FALSE(canon.shot);
    EXPECT_EQ(objects->doorStep, 0);
    EXPECT_EQ(bosses->FindBehaviour(boss)->GetState(), 0);
    EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
    EXPECT_FALSE(BoilerCollisionManager::Instance()->hitByFireball);
    ASSERT_EQ(TimerManager::Instance()->timers.size(), 1u) << "the event's own timer outlives the clear";
    EXPECT_EQ(TimerManager::Instance()->timers.front()->name, "after_reset");
    EXPECT_EQ(Events(), "to_menu;");
}

}  // namespace

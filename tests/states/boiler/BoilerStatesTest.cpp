// The second planet's play, pause, game-over and end states on the real
// data, the game started and then set on the boiler: the burn below 23,
// the switches and the flags they clear, the landing shake, the flicker,
// the atmosphere switch, the lava shimmer's guards, Continue's full restart
// and the pause that keeps the run; frames saved for a person to look at.
#include "planets/logic/LogicTestKit.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/input/IOStatus.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/script/LuaVM.h"
#include "platform/d3d9/D3D9.h"
#include "platform/harness/Harness.h"
#include "states/BoilerSceneLists.h"
#include "states/BoilerState.h"
#include "states/CameraAndPlayer.h"
#include "states/EndBoilerState.h"
#include "states/LostBoilerState.h"
#include "states/PauseBoilerState.h"
#include "states/StateNames.h"
#include "support/FrameRecorders.h"
#include "support/GameDriver.h"
#include "support/RecordingState.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using logictest::Notes;

// Scripts that only note that their event came.
const char* const kNotedEvents[] = {"boiler_init", "on_player_fired", "boiler_restart_planet"};

// Each test gets a fresh GameDriver from the member initializer below. The noted events are
// cleared before and after every test. Notes() is a list shared by all tests, so one test's events
// cannot show up in the next test's counts.
class BoilerStates : public testing::Test {
protected:
    // Clearing here and again in TearDown keeps Count() limited to what the current test raised.
    void SetUp() override { Notes().clear(); }
    void TearDown() override { Notes().clear(); }

    // The game started on the real data with noting scripts, the player
    // standing over the boiler, the play state entered.
    bool EnterBoiler() {
        // Each noted event's script becomes a single line, for example
        // user_events/on_player_fired.lua holds note("on_player_fired"). They are written into the
        // data before the driver starts.
        for (const char* event : kNotedEvents) {
            driver->data.Write("script", std::string("user_events/") + event + ".lua",
                               std::string("note(\"") + event + "\")\n");
        }
        if (!driver->Start()) return false;
        // Registered only after Start succeeds, on the VM's own state, so the scripts' note calls
        // reach logictest::Note. A failed start returns false before this.
        lua_register(LuaVM::Instance()->state, "note", logictest::Note);
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
        boiler = PlanetManager::Instance()->currentPlanet;
        if (!boiler) return false;
        player = Player::Instance();
        // 30.2 along z from the centre is above the 23 below which the burn is raised, and short
        // of the 26 the burn cases call on the ground. So entering does not burn the player.
        player->SetPosition(boiler->position + D3DXVECTOR3(0, 0, 30.2f));
        ChangeState(&boilerState);
        // Entering the state raises boiler_init. Clearing here means every test that uses
        // EnterBoiler starts counting from zero.
        Notes().clear();
        return currentState == &boilerState;
    }

    // Frames of the main loop until the condition holds; false after `limit`.
    bool RunUntil(const std::function<bool()>& done, int limit = 200) {
        // The condition is checked before each frame, so one already true costs no frame. With the
        // default limit of 200 there are at most 200 frames and 201 checks. A failed frame ends
        // the wait with false at once.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!driver->Frame()) return false;
        }
        return done();
    }
    // Through a two-choice screen: its fade-in, an accept, its fade-out.
    bool AcceptOn(IGameState* screen) {
        // The screen is cast to MenuLikeState, so only such screens may be passed. Return is
        // tapped only once it is current and its fade-in has ended.
        if (!RunUntil([&] { return currentState == screen && !static_cast<MenuLikeState*>(screen)->fadingIn; }))
            return false;
        if (!driver->Tap(VK_RETURN)) return false;
        // Done when the loop has moved to any other state, whichever one the choice leads to.
        return RunUntil([&] { return currentState != screen; });
    }
    // Adds one for each note equal to the given name, the comparison's bool counting as 0 or 1.
    int Count(const std::string& note) const {
        int n = 0;
        for (const std::string& each : Notes()) n += each == note;
        return n;
    }
    void SavePicture(const std::string& name) {
        // Capture is switched on for exactly one frame, so LastFrame() is the picture of that
        // frame. A failed frame returns from this helper only, leaving the test running.
        harness::CaptureFrames(true);
        ASSERT_TRUE(driver->Frame());
        harness::CaptureFrames(false);
        EXPECT_TRUE(harness::WritePng(harness::LastFrame(), TestData::FramePath(name)));
    }

    std::unique_ptr<GameDriver> driver = std::make_unique<GameDriver>();
    Planet* boiler = nullptr;
    Player* player = nullptr;
};

// One burn case. distance is how far along z from the boiler's centre the player is put. fallen is
// copied into fallenConditionFlag. firedPerFrame is how many on_player_fired notes each Update
// should raise.
struct BurnCase {
    const char* name;
    float distance;
    bool fallen;
    int firedPerFrame;
};

class BoilerBurn : public BoilerStates, public testing::WithParamInterface<BurnCase> {};

// Three Updates at 1/60 s each, with the expected count being three times firedPerFrame. For
// example, 22.9 gives 3 notes. Exactly 23.0 gives 0, since only a distance strictly below 23
// burns.
TEST_P(BoilerBurn, BelowTwentyThreeFromTheCentreTheBurnIsRaisedEveryFrameUnlessFallen) {
    ASSERT_TRUE(EnterBoiler());
    fallenConditionFlag = GetParam().fallen;
    for (int frame = 0; frame < 3; ++frame) {
        // The position is set again before every Update, so whatever the previous Update did to
        // the player, each frame is judged at the case's distance.
        player->SetPosition(boiler->position + D3DXVECTOR3(0, 0, GetParam().distance));
        boilerState.Update(1.0f / 60);
    }
    EXPECT_EQ(Count("on_player_fired"), 3 * GetParam().firedPerFrame);
}

// The name generator uses each case's name field, so the cases appear as
// Distances/BoilerBurn.Within/... and so on.
INSTANTIATE_TEST_SUITE_P(Distances, BoilerBurn,
                         testing::Values(BurnCase{"Within", 22.9f, false, 1}, BurnCase{"AtTheCentre", 0, false, 1},
                                         BurnCase{"ExactlyTwentyThree", 23.0f, false, 0},
                                         BurnCase{"OnTheGround", 26.0f, false, 0},
                                         BurnCase{"WithinButFallen", 22.9f, true, 0}),
                         [](const testing::TestParamInfo<BurnCase>& info) { return info.param.name; });

// The player's controller (which reads the walk and jump input) and its
// animation, each left out by its flags; only the start action pauses, with
// the player's control out too.
TEST_F(BoilerStates, ThePlayerRunsUnlessItsControlIsOutAndOnlyStartPauses) {
    // For each case, ran lists which of the player's controller and animation ran during one
    // Update, in order, and to is the state's name afterwards. Start pauses in every case where it
    // is set, even when the player's control is out.
    const std::vector<std::string> both = {"player", "player animation"};
    const struct {
        const char* name;
        bool controlOut, controlOutButAnimation, animation, start, select;
        std::vector<std::string> ran;  // of the player's controller and animation
        const char* to;
    } cases[] = {
        {"free", false, false, true, false, false, both, "boiler_state"},
        {"control out", true, false, true, false, false, {}, "boiler_state"},
        {"control out but animation", false, true, true, false, false, {"player animation"}, "boiler_state"},
        {"no animation", false, false, false, false, false, {"player"}, "boiler_state"},
        {"start", false, false, true, true, false, both, "pause_boiler_state"},
        {"select does not pause", false, false, true, false, true, both, "boiler_state"},
        {"start with control out", true, false, true, true, false, {}, "pause_boiler_state"},
        {"start with control out but animation", false, true, true, true, false, {"player animation"},
         "pause_boiler_state"},
    };
    ASSERT_TRUE(EnterBoiler());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with start leaves the pause state current. Clearing restartOnEnter before going
        // back means the next case resumes the same run instead of restarting it.
        if (currentState != &boilerState) {
            boilerState.restartOnEnter = false;  // resumed
            ChangeState(&boilerState);
        }
        std::vector<std::string> ran;
        // Both recorders append to the local ran, which is why they are taken off again at the end
        // of each pass.
        player->SetController(new PlayerRecorder(ran));
        player->SetAnimationController(new AnimationRecorder(ran, "player"));
        playerControlOutFlag = c.controlOut;
        playerControlOutButAnimFlag = c.controlOutButAnimation;
        animationEnabled = c.animation;
        // Input is written straight into ioStatus and Update is called directly, with no driver
        // frame, so no real key state can overwrite it.
        ioStatus.start.pressed = c.start;
        ioStatus.select_option.pressed = c.select;
        boilerState.Update(1.0f / 60);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(currentState->GetName(), c.to);
        player->SetController(nullptr);  // before `ran` goes
        player->SetAnimationController(nullptr);
    }
}

TEST_F(BoilerStates, EnteringAFreshRunSetsTheFollowCameraASphereControllerWhoseUpArrowWalksUpTheViewAndRaisesTheInit) {
    driver->data.Write("script", "user_events/boiler_init.lua", "note(\"boiler_init\")\n");
    ASSERT_TRUE(driver->Start());
    lua_register(LuaVM::Instance()->state, "note", logictest::Note);
    PlanetManager::Instance()->SetCurrentPlanet("boiler");
    Planet* b = PlanetManager::Instance()->currentPlanet;
    ASSERT_NE(b, nullptr);
    Player::Instance()->SetPosition(b->position + D3DXVECTOR3(0, 30.2f, 0));
    // Both flags are set before the entry to show that a fresh entry clears them.
    fallenConditionFlag = playerFlickerFlag = true;
    Notes().clear();
    ChangeState(&boilerState);
    EXPECT_EQ(Notes(), std::vector<std::string>{"boiler_init"});
    EXPECT_FALSE(fallenConditionFlag);
    EXPECT_FALSE(playerFlickerFlag);
    // dynamic_cast turns a controller of another type into null, which fails the assertion instead
    // of reading a wrong object.
    auto* follow = dynamic_cast<SSPlayerCameraController*>(currentCamera->GetController());
    ASSERT_NE(follow, nullptr);
    EXPECT_FLOAT_EQ(follow->distance, boilerPlayCamera.distance);
    EXPECT_FLOAT_EQ(follow->eyeRate, boilerPlayCamera.eyeRate);
    EXPECT_FLOAT_EQ(follow->targetRate, boilerPlayCamera.targetRate);
    auto* sphere = dynamic_cast<SpherePlayerController*>(Player::Instance()->controller);
    ASSERT_NE(sphere, nullptr);
    // The up arrow (a heading of pi/2) walks along the camera's up.
    const Player& player = *Player::Instance();
    D3DXMATRIX turn;
    // Turning front about up by pi/2 minus the heading gives the way the up arrow walks. With a
    // heading of exactly pi/2 the turn is none and the up arrow walks along front itself.
    D3DXMatrixRotationAxis(&turn, &player.up, 1.5707964f - sphere->heading);
    // The camera's up loses its part along the player's up, leaving its direction on the ground
    // plane. A dot above 0.999 after normalising means the two lie within about 2.6 degrees of
    // each other.
    D3DXVECTOR3 upArrow, cameraUp = currentCamera->up - player.up * D3DXVec3Dot(&currentCamera->up, &player.up);
    D3DXVec3TransformNormal(&upArrow, &player.front, &turn);
    D3DXVec3Normalize(&cameraUp, &cameraUp);
    EXPECT_GT(D3DXVec3Dot(&upArrow, &cameraUp), 0.999f);
    EXPECT_TRUE(sphere->airborneFirstFrame);
    // Standing on top of the planet: latitude a quarter turn.
    EXPECT_NEAR(Player::Instance()->latitude, std::numbers::pi_v<float> / 2, 1e-3f);
}

// The first entry draws one frame that is not presented; a restart draws
// nothing more until the effects are loaded again.
TEST_F(BoilerStates, TheFirstEntryAfterALoadOfTheEffectsDrawsOneUnshownFrame) {
    // Started without EnterBoiler, so the real scripts run and nothing is noted.
    ASSERT_TRUE(driver->Start());
    PlanetManager::Instance()->SetCurrentPlanet("boiler");
    Planet* b = PlanetManager::Instance()->currentPlanet;
    ASSERT_NE(b, nullptr);
    Player::Instance()->SetPosition(b->position + D3DXVECTOR3(0, 0, 30.2f));
    // The presented count is taken before the three entries and compared at the end: the draws
    // they make never reach the screen.
    const int presented = harness::PresentedFrames();
    unsigned long long draws = d3d9Counters.draws;
    ChangeState(&boilerState);
    EXPECT_GT(d3d9Counters.draws, draws);
    draws = d3d9Counters.draws;
    // A second entry with the effects unchanged draws nothing. ReloadEffects makes the following
    // entry draw its one frame again.
    ChangeState(&boilerState);
    EXPECT_EQ(d3d9Counters.draws, draws);
    boilerState.ReloadEffects();
    ChangeState(&boilerState);
    EXPECT_GT(d3d9Counters.draws, draws);
    EXPECT_EQ(harness::PresentedFrames(), presented);
    EXPECT_FALSE(DrawingUnshownFrame());
}

TEST_F(BoilerStates, TheHudShowsThePlanetLogicsBurnsFromLoadOnAndEveryFrame) {
    // Written before the start so the planet logic is built with fired_retries 4, one zone, first
    // zone 1.
    driver->data.Write("xml", "boiler/boiler_logic_parameters.xml",
                       "<boiler_logic><logic fired_retries=\"4\" num_zones=\"1\" first_zone_id=\"1\"/></boiler_logic>");
    ASSERT_TRUE(EnterBoiler());
    BoilerPlanetLogic* rules = BoilerPlanetLogic::Existing();
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(rules->firedRetries, 4);
    EXPECT_EQ(boilerState.hud.firedRetries, rules->firedRetries) << "taken before the HUD loads";
    EXPECT_EQ(boilerState.hud.Remaining(), rules->firedRetries);
    // firedCount is set directly. One Update copies it into the HUD, so Remaining drops from 4 to
    // 3.
    rules->firedCount = 1;
    boilerState.Update(1.0f / 60);
    EXPECT_EQ(boilerState.hud.firedCount, 1);
    EXPECT_EQ(boilerState.hud.Remaining(), rules->firedRetries - 1);
}

TEST_F(BoilerStates, AWinAndALossInOneFrameEndThePlanetAndKeepTheLoss) {
    ASSERT_TRUE(EnterBoiler());
    // With both flags up in one Update, the end state is taken and the lose flag is left set, not
    // cleared.
    playerWinFlag = playerLoseFlag = true;
    boilerState.Update(1.0f / 60);
    EXPECT_EQ(currentState, &endBoilerState);
    EXPECT_TRUE(playerLoseFlag);
}

TEST_F(BoilerStates, ALossGoesToTheGameOverScreenWithTheLossAndControlFlagsCleared) {
    ASSERT_TRUE(EnterBoiler());
    // A loss clears both flags on the way out. The game-over screen begins fading in with choice
    // true, and choice true is the one that Continue accepts in the tests below.
    playerLoseFlag = playerControlOutFlag = true;
    boilerState.Update(1.0f / 60);
    EXPECT_EQ(currentState, &lostBoilerState);
    EXPECT_FALSE(playerLoseFlag);
    EXPECT_FALSE(playerControlOutFlag);
    EXPECT_TRUE(lostBoilerState.fadingIn);
    EXPECT_TRUE(lostBoilerState.choice);
}

TEST_F(BoilerStates, TheLandingShakeEndsInTheFirstFrameMoreThanThreeTenthsAfterTheLanding) {
    ASSERT_TRUE(EnterBoiler());
    landingShakeActive = true;
    landingShakeTime = 0;
    cameraVibrationFlag = true;
    // 0.15 plus 0.15 is 0.3, which is not past the limit, so the shake and the vibration stay. The
    // 0.01 step makes 0.31, and both end in that frame.
    boilerState.Update(0.15f);
    boilerState.Update(0.15f);
    EXPECT_TRUE(landingShakeActive) << "exactly 0.3 s is not past it";
    EXPECT_TRUE(cameraVibrationFlag);
    boilerState.Update(0.01f);
    EXPECT_FALSE(landingShakeActive);
    EXPECT_FALSE(cameraVibrationFlag);
    // A shake a script starts later is not the landing's and stays.
    cameraVibrationFlag = true;
    boilerState.Update(0.5f);
    EXPECT_TRUE(cameraVibrationFlag);
}

TEST_F(BoilerStates, AFlickeringPlayerIsDrawnOnlyWhileTheSineIsPositive) {
    ASSERT_TRUE(EnterBoiler());
    // Counts the draws of one opaque pass. A hidden player shows up as fewer draws than a shown
    // one.
    auto opaqueDraws = [] {
        const unsigned long long before = d3d9Counters.draws;
        boilerState.RenderOpaque();
        return d3d9Counters.draws - before;
    };
    playerFlickerFlag = true;
    boilerState.flickerPhase = 0;
    // A quarter period: the sine at its top.
    boilerState.Update(std::numbers::pi_v<float> / 40);
    EXPECT_NEAR(boilerState.flickerPhase, std::numbers::pi_v<float> / 2, 1e-5f);
    EXPECT_NEAR(boilerState.flickerSine, 1, 1e-5f);
    const unsigned long long shown = opaqueDraws();
    // A sine of 0 or below hides the player, while 0.01 already shows it. So only a strictly
    // positive sine draws.
    for (float sine : {0.0f, -0.5f}) {
        boilerState.flickerSine = sine;
        EXPECT_LT(opaqueDraws(), shown) << "sine " << sine;
    }
    boilerState.flickerSine = 0.01f;
    EXPECT_EQ(opaqueDraws(), shown);
    // Without the flag the sine does not matter.
    playerFlickerFlag = false;
    boilerState.flickerSine = -0.5f;
    EXPECT_EQ(opaqueDraws(), shown);
    // And it stops moving; a new flicker goes on from the old phase.
    const float phase = boilerState.flickerPhase;
    boilerState.Update(0.1f);
    EXPECT_EQ(boilerState.flickerPhase, phase);
    playerFlickerFlag = true;
    boilerState.Update(0.1f);
    EXPECT_NEAR(boilerState.flickerPhase, phase + 2, 1e-5f);
}

TEST_F(BoilerStates, ScriptsSwitchTheAtmospheresOffInThePlayStateOnly) {
    ASSERT_TRUE(EnterBoiler());
    // A still view of the whole planet, its view planes taken.
    currentCamera->UseDummyController();
    currentCamera->SetLookAt(boiler->position + D3DXVECTOR3(0, 0, 65), boiler->position);
    // The view and then the atmosphere and particle lists are updated before any pass is counted,
    // so every state draws from the same lists.
    UpdateCameraAndView(0);
    BoilerSceneLists::UpdateAtmospheresAndParticles(0, false);
    auto transparentDraws = [](IGameState& state) {
        const unsigned long long before = d3d9Counters.draws;
        state.RenderTransparent();
        return d3d9Counters.draws - before;
    };
    const unsigned long long withAtmospheres = transparentDraws(boilerState);
    const unsigned long long pauseWith = transparentDraws(pauseBoilerState);
    // Only the play state reads the switch. The pause and game-over states draw as many
    // transparent draws as the pause state did before it.
    boilerState.atmospheresEnabled = false;
    EXPECT_LT(transparentDraws(boilerState), withAtmospheres);
    EXPECT_EQ(transparentDraws(pauseBoilerState), pauseWith);
    EXPECT_EQ(transparentDraws(lostBoilerState), pauseWith);
}

// The shimmer's draws in a transparent pass drawn into the target.
unsigned long long LavaDraws() {
    // The shimmer is drawn between BeginScene and EndScene on the render target's surface, which
    // is the only place it draws at all.
    const unsigned long long before = d3d9Counters.draws;
    renderTarget.renderToSurface->BeginScene(renderTarget.renderSurface, nullptr);
    BoilerSceneLists::RenderLavaDistortion();
    renderTarget.renderToSurface->EndScene(0);
    return d3d9Counters.draws - before;
}

TEST_F(BoilerStates, TheLavaShimmerDrawsOnlyIntoAReadyTargetThroughAMaterialWithAnEffect) {
    ASSERT_TRUE(EnterBoiler());
    ASSERT_TRUE(renderTarget.ready);
    ASSERT_NE(renderTarget.copyTexture, nullptr);
    ASSERT_NE(boilerState.lavaDistortion.mesh, nullptr) << "lava_distorsion.mesh is generated";
    ASSERT_EQ(boilerState.lavaDistortion.materials.size(), 1u);
    Material& material = *boilerState.lavaDistortion.materials[0];
    // The material's first texture layer is the target's copy texture, so the shimmer samples the
    // picture drawn so far.
    EXPECT_EQ(material.textureLayers[0]->texture, renderTarget.copyTexture) << "it samples the copy";
    EXPECT_GT(LavaDraws(), 0u);
    DWORD writeMask = 0;
    // After the draw, all four colour channels are writable again; 0xF sets the red, green, blue
    // and alpha bits.
    direct3DDevice->GetRenderState(D3DRS_COLORWRITEENABLE, &writeMask);
    EXPECT_EQ(writeMask, 0xFu) << "the picture's alpha is kept only during the draw";

    // Outside the target there is nothing to copy from.
    const unsigned long long before = d3d9Counters.draws;
    BoilerSceneLists::RenderLavaDistortion();
    EXPECT_EQ(d3d9Counters.draws, before);

    // Each guard is taken away alone and put back at once, so every zero below is owed to that one
    // guard.
    renderToTexture = false;
    EXPECT_EQ(LavaDraws(), 0u);
    renderToTexture = true;

    ID3DXEffect* effect = material.effect;
    material.effect = nullptr;
    EXPECT_EQ(LavaDraws(), 0u);
    material.effect = effect;

    renderTarget.ready = false;
    EXPECT_EQ(LavaDraws(), 0u);
    renderTarget.ready = true;
}

// Levers, canons, the door and the bosses as a run leaves them.
void DisturbMachinery() {
    // Only bosses whose controller is a BoilerBehaviour are changed; any other is skipped by the
    // dynamic_cast.
    LeversManager::Instance()->ForEachObject([](LeverObject& lever) { lever.activated = true; });
    CanonsManager::Instance()->ForEachObject([](CanonObject& canon) { canon.activated = canon.shot = true; });
    BoilerAnimatedObjectManager::Instance()->doorStep = 2;
    BoilerEnemyManager::Instance()->ForEachObject([](IntelligentObject& boss) {
        if (auto* behaviour = dynamic_cast<BoilerBehaviour*>(boss.aiController)) behaviour->state = 2;
    });
}

// Counts one for each thrown lever, each activated or shot canon flag, a door step other than 0,
// and each BoilerBehaviour boss not in state 0. A restart that resets everything brings it to 0.
int DisturbedParts() {
    int disturbed = 0;
    LeversManager::Instance()->ForEachObject([&](LeverObject& lever) { disturbed += lever.activated; });
    CanonsManager::Instance()->ForEachObject([&](CanonObject& canon) { disturbed += canon.activated + canon.shot; });
    disturbed += BoilerAnimatedObjectManager::Instance()->doorStep != 0;
    BoilerEnemyManager::Instance()->ForEachObject([&](IntelligentObject& boss) {
        if (auto* behaviour = dynamic_cast<BoilerBehaviour*>(boss.aiController)) disturbed += behaviour->state != 0;
    });
    return disturbed;
}

TEST_F(BoilerStates, ContinueRestartsTheBoilerRunAboveThePlanetAndSpendsAContinue) {
    ASSERT_TRUE(EnterBoiler());
    DisturbMachinery();
    // If the data had none of these parts, the count would already be 0 and the restart check
    // below would prove nothing.
    ASSERT_GT(DisturbedParts(), 0);
    cameraVibrationFlag = true;
    playerLoseFlag = true;
    // One frame turns the lose flag into the game-over screen.
    ASSERT_TRUE(driver->Frame());
    ASSERT_EQ(currentState, &lostBoilerState);
    // A lose script's still camera: left alone under the veil.
    currentCamera->UseDummyController();
    // choice starts true, so the accept takes Continue.
    ASSERT_TRUE(AcceptOn(&lostBoilerState));

    ASSERT_EQ(currentState, &boilerState);
    EXPECT_FALSE(cameraVibrationFlag) << "stopped once the choice was made";
    // Continue spends exactly one continue and raises boiler_restart_planet once, never
    // boiler_init.
    EXPECT_EQ(continuesLeft, maxContinues - 1);
    EXPECT_EQ(Count("boiler_restart_planet"), 1);
    EXPECT_EQ(Count("boiler_init"), 0);
    EXPECT_EQ(DisturbedParts(), 0);
    EXPECT_TRUE(boilerState.restartOnEnter);
    // The restart puts the player 40 along z from the centre, and the eye 65 along z on the same
    // line through the centre.
    const D3DXVECTOR3 toPlayer = player->position - boiler->position;
    EXPECT_NEAR(toPlayer.x, 0, 1e-3f);
    EXPECT_NEAR(toPlayer.y, 0, 1e-3f);
    EXPECT_NEAR(toPlayer.z, 40, 1e-3f);
    const D3DXVECTOR3 toEye = currentCamera->eye - boiler->position;
    EXPECT_NEAR(toEye.z, 65, 1e-3f);
    EXPECT_NEAR(toEye.x * toEye.x + toEye.y * toEye.y, 0, 1e-4f);
    ASSERT_EQ(currentCamera->GetController()->TypeName(), ssPlayerCameraControllerTypeName)
        << "the follow camera comes back";
    // The run goes on under the camera it started with.
    auto* follow = static_cast<SSPlayerCameraController*>(currentCamera->GetController());
    EXPECT_FLOAT_EQ(follow->distance, boilerPlayCamera.distance);
    EXPECT_FLOAT_EQ(follow->eyeRate, boilerPlayCamera.eyeRate);
    EXPECT_FLOAT_EQ(follow->targetRate, boilerPlayCamera.targetRate);
    EXPECT_NE(dynamic_cast<SpherePlayerController*>(player->controller), nullptr);
    // The run goes on from here: the next frames play.
    ASSERT_TRUE(driver->Frame());
    EXPECT_EQ(currentState, &boilerState);
    EXPECT_EQ(Count("boiler_init"), 0);
}

TEST_F(BoilerStates, TheGameOverCameraFallsBackOnlyWhenItIsTheFollowCamera) {
    ASSERT_TRUE(EnterBoiler());
    playerLoseFlag = true;
    ASSERT_TRUE(driver->Frame());
    ASSERT_EQ(currentState, &lostBoilerState);
    ASSERT_TRUE(driver->Frame());
    auto* follow = dynamic_cast<SSPlayerCameraController*>(currentCamera->GetController());
    ASSERT_NE(follow, nullptr);
    // The game-over screen's follow camera pulls back to a distance of 70 with rates 0.2 and 2.15.
    EXPECT_FLOAT_EQ(follow->distance, 70);
    EXPECT_FLOAT_EQ(follow->eyeRate, 0.2f);
    EXPECT_FLOAT_EQ(follow->targetRate, 2.15f);
    const D3DXVECTOR3 eye = currentCamera->eye;
    // With a still camera set by hand, the next frame leaves it in place and the eye unmoved.
    currentCamera->UseDummyController();
    ASSERT_TRUE(driver->Frame());
    EXPECT_NE(currentCamera->GetController()->TypeName(), ssPlayerCameraControllerTypeName);
    EXPECT_EQ(currentCamera->eye, eye) << "the still camera stays still";
}

TEST_F(BoilerStates, WithNoContinueLeftEveryChoiceFliesBackToTheMenu) {
    // A RecordingState named endBoilerToMenuStateName is put in slot 17 of the state table. The
    // flight the choice starts then shows as that state becoming current, without running it.
    RecordingState backToMenu{endBoilerToMenuStateName};
    stateTable[17] = &backToMenu;
    ASSERT_TRUE(EnterBoiler());
    // With no continue left, choice still starts true, yet accepting leads to slot 17's state,
    // spends nothing and raises no restart.
    continuesLeft = 0;
    playerLoseFlag = true;
    ASSERT_TRUE(driver->Frame());
    ASSERT_EQ(currentState, &lostBoilerState);
    ASSERT_TRUE(lostBoilerState.choice) << "Continue stays the hidden choice";
    ASSERT_TRUE(AcceptOn(&lostBoilerState));
    EXPECT_EQ(currentState, &backToMenu);
    EXPECT_EQ(continuesLeft, 0);
    EXPECT_EQ(Count("boiler_restart_planet"), 0);
}

TEST_F(BoilerStates, ReturnToMenuFliesBackWithoutARestart) {
    RecordingState backToMenu{endBoilerToMenuStateName};
    stateTable[17] = &backToMenu;
    ASSERT_TRUE(EnterBoiler());
    playerLoseFlag = true;
    ASSERT_TRUE(driver->Frame());
    ASSERT_TRUE(RunUntil([] { return !lostBoilerState.fadingIn; }));
    // Down is held for one frame and released on the next, moving the choice to false before the
    // accept.
    harness::SetKey(VK_DOWN, true);
    ASSERT_TRUE(driver->Frame());
    harness::SetKey(VK_DOWN, false);
    ASSERT_TRUE(driver->Frame());
    EXPECT_FALSE(lostBoilerState.choice);
    ASSERT_TRUE(AcceptOn(&lostBoilerState));
    EXPECT_EQ(currentState, &backToMenu);
    EXPECT_EQ(continuesLeft, maxContinues);
    EXPECT_EQ(Count("boiler_restart_planet"), 0);
}

TEST_F(BoilerStates, ResumingFromPauseKeepsTheRunAsItWas) {
    ASSERT_TRUE(EnterBoiler());
    ASSERT_TRUE(driver->Frames(5) == 5);
    IPlayerController* controller = player->controller;
    ICameraController* camera = currentCamera->GetController();
    // Return in play enters the pause state after one tap.
    ASSERT_TRUE(driver->Tap(VK_RETURN));
    ASSERT_EQ(currentState, &pauseBoilerState);
    const D3DXVECTOR3 where = player->position;
    // Accepting on the pause screen resumes the run. The same controller and camera objects are
    // still in place, nothing has moved, and restartOnEnter is true again.
    ASSERT_TRUE(AcceptOn(&pauseBoilerState));
    EXPECT_EQ(currentState, &boilerState);
    EXPECT_EQ(player->controller, controller);
    EXPECT_EQ(currentCamera->GetController(), camera);
    EXPECT_EQ(player->position, where) << "nothing moved while paused";
    EXPECT_EQ(Count("boiler_init"), 0);
    EXPECT_TRUE(boilerState.restartOnEnter);
}

TEST_F(BoilerStates, TheEndGlidesTheCameraAwayThenShowsTheClosingPages) {
    RecordingState closingPages{endGameBoilerStateName};
    // Slot 16 gets a RecordingState named endGameBoilerStateName, so the end state's hand-over is
    // seen without showing the closing pages.
    stateTable[16] = &closingPages;
    ASSERT_TRUE(EnterBoiler());
    playerWinFlag = true;
    ASSERT_TRUE(driver->Frame());
    ASSERT_EQ(currentState, &endBoilerState);
    const D3DXVECTOR3 where = player->position;
    // Up to 2000 frames for the glide. Afterwards the eye sits at (0, -50, 200) within 0.01, and
    // the player keeps the position it had when the end began.
    ASSERT_TRUE(RunUntil([&] { return currentState == &closingPages; }, 2000));
    EXPECT_NEAR(currentCamera->eye.x, 0, 1e-2f);
    EXPECT_NEAR(currentCamera->eye.y, -50, 1e-2f);
    EXPECT_NEAR(currentCamera->eye.z, 200, 1e-2f);
    EXPECT_EQ(player->position, where) << "the player keeps its last pose";
}

TEST_F(BoilerStates, PicturesOfPlayPauseAndGameOver) {
    ASSERT_TRUE(EnterBoiler());
    ASSERT_TRUE(renderToTexture);
    // The follow camera closes in.
    ASSERT_EQ(driver->Frames(200), 200);
    const unsigned long long before = d3d9Counters.draws;
    SavePicture("boiler-play.png");
    EXPECT_GT(d3d9Counters.draws, before);
    {
        // The shimmer's effect is taken away for one picture and put back, so the two pictures
        // differ only by the lava shimmer.
        ID3DXEffect* effect = boilerState.lavaDistortion.materials[0]->effect;
        boilerState.lavaDistortion.materials[0]->effect = nullptr;
        SavePicture("boiler-play-nolava.png");
        boilerState.lavaDistortion.materials[0]->effect = effect;
    }
    ASSERT_TRUE(driver->Tap(VK_RETURN));
    ASSERT_TRUE(RunUntil([] { return !pauseBoilerState.fadingIn; }));
    SavePicture("boiler-pause.png");
    ASSERT_TRUE(AcceptOn(&pauseBoilerState));
    playerLoseFlag = true;
    ASSERT_TRUE(driver->Frame());
    ASSERT_TRUE(RunUntil([] { return !lostBoilerState.fadingIn; }));
    ASSERT_EQ(driver->Frames(30), 30);
    SavePicture("boiler-lost.png");
    // The same game-over screen pictured again with no continue left.
    continuesLeft = 0;
    SavePicture("boiler-lost-press-start.png");
}

}  // namespace

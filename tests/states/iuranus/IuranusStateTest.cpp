// The first planet's play state on the real data, entered directly: the
// order of a frame and what each enable flag leaves out (recorded by
// stand-in controllers), the switches, the partition's period, a scripted
// run at 60 Hz that must stay finite and repeat exactly, a frame for a
// person to look at, and the planet played to its win under its own
// scripts.
#include "planets/iuranus/IuranusPlayScene.h"
#include "planets/logic/LogicTestKit.h"

#include "engine/camera/Camera.h"
#include "engine/camera/ICameraController.h"
#include "engine/input/IOStatus.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "platform/d3d9/D3D9.h"
#include "platform/harness/Harness.h"
#include "states/IuranusState.h"
#include "support/FrameRecorders.h"
#include "support/GlobalReset.h"
#include "support/RecordingState.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAIController.h"
#include "world/objects/IAnimationController.h"
#include "world/player/PlayerControllers.h"
#include "world/player/PlayerMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using iuranustest::Finite;
using iuranustest::PlayScene;

std::vector<std::string> calls;

// A file below a folder, its subfolders made as needed.
void WriteText(const std::string& folder, const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct CameraRecorder : ICameraController {
    void Update(ICamera*, float) override { calls.push_back("camera"); }
    const std::string& TypeName() const override {
        static const std::string name = "camera_recorder";
        return name;
    }
};

struct MindRecorder : IAIController {
    void Update(IntelligentObject*, float) override { calls.push_back("enemy ai"); }
    int GetState() const override { return 0; }
    void SetState(int) override {}
    const std::string& TypeName() const override {
        static const std::string name = "mind_recorder";
        return name;
    }
    void OnPlayerContact(IntelligentObject*) override { calls.push_back("enemy contact"); }
};

// The states the play state switches to, standing where the table walk
// reaches them before the play state.
struct Neighbours {
    RecordingState end{"end_iuranus_state"};
    RecordingState lost{"lost_iuranus_state"};
    RecordingState pause{"pause_iuranus_state"};
    RecordingState spare{"spare_state"};
    void Install() {
        stateTable[1] = &end;
        stateTable[2] = &lost;
        stateTable[3] = &pause;
        stateTable[4] = &spare;
    }
};

class IuranusPlay : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    void TearDown() override { calls.clear(); }

    // The game started with the switch targets in the table (whose walk
    // then loads the play state's HUD), the play state entered.
    bool Enter(bool withNeighbours = true) {
        if (withNeighbours) neighbours.Install();
        // The state on its own: the planet's scripts are left out unless a
        // test brings them.
        if (!withRules) scene->data.OwnFolder("script");
        if (!scene->Start()) return false;
        if (withRules) lua_register(LuaVM::Instance()->state, "note", logictest::Note);
        if (!withNeighbours) iuranusState.Load();
        ChangeState(&iuranusState);
        return currentState == &iuranusState;
    }

    // Everything a frame calls replaced by recorders, one enemy overlapping
    // the player.
    IntelligentObject* InstallRecorders() {
        Player& player = *scene->player;
        perspectiveCamera.ReplaceController(new CameraRecorder);
        player.SetController(new PlayerRecorder(calls));
        player.SetAnimationController(new AnimationRecorder(calls, "player"));
        IntelligentObject* enemy = scene->Spawn(scene->AheadOfPlayer(0.3f));
        if (!enemy) return nullptr;
        scene->Stand(*enemy, scene->AheadOfPlayer(0.3f));
        enemy->SetAIController(new MindRecorder);
        enemy->SetAnimationController(new AnimationRecorder(calls, "enemy"));
        return enemy;
    }

    // Frames through the game's loop at 60 Hz (17, 17, 16 ms).
    void Run(int frames, const std::function<void(int)>& beforeFrame = {}) {
        for (int i = 0; i < frames; ++i) {
            if (beforeFrame) beforeFrame(i);
            harness::AdvanceClock(i % 3 == 2 ? 16 : 17);
            ASSERT_TRUE(scene->game.RunFrame());
        }
    }

    Neighbours neighbours;
    std::unique_ptr<PlayScene> scene = std::make_unique<PlayScene>();
    bool withRules = false;
};

struct FlagCase {
    const char* name;
    bool* flag;
    bool value;
    std::vector<std::string> expected;
};

class IuranusPlayFlags : public IuranusPlay, public testing::WithParamInterface<FlagCase> {};

TEST_P(IuranusPlayFlags, AFrameRunsItsStepsInOrderLeavingOutWhatAFlagTurnsOff) {
    ASSERT_TRUE(Enter());
    ASSERT_NE(InstallRecorders(), nullptr);
    *GetParam().flag = GetParam().value;
    calls.clear();
    iuranusState.Update(1.0f / 60);
    EXPECT_EQ(calls, GetParam().expected);
    EXPECT_EQ(currentState, &iuranusState);
}

const std::vector<std::string> kEveryStep = {"camera",          "player",       "enemy ai",    "player animation",
                                             "enemy animation", "player slide", "enemy slide", "enemy contact"};

std::vector<std::string> Without(std::initializer_list<const char*> left) {
    std::vector<std::string> steps;
    for (const std::string& step : kEveryStep) {
        bool out = false;
        for (const char* l : left) out = out || step == l;
        if (!out) steps.push_back(step);
    }
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, IuranusPlayFlags,
    testing::Values(FlagCase{"AllOn", &logicEnabled, true, kEveryStep},
                    FlagCase{"NoMinds", &iaEnabled, false, Without({"enemy ai"})},
                    FlagCase{"NoAnimations", &animationEnabled, false, Without({"player animation", "enemy animation"})},
                    FlagCase{"NoCollisions", &collisionsEnabled, false,
                             Without({"player slide", "enemy slide", "enemy contact"})},
                    FlagCase{"ControlOut", &playerControlOutFlag, true, Without({"player", "player animation"})},
                    FlagCase{"ControlOutButAnimation", &playerControlOutButAnimFlag, true, Without({"player"})}),
    [](const testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// The first entry draws one frame that is not presented, with every enemy
// kind in it though none is spawned; a restart draws nothing more until the
// effects are loaded again.
TEST_F(IuranusPlay, TheFirstEntryAfterALoadOfTheEffectsDrawsOneUnshownFrameWithEveryKind) {
    neighbours.Install();
    scene->data.OwnFolder("script");
    ASSERT_TRUE(scene->Start());
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    ASSERT_NE(enemies, nullptr);
    ASSERT_FALSE(enemies->prototypes.empty());
    enemies->Clear();
    const int presented = harness::PresentedFrames();
    unsigned long long draws = d3d9Counters.draws;
    ChangeState(&iuranusState);
    const unsigned long long withKinds = d3d9Counters.draws - draws;
    EXPECT_GT(withKinds, 0u);
    draws = d3d9Counters.draws;
    ChangeState(&iuranusState);
    EXPECT_EQ(d3d9Counters.draws, draws);
    EXPECT_EQ(harness::PresentedFrames(), presented);

    // Without the kinds the same unshown frame has a draw fewer per kind at
    // least (each kind's mesh, and its shadow where shadows are drawn).
    std::map<std::string, IntelligentObject*> kinds;
    kinds.swap(enemies->prototypes);
    iuranusState.ReloadEffects();
    draws = d3d9Counters.draws;
    ChangeState(&iuranusState);
    kinds.swap(enemies->prototypes);
    EXPECT_GE(withKinds, d3d9Counters.draws - draws + enemies->prototypes.size());
    EXPECT_EQ(harness::PresentedFrames(), presented);
}

// With the logic off the HUD's time stands still with the time-out, while
// its banner goes on and its count follows the planet's.
TEST_F(IuranusPlay, TheLogicCountsItsTimersOnlyWhileEnabledAndTheHudStillUpdates) {
    ASSERT_TRUE(Enter());
    TimerManager* timers = LogicManager::Instance()->timers;
    timers->AddTimer("iuranus_planet_timeout", 100);
    Timer* timeout = timers->FindTimer("iuranus_planet_timeout");
    ASSERT_NE(timeout, nullptr);
    IuranusHud& hud = iuranusState.hud;
    hud.StartWelcome();
    IuranusPlanetLogic::Instance()->enemiesEaten = 3;
    logicEnabled = false;
    iuranusState.Update(0.5f);
    EXPECT_EQ(timeout->elapsed, 0);
    EXPECT_EQ(hud.secondsLeft, 100);
    EXPECT_FLOAT_EQ(hud.welcomeElapsed, 0.5f);
    EXPECT_GT(hud.welcomeAlpha, 0);
    EXPECT_EQ(hud.enemiesEaten, 3);
    logicEnabled = true;
    iuranusState.Update(0.5f);
    EXPECT_FLOAT_EQ(timeout->elapsed, 0.5f);
    EXPECT_EQ(hud.secondsLeft, 99);
    EXPECT_FLOAT_EQ(hud.welcomeElapsed, 1);
}

struct SwitchCase {
    const char* name;
    bool win, lose, timeout, start, select;
    const char* to;
    bool* controlOut = nullptr;  // a flag that takes the player's control out, set too
};

class IuranusPlaySwitch : public IuranusPlay, public testing::WithParamInterface<SwitchCase> {};

TEST_P(IuranusPlaySwitch, TheFirstExitThatHoldsWins) {
    ASSERT_TRUE(Enter());
    const SwitchCase& c = GetParam();
    playerWinFlag = c.win;
    playerLoseFlag = c.lose;
    playerLoseTimeoutFlag = c.timeout;
    ioStatus.start.pressed = c.start;
    ioStatus.select_option.pressed = c.select;
    if (c.controlOut) *c.controlOut = true;
    iuranusState.Update(1.0f / 60);
    EXPECT_EQ(currentState->GetName(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, IuranusPlaySwitch,
    testing::Values(SwitchCase{"WinAndPause", true, false, false, true, false, "end_iuranus_state"},
                    SwitchCase{"WinAndLose", true, true, true, false, false, "end_iuranus_state"},
                    SwitchCase{"Lose", false, true, false, true, false, "lost_iuranus_state"},
                    SwitchCase{"Timeout", false, false, true, false, false, "lost_iuranus_state"},
                    SwitchCase{"Start", false, false, false, true, false, "pause_iuranus_state"},
                    SwitchCase{"SelectDoesNotPause", false, false, false, false, true, "iuranus_state"},
                    SwitchCase{"StartWithControlOut", false, false, false, true, false, "pause_iuranus_state",
                               &playerControlOutFlag},
                    SwitchCase{"StartWithControlOutButAnimation", false, false, false, true, false,
                               "pause_iuranus_state", &playerControlOutButAnimFlag},
                    SwitchCase{"Nothing", false, false, false, false, false, "iuranus_state"}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(IuranusPlay, AMissingTargetStateChangesNothing) {
    for (IGameState*& state : stateTable) {
        if (state && state->GetName() == "end_iuranus_state") state = nullptr;  // taken out of the table
    }
    ASSERT_TRUE(Enter(false));
    playerWinFlag = true;
    iuranusState.Update(1.0f / 60);
    EXPECT_EQ(currentState, &iuranusState);
}

TEST_F(IuranusPlay, LeavingStopsTheShakeAndAResumeKeepsTheCameraAsItWas) {
    ASSERT_TRUE(Enter());
    auto* camera = new CameraRecorder;
    perspectiveCamera.ReplaceController(camera);
    cameraVibrationFlag = true;
    ioStatus.start.pressed = true;
    iuranusState.Update(1.0f / 60);
    ASSERT_EQ(currentState, &neighbours.pause);
    EXPECT_FALSE(cameraVibrationFlag);
    iuranusState.restartOnEnter = false;
    ChangeState(&iuranusState);
    EXPECT_EQ(perspectiveCamera.GetController(), camera);
    EXPECT_TRUE(iuranusState.restartOnEnter);
    // A restart puts the follow camera back.
    ChangeState(&neighbours.pause);
    ChangeState(&iuranusState);
    EXPECT_NE(perspectiveCamera.GetController(), camera);
}

TEST_F(IuranusPlay, ThePartitionFollowsTheEnemiesEveryTenthOfASecond) {
    ASSERT_TRUE(Enter());
    IntelligentObject* enemy = scene->Spawn(scene->AheadOfPlayer(3));
    ASSERT_NE(enemy, nullptr);
    iaEnabled = animationEnabled = false;
    scene->Stand(*enemy, scene->AheadOfPlayer(3));
    const std::array<int, 2> home = enemy->cell;
    // Moved to the far side without telling the partition.
    auto far = [&] {
        D3DXMATRIX m = enemy->world;
        m._41 = -m._41, m._42 = -m._42, m._43 = -m._43;
        enemy->SetTransform(m);
        scene->planet->GetPolarAngles(enemy->position, enemy->longitude, enemy->latitude);
    };
    far();
    iuranusState.Update(0.01f);  // the first frame after entering
    EXPECT_NE(enemy->cell, home);
    scene->Stand(*enemy, scene->AheadOfPlayer(3));
    far();
    const std::array<int, 2> moved = enemy->cell;
    iuranusState.Update(0.06f);
    EXPECT_EQ(enemy->cell, moved) << "0.06 s is not yet a tenth";
    iuranusState.Update(0.06f);
    EXPECT_NE(enemy->cell, moved);
    EXPECT_EQ(iuranusState.repartitionTimer, 0);
}

TEST_F(IuranusPlay, EachPassLeavesTheRenderStatesAsItFoundThem) {
    ASSERT_TRUE(Enter());
    ASSERT_NE(scene->Spawn(scene->AheadOfPlayer(3)), nullptr);
    iuranusState.Update(1.0f / 60);
    const D3DRENDERSTATETYPE watched[] = {D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE,
                                          D3DRS_ALPHATESTENABLE, D3DRS_SRCBLEND,     D3DRS_DESTBLEND,
                                          D3DRS_ZFUNC};
    auto read = [&] {
        std::vector<DWORD> values;
        for (D3DRENDERSTATETYPE state : watched) {
            DWORD value = 0;
            direct3DDevice->GetRenderState(state, &value);
            values.push_back(value);
        }
        return values;
    };
    // As the frame driver leaves them between passes.
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    const std::vector<DWORD> before = read();
    direct3DDevice->BeginScene();
    iuranusState.RenderOpaque();
    EXPECT_EQ(read(), before) << "opaque";
    iuranusState.RenderTransparent();
    EXPECT_EQ(read(), before) << "transparent";
    iuranusState.RenderHud();
    EXPECT_EQ(read(), before) << "hud";
    direct3DDevice->EndScene();
}

// A scripted run: enemies spawned around the player, the player walking and
// kicking now and then, ten seconds at 60 Hz: the enemies rise out of the ground for about six, then walk.
struct RunResult {
    std::vector<D3DXVECTOR3> enemies;
    D3DXVECTOR3 player;
};

class IuranusScriptedRun : public IuranusPlay {
protected:
    std::optional<RunResult> Play(bool keepFrame) {
        if (!Enter()) return std::nullopt;
        const float around[][2] = {{6, 0}, {5, 4}, {-5, 3}, {4, -6}, {-6, -4}, {8, 1}};
        std::vector<D3DXVECTOR3> spawned;
        for (const auto& p : around) {
            if (!scene->Spawn(scene->AheadOfPlayer(p[0], p[1]))) return std::nullopt;
            spawned.push_back(scene->enemies->back()->position);
        }
        Run(600, [&](int i) {
            harness::SetKey('W', i < 60 || (i > 240 && i < 300));
            harness::SetKey('D', i > 150 && i < 200);
            harness::SetKey('K', i % 45 == 0);
        });
        harness::ReleaseAllKeys();
        RunResult result;
        result.player = scene->player->position;
        int movedFar = 0;
        int i = 0;
        for (IntelligentObject* enemy : *scene->enemies) {
            EXPECT_TRUE(Finite(enemy->position));
            result.enemies.push_back(enemy->position);
            if (i < static_cast<int>(spawned.size()) && Distance(enemy->position, spawned[i]) > 1.0f) ++movedFar;
            ++i;
        }
        EXPECT_TRUE(Finite(scene->player->position));
        EXPECT_GT(Distance(scene->player->position, scene->planet->position), scene->planet->radius * 0.5f);
        EXPECT_EQ(scene->enemies->size(), spawned.size());
        EXPECT_GE(movedFar, 1) << "the enemies come out and move";
        if (keepFrame) {
            harness::CaptureFrames(true);
            harness::AdvanceClock(17);
            scene->game.RunFrame();
            harness::WritePng(harness::LastFrame(), TestData::FramePath("iuranus_play.png"));
        }
        return result;
    }
};

TEST_F(IuranusScriptedRun, TenSecondsOfPlayStayFiniteAndTheEnemiesMove) {
    const std::optional<RunResult> run = Play(true);
    ASSERT_TRUE(run.has_value());
    const harness::Frame& frame = harness::LastFrame();
    ASSERT_GT(frame.width, 0);
    int lit = 0;
    for (int y = 0; y < frame.height; y += 4) {
        for (int x = 0; x < frame.width; x += 4) lit += frame.R(x, y) + frame.G(x, y) + frame.B(x, y) > 60;
    }
    EXPECT_GT(lit, frame.width * frame.height / 16 / 10) << "the scene and the HUD are drawn";
}

TEST_F(IuranusScriptedRun, TwoRunsEndInTheSamePlaces) {
    scene.reset();  // the old scene's data folder gives the working folder back first
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    const std::optional<RunResult> first = Play(false);
    ASSERT_TRUE(first.has_value());
    // The second run on a game and data of its own, from a fresh process state.
    scene.reset();
    ResetGlobalState();
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    const std::optional<RunResult> second = Play(false);
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(first->enemies.size(), second->enemies.size());
    for (size_t i = 0; i < first->enemies.size(); ++i) {
        EXPECT_EQ(first->enemies[i], second->enemies[i]) << "enemy " << i;
    }
    EXPECT_EQ(first->player, second->player);
}

// The planet under its own scripts, each of which first notes the event,
// timer or volume it answers: from a fresh Enter, into the ass too early
// (farted out), enemies stood in the mouth one after another until the
// victory condition, then into the ass for the win.
struct VictoryRun {
    std::vector<std::string> events;
    std::vector<D3DXVECTOR3> enemies;
    D3DXVECTOR3 player;
};

// The noted events that tell the rules' story (the eating itself, the
// spawn chain and the shake's end are counted apart).
std::vector<std::string> RuleEvents(const std::vector<std::string>& events) {
    std::vector<std::string> rules;
    for (const std::string& e : events) {
        if (e != "on_iuranus_enemy_eaten" && e != "on_mouth_closed" && e != "on_timeout_create_iuranus_enemy" &&
            e != "on_timeout_disable_camera_vibration" && e != "on_timeout_swallow_eaten_enemies") {
            rules.push_back(e);
        }
    }
    return rules;
}

class IuranusVictory : public IuranusPlay {
protected:
    void SetUp() override {
        IuranusPlay::SetUp();
        withRules = true;
        logictest::Notes().clear();
    }
    void TearDown() override {
        logictest::Notes().clear();
        IuranusPlay::TearDown();
    }

    void CopyNotedScripts() {
        const std::string own = scene->data.OwnFolder("script");
        const std::filesystem::path built = TestData::BuiltData() / "scripts";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(built)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            WriteText(own, std::filesystem::relative(entry.path(), built).string(),
                                               logictest::Noting(entry.path().stem().string()) + text.str());
        }
    }
    void PutPlayer(const D3DXVECTOR3& p, const D3DXVECTOR3* facing = nullptr) { scene->PutPlayer(p, facing); }
    bool Inside(const char* volume, const Object& object) const { return PlayScene::Inside(volume, object); }
    IntelligentObject* Uneaten() const { return scene->Uneaten(); }
    void Picture(const char* name) {
        harness::CaptureFrames(true);
        Run(1);
        harness::WritePng(harness::LastFrame(), TestData::FramePath(name));
        harness::CaptureFrames(false);
    }

    std::optional<VictoryRun> PlayToVictory(bool pictures) {
        CopyNotedScripts();
        if (!Enter()) return std::nullopt;
        IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
        if (!rules) return std::nullopt;
        EXPECT_EQ(scene->enemies->size(), 5u) << "the first four at once and the chain's first";
        Run(30);
        const IntelligentObject& ass = *IuranusPlanetElementsManager::Existing()->Find("ass");
        const D3DXVECTOR3 hole = scene->ByTheAss();

        // Too early: the ass throws the player out, who gets control back on landing.
        PutPlayer(hole);
        EXPECT_TRUE(Inside("ass_hole", *scene->player));
        Run(2);
        EXPECT_TRUE(playerControlOutButAnimFlag) << "thrown";
        int frames = 0;
        while (playerControlOutButAnimFlag && frames++ < 300) Run(1);
        EXPECT_FALSE(playerControlOutButAnimFlag) << "the throw never landed";
        EXPECT_FALSE(playerInsideAssFlag);
        EXPECT_FALSE(Inside("ass_hole", *scene->player));
        EXPECT_EQ(rules->enemiesEaten, 0);

        // Fed to the mouth one at a time until enough are eaten.
        int fed = 0;
        while (!rules->victoryConditionAchieved && fed < 40 && currentState == &iuranusState) {
            IntelligentObject* enemy = Uneaten();
            if (!enemy) {
                Run(60);
                continue;
            }
            const int before = rules->enemiesEaten;
            if (pictures && fed == 3) {
                // Close to the mouth, looking at it, the camera settled behind.
                const D3DXVECTOR3 lips(0, 15, 0);
                PutPlayer(D3DXVECTOR3(0, 15, 4.5f), &lips);
                Run(120);
            }
            scene->OverTheLips(*enemy);
            EXPECT_TRUE(Inside("mouth_for_enemies", *enemy));
            Run(pictures && fed == 3 ? 12 : 1);
            EXPECT_EQ(rules->enemiesEaten, before + 1) << "eaten at once";
            if (pictures && fed == 3) Picture("iuranus_mouth_eating.png");
            Run(59);
            ++fed;
        }
        Run(60);  // on the way to the ass
        EXPECT_TRUE(rules->victoryConditionAchieved);
        EXPECT_EQ(rules->enemiesEaten, rules->numEnemiesEatenForVictory);
        // What the HUD shows: none left to eat, and the run to the ass.
        EXPECT_EQ(iuranusState.hud.numEnemiesEatenForVictory, rules->numEnemiesEatenForVictory);
        EXPECT_EQ(iuranusState.hud.enemiesEaten, rules->enemiesEaten);
        EXPECT_TRUE(iuranusState.hud.victoryConditionAchieved);
        EXPECT_NE(TimerManager::Instance()->FindTimer("victory_condition_achieved"), nullptr);
        if (pictures) {
            PutPlayer(ass.position - ass.front * 4.5f, &ass.position);
            Run(120);
            Picture("iuranus_ass_open.png");
        }

        // Into the open ass: the win.
        PutPlayer(hole);
        Run(3);
        EXPECT_TRUE(playerWinFlag);
        EXPECT_EQ(currentState, &neighbours.end);

        VictoryRun run;
        run.events = logictest::Notes();
        for (IntelligentObject* enemy : *scene->enemies) run.enemies.push_back(enemy->position);
        run.player = scene->player->position;
        return run;
    }
};

TEST_F(IuranusVictory, FromAFreshEnterTheRulesPlayOutInOrderToTheWin) {
    scene.reset();  // the old scene's data folder gives the working folder back first
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    const std::optional<VictoryRun> run = PlayToVictory(false);
    ASSERT_TRUE(run.has_value());
    const std::vector<std::string> expected = {
        "iuranus_restart_planet",
        "on_enter_ass_hole",
        "on_player_in_ass",
        "on_exit_ass_hole",
        "on_iuranus_checkpoint_1_achieved",
        "on_iuranus_checkpoint_2_achieved",
        "on_iuranus_checkpoint_3_achieved",
        "on_iuranus_victory_condition_achieved",
        "on_enter_ass_hole",
        "on_iuranus_victory_achieved",
    };
    EXPECT_EQ(RuleEvents(run->events), expected);
    const auto eaten = std::count(run->events.begin(), run->events.end(), "on_iuranus_enemy_eaten");
    EXPECT_EQ(eaten, IuranusPlanetLogic::Existing()->numEnemiesEatenForVictory);
    EXPECT_GE(std::count(run->events.begin(), run->events.end(), "on_mouth_closed"), 1);
    EXPECT_GE(std::count(run->events.begin(), run->events.end(), "on_timeout_swallow_eaten_enemies"), 1);
    for (IntelligentObject* enemy : *scene->enemies) {
        EXPECT_FALSE(scene->enemies->IsEaten(enemy)) << "an eaten enemy left in the mouth";
    }
    EXPECT_GE(std::count(run->events.begin(), run->events.end(), "on_timeout_create_iuranus_enemy"), 1)
        << "the spawn chain runs";
    for (const D3DXVECTOR3& p : run->enemies) EXPECT_TRUE(Finite(p));
}

TEST_F(IuranusVictory, TheSameRunTwiceRaisesTheSameEventsAndEndsInTheSamePlaces) {
    scene.reset();  // the old scene's data folder gives the working folder back first
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    const std::optional<VictoryRun> first = PlayToVictory(false);
    ASSERT_TRUE(first.has_value());
    scene.reset();
    ResetGlobalState();
    logictest::Notes().clear();
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    const std::optional<VictoryRun> second = PlayToVictory(false);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->events, second->events);
    ASSERT_EQ(first->enemies.size(), second->enemies.size());
    for (size_t i = 0; i < first->enemies.size(); ++i) EXPECT_EQ(first->enemies[i], second->enemies[i]) << i;
    EXPECT_EQ(first->player, second->player);
}

// An enemy kicked over the lips, the player right there in its sight: the
// mouth counts it once and swallows it; it never comes back out to be eaten
// again, and the planet's count of its enemies stays true.
TEST_F(IuranusVictory, AnEatenEnemyIsCountedOnceAndDoesNotComeBack) {
    scene.reset();  // the old scene's data folder gives the working folder back first
    scene = std::make_unique<PlayScene>("medium", 320, 240);
    CopyNotedScripts();
    ASSERT_TRUE(Enter());
    IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
    ASSERT_NE(rules, nullptr);
    Run(60);
    const IntelligentObject& mouth = *IuranusPlanetElementsManager::Existing()->Find("mouth");
    const D3DXVECTOR3 lips = mouth.position;
    const D3DXVECTOR3 rim = scene->OnGround(lips + D3DXVECTOR3(0, 0, 3.2f));
    PutPlayer(rim, &lips);
    IntelligentObject* enemy = Uneaten();
    ASSERT_NE(enemy, nullptr);
    scene->OverTheLips(*enemy);
    D3DXMATRIX facing = enemy->world;  // turned round to look at the player
    facing._11 = -facing._11, facing._12 = -facing._12, facing._13 = -facing._13;
    facing._31 = -facing._31, facing._32 = -facing._32, facing._33 = -facing._33;
    enemy->SetTransform(facing);
    bool alive = true;
    for (int frame = 0; frame < 5 * 60 && alive; ++frame) {
        PutPlayer(rim, &lips);
        Run(1);
        alive = std::find(scene->enemies->begin(), scene->enemies->end(), enemy) != scene->enemies->end();
        if (alive) {
            ASSERT_EQ(enemy->aiController->GetState(), EnemyState::Eaten) << "it left the mouth";
        }
    }
    EXPECT_FALSE(alive) << "swallowed";
    Run(4 * 60);
    EXPECT_EQ(rules->enemiesEaten, 1);
    EXPECT_EQ(rules->enemiesInScreen, static_cast<int>(scene->enemies->size())) << "every enemy counted once";
}

TEST_F(IuranusVictory, PicturesOfTheMouthEatingAndTheOpenAss) {
    const std::optional<VictoryRun> run = PlayToVictory(true);
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(std::filesystem::exists(TestData::FramePath("iuranus_mouth_eating.png")));
    EXPECT_TRUE(std::filesystem::exists(TestData::FramePath("iuranus_ass_open.png")));
}

}  // namespace

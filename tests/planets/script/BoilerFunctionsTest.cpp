// The boiler natives on the real game data (with a zone file of the test's
// own): for each of the 32, the calls the calling rule turns away change
// nothing, and the call that acts has its effect on the zone logic, the fire
// platforms, the levers, canons and balls, the checkpoints, the door, the
// boss, the camera, the particles, the atmospheres, the god rays or the
// flags. Event scripts of the test's own note the events the natives raise.
#include "../iuranus/IuranusPlayScene.h"
#include "../logic/LogicTestKit.h"
#include "ScriptKit.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/script/AtmospheresSwitch.h"
#include "planets/script/LuaVM.h"
#include "support/RecordingState.h"
#include "world/ai/BallBehaviour.h"
#include "world/animation/RigidControllers.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using iuranustest::PlayScene;
using logictest::Notes;

// Writes text to a file below the folder, making parent folders as needed and replacing any
// earlier file.
void WriteText(const std::string& folder, const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Three zones over the real platforms 1-12, each leading to the next; the
// third leads past num_zones.
const char* kParameters =
    "<boiler_logic><logic fired_retries=\"3\" num_zones=\"3\" first_zone_id=\"1\"/>"
    "<zone_logic zone_id=\"1\" platform_enter_zone=\"1\" platform_enter_mid=\"2\" platform_exit_mid=\"3\""
    " platform_exit_zone=\"4\" next_zone_id=\"2\"/>"
    "<zone_logic zone_id=\"2\" platform_enter_zone=\"5\" platform_enter_mid=\"6\" platform_exit_mid=\"7\""
    " platform_exit_zone=\"8\" next_zone_id=\"3\"/>"
    "<zone_logic zone_id=\"3\" platform_enter_zone=\"9\" platform_enter_mid=\"10\" platform_exit_mid=\"11\""
    " platform_exit_zone=\"12\" next_zone_id=\"4\"/>"
    "</boiler_logic>";

// Each of these events gets a script under user_events that notes the event's own name, so a
// raised event shows up in Notes.
const char* const kBoilerEvents[] = {"on_player_fired",    "boiler_player_flicker", "boiler_player_death",
                                     "on_enter_boss_zone", "on_lever_opened_1",     "on_canon_opened_1",
                                     "on_canon_shot_1",    "boiler_destroyed"};

// The play state's switch as a state of the table carries it.
class SwitchState : public IGameState, public AtmospheresSwitch {
public:
    explicit SwitchState(std::string name) : name(std::move(name)) {}
    void Update(float) override {}
    void Enter() override {}
    void Leave() override {}
    const std::string& GetName() override { return name; }
    void RenderPrePass() override {}
    void RenderOpaque() override {}
    void RenderTransparent() override {}
    void Render2D() override {}
    void RenderHud() override {}
    void RenderDebug() override {}
    void RenderComposite() override {}

private:
    std::string name;
};

// One row of the table test. arrange sets the starting state, and observe renders the relevant
// state as a string. Each turnedAway call must leave that string unchanged. Then call must turn it
// into after.
struct NativeCase {
    const char* native;
    std::function<void()> arrange;
    std::function<std::string()> observe;
    std::vector<std::string> turnedAway;  // calls that must change nothing
    std::string call;                     // the call that acts
    std::string after;                    // what observe shows then
};

class BoilerNatives : public testing::Test {
protected:
    // The state table is saved before anything touches it, and TearDown restores it. The zone
    // parameters and the event scripts are written before scene.Start, since the boiler logic must
    // already exist when the game has loaded.
    void SetUp() override {
        std::copy(std::begin(stateTable), std::end(stateTable), std::begin(savedTable));
        scene.data.Write("xml", "boiler/boiler_logic_parameters.xml", kParameters);
        script = scene.data.OwnFolder("script");
        for (const char* event : kBoilerEvents) {
            WriteText(script, std::string("user_events/") + event + ".lua", logictest::Noting(event));
        }
        ASSERT_TRUE(scene.Start());
        // The note native is registered after Start, on the Lua machine the scene made.
        lua_register(LuaVM::Instance()->state, "note", logictest::Note);
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
        boiler = PlanetManager::Instance()->currentPlanet;
        ASSERT_NE(boiler, nullptr);
        ASSERT_EQ(boiler->name, "boiler");
        logic = BoilerPlanetLogic::Existing();
        ASSERT_NE(logic, nullptr) << "made while the game loads";
        ASSERT_EQ(logic->zones.size(), 3u);
        animation = dynamic_cast<PlayerAnimation*>(scene.player->animationController);
        ASSERT_NE(animation, nullptr);
        // Points the current camera at the perspective camera, so the camera natives have
        // something to act on.
        currentCamera = &perspectiveCamera;
        Notes().clear();
    }
    void TearDown() override {
        std::copy(std::begin(savedTable), std::end(savedTable), std::begin(stateTable));
        Notes().clear();
    }

    // The test's switch state in place of the play state.
    void UseSwitchState() {
        // Removes every entry named "boiler_state", then puts the test's switch in the last slot.
        // That makes it the only state of that name left for the atmosphere natives to find.
        for (IGameState*& entry : stateTable) {
            if (entry && entry->GetName() == "boiler_state") entry = nullptr;
        }
        stateTable[kStateTableSize - 1] = &switchState;
    }

    // Each call overwrites test.lua and returns RunScript's result, which every test expects to be
    // 0.
    int Run(const std::string& code) {
        WriteText(script, "test.lua", code);
        return LuaVM::Instance()->RunScript("test.lua");
    }

    // Every platform is stopped first, so afterwards exactly the given ids are burning.
    static void Light(const std::vector<int>& ids) {
        FirePlatformsManager* platforms = FirePlatformsManager::Instance();
        for (const auto& entry : *platforms) platforms->StopFiring(entry.first);
        for (int id : ids) platforms->StartFiring(id);
    }
    // Lists the firing ids in the manager's iteration order, for example "burning 5 6".
    static std::string Burning() {
        std::ostringstream out;
        out << "burning";
        for (const auto& entry : *FirePlatformsManager::Instance()) {
            if (FirePlatformsManager::Instance()->IsFiring(entry.first)) out << " " << entry.first;
        }
        return out.str();
    }
    static std::string NoteList() {
        std::string list = "notes";
        for (const std::string& note : Notes()) list += " " + note;
        return list;
    }
    // The player's kick inside its window (or not).
    void Kicking(bool landing) {
        animation->kicking = landing;
        animation->kickTime = landing ? 0.12f : 0;
    }
    // Captures the flag by reference, so each observation reads its current value. The flag must
    // outlive the returned function.
    static std::function<std::string()> Flag(const bool& flag) {
        return [&flag] { return std::string(flag ? "set" : "clear"); };
    }
    // Gives the number that the ball's AI reports as its state, or "none" when no ball has that
    // name.
    static std::string BallState(const char* name) {
        const IntelligentObject* ball = BoilerFireballManager::Instance()->Find(name);
        return ball ? std::to_string(ball->aiController->GetState()) : "none";
    }
    static std::string Balls() {
        std::string states = "balls";
        for (const char* name : {"canonball_1", "canonball_2", "canonball_3", "canonball_4"}) {
            states += " " + BallState(name);
        }
        return states;
    }
    BoilerBehaviour* Boss() const { return BoilerEnemyManager::Instance()->FindBehaviour("boiler"); }
    std::string BossState() const {
        const BoilerBehaviour* boss = Boss();
        std::ostringstream out;
        // Renders the boss's state, its hit count and the state of each flame zone in the
        // flameZones iteration order.
        out << "boss " << boss->state << " hits " << boss->hits << " zones";
        for (const auto& [id, zone] : boss->flameZones) out << " " << zone->state;
        return out.str();
    }
    std::string FollowDistance() const {
        ICameraController* controller = perspectiveCamera.GetController();
        // Only the player-follow controller has a distance. With any other controller, or none,
        // this gives "no follow". std::to_string prints six decimals, as in "26.000000".
        if (!controller || controller->TypeName() != ssPlayerCameraControllerTypeName) return "no follow";
        return std::to_string(static_cast<SSPlayerCameraController*>(controller)->distance);
    }
    int PlayerEmitters() const {
        int count = 0;
        for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
            count += emitter->owner == scene.player;
        }
        return count;
    }
    // Gives -1 when the sample is not loaded, otherwise the harness's count of active voices.
    static int Voices(const char* name) {
        SoundManager* sound = SoundManager::Existing();
        const auto found = sound->samples.find(name);
        return found == sound->samples.end() ? -1 : BassHarness_ActiveVoices(found->second);
    }
    // The first number sums the two burn samples; the second counts the clothes sample.
    static std::string BurnVoices() {
        return std::to_string(Voices("after_player_burned_1") + Voices("after_player_burned_2")) + " " +
               std::to_string(Voices("player_clothes_burned"));
    }
    std::string PlayerPlace() const {
        D3DXVECTOR3 q;
        for (int id : {0, 1, 2}) {
            // Checkpoints 0 to 2 are tried in order. The first one whose position is within 1e-3
            // of the player names the place.
            if (CheckpointsManager::Instance()->GetPosition(id, q) && Distance(scene.player->position, q) < 1e-3f) {
                return "at " + std::to_string(id);
            }
        }
        return "elsewhere";
    }

    // Outlives the scene, whose shutdown may walk the state table.
    SwitchState switchState{"boiler_state"};
    IGameState* savedTable[kStateTableSize] = {};
    PlayScene scene{"medium", 320, 240};
    std::string script;
    Planet* boiler = nullptr;
    BoilerPlanetLogic* logic = nullptr;
    PlayerAnimation* animation = nullptr;
};

TEST_F(BoilerNatives, EachTurnsAwayWhatTheCallingRuleRefusesAndActsOnItsCall) {
    UseSwitchState();
    SoundManager::Existing()->sfxVolume = 100;  // the scene plays muted
    CheckpointsManager* checkpoints = CheckpointsManager::Instance();
    LeversManager* levers = LeversManager::Instance();
    CanonsManager* canons = CanonsManager::Instance();
    BoilerAnimatedObjectManager* door = BoilerAnimatedObjectManager::Instance();
    ASSERT_NE(Boss(), nullptr);
    // The 2D object with id 1 is the one the active_godray row observes.
    Object* godray = Static2DObjectManager::Instance()->Find(1);
    ASSERT_NE(godray, nullptr);

    auto burning = [] { return Burning(); };
    // Builds an arrange step that lights exactly these platforms and clears the notes, so the
    // row's turned-away calls start with no notes.
    auto lit = [](std::vector<int> ids) {
        return [ids] {
            Light(ids);
            Notes().clear();
        };
    };
    auto notes = [] { return NoteList(); };
    auto firedNotes = [this] { return "count " + std::to_string(logic->firedCount) + " " + NoteList(); };
    // For each flag native, calls with no argument or with two arguments are refused. A single
    // argument sets the flag even when it is 0.
    auto flagCase = [](const char* native, bool& flag) {
        const std::string name = native;
        return NativeCase{native, [&flag] { flag = false; }, Flag(flag), {name + "()", name + "(true, true)"},
                          name + "(0)", "set"};
    };
    // The voice counts expected later, such as "1 1", assume that voices from earlier rows no
    // longer count after this harness advance.
    auto quiet = [] { BassTest_Advance(60000); };
    // Resets the bosses and clears notes before each boss row. After that,
    // init_boss_enemy_flame_zone('boiler', 2.5) shows the boss in state 1 with the second flame
    // zone at 1. kill_boss_zone('boiler', 3) shows the boss at 0 with one hit and the third zone
    // at 3, and raises no event.
    auto bossOff = [this] {
        BoilerEnemyManager::Instance()->ResetBosses();
        Notes().clear();
    };
    auto bossState = [this] { return BossState(); };
    auto godrayShown = [godray] { return std::string(godray->visible ? "shown" : "hidden"); };

    // Turned-away calls have the wrong argument count, an unknown name, or a number that is nil,
    // NaN or out of range. Accepted numbers drop their fraction: start_platform_sequence(5.9)
    // lights 5, and init_zone(2.9) lights zone 2's platforms 5 to 8. zone_entered also takes a
    // numeral string. open_next_zone_to(1) stops zone 2's 5 and 6 and leaves zones 1 and 3 alone.
    // check_zone_platform_firing(1, 3) raises on_player_fired only because platform 3 belongs to
    // zone 1 and is burning.
    const std::vector<NativeCase> cases = {
        {"start_platform_sequence", lit({}), burning,
         {"start_platform_sequence()", "start_platform_sequence(5, 6)", "start_platform_sequence(nil)",
          "start_platform_sequence(1e12)"},
         "start_platform_sequence(5.9)", "burning 5"},
        {"init_zone", lit({}), burning, {"init_zone()", "init_zone(2, 2)", "init_zone(0/0)", "init_zone(-1e300)"},
         "init_zone(2.9)", "burning 5 6 7 8"},
        {"zone_entered", lit({5}), burning, {"zone_entered()", "zone_entered(7)"}, "zone_entered('2')",
         "burning 5 6"},
        {"mini_boiler_killed_at_zone", lit({1, 2, 3, 4}), burning,
         {"mini_boiler_killed_at_zone()", "mini_boiler_killed_at_zone(1, 1)"}, "mini_boiler_killed_at_zone(1)",
         "burning 1 2"},
        {"open_next_zone_to", lit({1, 2, 5, 6, 9, 10}), burning,
         {"open_next_zone_to()", "open_next_zone_to(3)", "open_next_zone_to(1, 2)"}, "open_next_zone_to(1)",
         "burning 1 2 9 10"},
        {"check_zone_platform_firing", lit({3}), notes,
         {"check_zone_platform_firing(1)", "check_zone_platform_firing(1, 3, 3)", "check_zone_platform_firing(1, 1)",
          "check_zone_platform_firing(1, 0/0)", "check_zone_platform_firing(2, 3)"},
         "check_zone_platform_firing(1, 3)", "notes on_player_fired"},
        {"check_platform_firing", lit({7}), notes,
         {"check_platform_firing()", "check_platform_firing(8)", "check_platform_firing(7, 7)"},
         "check_platform_firing(7)", "notes on_player_fired"},
        {"check_lever_activated",
         [&] {
             // The lever row first tries check_lever_activated(1) without a landing kick, which is
             // refused. The loop sets the kick only before the acting call. Checking twice then
             // raises on_lever_opened_1 only once.
             levers->Reset();
             Kicking(false);
             Notes().clear();
         },
         notes, {"check_lever_activated(1)", "check_lever_activated()"},
         "check_lever_activated(1) check_lever_activated(1)", "notes on_lever_opened_1"},
        {"check_canon_activated",
         [&] {
             canons->Reset();
             Kicking(false);
             Notes().clear();
         },
         notes, {"check_canon_activated(1)", "check_canon_activated(1, 1)"}, "check_canon_activated(1)",
         "notes on_canon_opened_1"},
        {"shoot_ball",
         [] {
             // Every ball is put back, so afterwards shoot_ball(2.7) changes only canonball_2: its
             // state becomes 0 while the others stay 1.
             for (auto& entry : *BoilerFireballManager::Instance()) {
                 if (auto* ball = dynamic_cast<BallBehaviour*>(entry.second->aiController)) ball->PutBack(entry.second);
             }
         },
         [] { return Balls(); }, {"shoot_ball()", "shoot_ball(5)", "shoot_ball(0)", "shoot_ball(1e12)", "shoot_ball(2, 2)"},
         "shoot_ball(2.7)", "balls 1 0 1 1"},
        {"change_canon_animation_controller", [&] { canons->Reset(); },
         [&] {
             // "shooting" means canon 1 now runs a key-framed controller whose data is the
             // manager's shootCanon animation.
             const auto* motion = dynamic_cast<const KeyFramedROA*>(canons->Find(1)->animationController);
             return std::string(motion && motion->data == &canons->shootCanon ? "shooting" : "opening");
         },
         {"change_canon_animation_controller()", "change_canon_animation_controller(9)"},
         "change_canon_animation_controller(1)", "shooting"},
        {"player_checkpoint_achieved", [&] { checkpoints->activeCheckpoint = 0; },
         [&] { return std::to_string(checkpoints->activeCheckpoint); },
         {"player_checkpoint_achieved()", "player_checkpoint_achieved(1, 2)"}, "player_checkpoint_achieved(2)", "2"},
        {"update_player_fired_retries_count",
         [&] {
             // The player starts 30 below the boiler, away from every checkpoint. Retrying must
             // raise the count from 1 to 2, raise boiler_player_flicker and move the player to the
             // active checkpoint 1.
             logic->firedCount = 1;
             checkpoints->activeCheckpoint = 1;
             scene.player->SetPosition(boiler->position + D3DXVECTOR3(0, -30, 0));
             Notes().clear();
         },
         [&] { return firedNotes() + " " + PlayerPlace(); }, {}, "update_player_fired_retries_count(1)",
         "count 2 notes boiler_player_flicker at 1"},
        {"reset_fired_death_count", [&] { logic->firedCount = 2; }, [&] { return std::to_string(logic->firedCount); },
         {}, "reset_fired_death_count(7)", "0"},
        {"boiler_door_next_animation", [&] { door->ResetDoor(); }, [&] { return std::to_string(door->doorStep); }, {},
         "boiler_door_next_animation(1)", "1"},
        {"enable_player_flicker",
         [&] {
             // With samples enabled, the acting call must start one of the two burn samples and
             // the clothes sample, which gives "1 1".
             playerFlickerFlag = false;
             samplesEnabled = true;
             quiet();
         },
         [] { return std::string(playerFlickerFlag ? "set" : "clear") + " voices " + BurnVoices(); },
         {"enable_player_flicker()", "enable_player_flicker(true, true)"}, "enable_player_flicker(0)",
         "set voices 1 1"},
        flagCase("set_fallen_condition", fallenConditionFlag),
        {"reset_boiler_camera_position", [] { perspectiveCamera.UseSSPlayerController(5, 1, 10); },
         [&] { return FollowDistance(); }, {}, "reset_boiler_camera_position(3)", "26.000000"},
        {"set_camera_distance", [] { perspectiveCamera.UseSSPlayerController(5, 1, 10); },
         [&] { return FollowDistance(); }, {"set_camera_distance()", "set_camera_distance(30, 1)"},
         "set_camera_distance('30.5')", "30.500000"},
        {"position_camera_to_look_boiler_door",
         [] {
             // Both camera rows start from the same look-at. observe compares the eye, taken
             // relative to the boiler's position, with the expected offset within 1e-3.
             perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
             perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 0, 100), D3DXVECTOR3(0, 0, 0));
         },
         [&] {
             const D3DXVECTOR3 eye = perspectiveCamera.eye - boiler->position;
             return std::string(Distance(eye, D3DXVECTOR3(35.3143f, 11.6558f, 11.8037f)) < 1e-3f
                                    ? "door view"
                                    : "other view");
         },
         {}, "position_camera_to_look_boiler_door(1)", "door view"},
        {"position_camera_to_look_boiler_up",
         [] {
             perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
             perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 0, 100), D3DXVECTOR3(0, 0, 0));
         },
         [&] {
             const D3DXVECTOR3 eye = perspectiveCamera.eye - boiler->position;
             return std::string(Distance(eye, D3DXVECTOR3(21.203f, 0.034f, -95.747f)) < 1e-3f
                                    ? "up view"
                                    : "other view");
         },
         {}, "position_camera_to_look_boiler_up()", "up view"},
        {"add_burned_particles_to_player", [] { ParticlesManager::Instance()->Clear(); },
         [&] { return std::to_string(PlayerEmitters()); }, {}, "add_burned_particles_to_player(1)", "1"},
        {"reset_logic",
         [&] {
             // Platform 13 belongs to no zone in kParameters. reset_logic stops the zone platforms
             // 1 to 12, so 13 is left burning. It also clears bossZoneShown and the fired count.
             Light({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
             logic->bossZoneShown = true;
             logic->firedCount = 2;
         },
         [&] {
             return Burning() + " shown " + std::to_string(logic->bossZoneShown) + " count " +
                    std::to_string(logic->firedCount);
         },
         {}, "reset_logic()", "burning 13 shown 0 count 0"},
        {"reset_checkpoints", [&] { checkpoints->activeCheckpoint = 2; },
         [&] { return std::to_string(checkpoints->activeCheckpoint); }, {}, "reset_checkpoints(5)", "0"},
        {"place_player_initial_checkpoint",
         [&] {
             // Moves the player away and makes checkpoint 2 active. The native must return to
             // checkpoint 0 and place the player there.
             checkpoints->activeCheckpoint = 2;
             scene.player->SetPosition(boiler->position + D3DXVECTOR3(0, -30, 0));
         },
         [&] { return std::to_string(checkpoints->activeCheckpoint) + " " + PlayerPlace(); }, {},
         "place_player_initial_checkpoint()", "0 at 0"},
        {"init_boss_enemy_flame_zone", bossOff, bossState,
         {"init_boss_enemy_flame_zone('boiler')", "init_boss_enemy_flame_zone(2)",
          "init_boss_enemy_flame_zone(nil, 2)", "init_boss_enemy_flame_zone('boiler', 2, 2)",
          "init_boss_enemy_flame_zone('nobody', 2)"},
         "init_boss_enemy_flame_zone('boiler', 2.5)", "boss 1 hits 0 zones 0 1 0 0"},
        {"enable_atmospheres_in_boiler", [&] { switchState.atmospheresEnabled = false; },
         [&] { return std::string(switchState.atmospheresEnabled ? "on" : "off"); }, {},
         "enable_atmospheres_in_boiler(false)", "on"},
        {"disable_atmospheres_in_boiler", [&] { switchState.atmospheresEnabled = true; },
         [&] { return std::string(switchState.atmospheresEnabled ? "on" : "off"); }, {},
         "disable_atmospheres_in_boiler(true)", "off"},
        {"init_boss_enemy_sequence", bossOff, bossState,
         {"init_boss_enemy_sequence()", "init_boss_enemy_sequence({})", "init_boss_enemy_sequence('boiler', 1)",
          "init_boss_enemy_sequence('nobody')"},
         "init_boss_enemy_sequence('boiler')", "boss 1 hits 0 zones 0 0 0 0"},
        {"kill_boss_zone", bossOff, [&] { return BossState() + " " + NoteList(); },
         {"kill_boss_zone('boiler')", "kill_boss_zone(true, 1)", "kill_boss_zone('boiler', 1, 1)",
          "kill_boss_zone('nobody', 1)"},
         "kill_boss_zone('boiler', 3)", "boss 0 hits 1 zones 0 0 3 0 notes"},
        {"active_godray", [godray] { godray->visible = true; }, godrayShown,
         {"active_godray(1)", "active_godray(9, false)", "active_godray(1, false, 1)"}, "active_godray(1.2, false)",
         "hidden"},
        {"show_all_boss_zone",
         [&] {
             // Two calls in one run raise on_enter_boss_zone only once and set bossZoneShown.
             logic->bossZoneShown = false;
             Notes().clear();
         },
         [&] { return NoteList() + " shown " + std::to_string(logic->bossZoneShown); }, {},
         "show_all_boss_zone(1) show_all_boss_zone()", "notes on_enter_boss_zone shown 1"},
    };
    // Guards the table against losing or duplicating a row.
    ASSERT_EQ(cases.size(), 32u) << "one row per native";
    lua_State* L = LuaVM::Instance()->state;
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(c.native);
        // Each native must exist as a registered C function; the lookup is popped so the stack
        // stays empty for the check below.
        lua_getglobal(L, c.native);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << "registered";
        lua_pop(L, 1);
        c.arrange();
        // Taken after arrange, so the turned-away calls are compared with the arranged state and
        // not with what earlier rows left.
        const std::string before = c.observe();
        for (const std::string& call : c.turnedAway) {
            EXPECT_EQ(Run(call), 0) << call;
            EXPECT_EQ(c.observe(), before) << call;
        }
        // The kick is set only now, so the earlier no-kick calls are refused by the kick check
        // rather than by their arguments.
        if (std::string(c.native) == "check_lever_activated" || std::string(c.native) == "check_canon_activated") {
            Kicking(true);
        }
        EXPECT_EQ(Run(c.call), 0);
        EXPECT_EQ(c.observe(), c.after) << c.call;
        // Neither the natives nor RunScript may leave values on the Lua stack.
        EXPECT_EQ(lua_gettop(L), 0) << "no results left";
    }
}

// A second show without a reset raises nothing. After reset_logic the event can be raised once
// more.
TEST_F(BoilerNatives, TheBossZoneIsShownOncePerReset) {
    ASSERT_EQ(Run("show_all_boss_zone() show_all_boss_zone()"), 0);
    EXPECT_EQ(NoteList(), "notes on_enter_boss_zone");
    ASSERT_EQ(Run("reset_logic() show_all_boss_zone() show_all_boss_zone()"), 0);
    EXPECT_EQ(NoteList(), "notes on_enter_boss_zone on_enter_boss_zone");
}

// The flag follows only true, while false and nil clear it. Samples play only when the flag is set
// and samples are enabled. The generator is seeded with 7 and one number is drawn, then it is
// seeded with 7 again. If the next number after the call equals that first one, the call drew
// nothing; only the playing case draws exactly one.
TEST_F(BoilerNatives, TheFlickerPlaysOneOfTwoBurnSamplesOnlyWhenSwitchedOnWithSamples) {
    SoundManager::Existing()->sfxVolume = 100;
    const struct {
        const char* call;
        bool samples;
        bool flag;
        const char* voices;
    } cases[] = {
        {"enable_player_flicker(false)", true, false, "0 0"},
        {"enable_player_flicker(nil)", true, false, "0 0"},
        {"enable_player_flicker(true)", false, true, "0 0"},
        {"enable_player_flicker(true)", true, true, "1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " samples " << c.samples);
        BassTest_Advance(60000);
        playerFlickerFlag = !c.flag;
        samplesEnabled = c.samples;
        SeedGameRand(7);
        const int first = GameRand();
        SeedGameRand(7);
        ASSERT_EQ(Run(c.call), 0);
        EXPECT_EQ(playerFlickerFlag, c.flag);
        EXPECT_EQ(BurnVoices(), c.voices);
        const bool drawn = std::string(c.voices) != "0 0";
        EXPECT_EQ(GameRand() == first, !drawn) << "one number drawn only for the samples played";
    }
    samplesEnabled = true;
    int seen[3] = {0, 0, 0};
    // Forty runs with samples on. Each run must start exactly one of the two burn samples.
    for (int i = 0; i < 40; ++i) {
        BassTest_Advance(60000);
        ASSERT_EQ(Run("enable_player_flicker(true)"), 0);
        seen[1] += Voices("after_player_burned_1");
        seen[2] += Voices("after_player_burned_2");
        ASSERT_EQ(seen[1] + seen[2], i + 1) << "one burn sample each time";
    }
    // floor(RandomFloat(1, 2.5)) is 1 two times in three.
    EXPECT_GT(seen[1], seen[2]);
    EXPECT_GT(seen[2], 0);
}

// With a dummy controller or none, neither native replaces the controller or gives it a distance.
// With no current camera at all, the script must still return 0.
TEST_F(BoilerNatives, OnlyTheFollowCameraTakesADistance) {
    for (const char* controller : {"dummy", "none"}) {
        SCOPED_TRACE(controller);
        if (std::string(controller) == "dummy") {
            perspectiveCamera.UseDummyController();
        } else {
            perspectiveCamera.ReplaceController(nullptr);
        }
        ICameraController* before = perspectiveCamera.GetController();
        ASSERT_EQ(Run("set_camera_distance(30) reset_boiler_camera_position()"), 0);
        EXPECT_EQ(perspectiveCamera.GetController(), before);
        EXPECT_EQ(FollowDistance(), "no follow");
    }
    currentCamera = nullptr;
    EXPECT_EQ(Run("set_camera_distance(30) reset_boiler_camera_position()"), 0) << "no camera at all";
}

// The dummy controller is kept while eye and target move to fixed offsets from the boiler. up
// becomes the unit vector of the eye's offset.
TEST_F(BoilerNatives, TheFixedViewsLookFromTheBoilerAndKeepTheController) {
    const struct {
        const char* call;
        D3DXVECTOR3 eye, target;
    } cases[] = {
        {"position_camera_to_look_boiler_door()", {35.3143f, 11.6558f, 11.8037f}, {30.8736f, 9.96323f, -2.62102f}},
        {"position_camera_to_look_boiler_up()", {21.203f, 0.034f, -95.747f}, {5.50372f, -0.493218f, -29.4485f}},
    };
    perspectiveCamera.UseDummyController();
    ICameraController* dummy = perspectiveCamera.GetController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 0, 100), D3DXVECTOR3(0, 0, 0));
        ASSERT_EQ(Run(c.call), 0);
        EXPECT_LT(Distance(perspectiveCamera.eye, boiler->position + c.eye), 1e-3f);
        EXPECT_LT(Distance(perspectiveCamera.at, boiler->position + c.target), 1e-3f);
        EXPECT_LT(Distance(perspectiveCamera.up, Unit(c.eye)), 1e-5f);
        EXPECT_EQ(perspectiveCamera.GetController(), dummy);
    }
}

// Without the planet "boiler" or a camera the fixed views do nothing; without
// a play state that carries the switch the atmosphere natives do nothing.
class BoilerNativesAlone : public testing::Test {
protected:
    // Clears the camera pointer and destroys the singletons the test may have made, so later tests
    // start without them.
    void TearDown() override {
        currentCamera = nullptr;
        PlanetManager::Destroy();
        DataLocatorManager::Destroy();
    }
    TestData data;
    Scripts scripts{data};
};

TEST_F(BoilerNativesAlone, TheFixedViewsNeedTheBoilerAndACamera) {
    const char* views = "position_camera_to_look_boiler_door() position_camera_to_look_boiler_up()";
    const D3DXVECTOR3 eye(0, 0, 100);
    auto reset = [&] {
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(eye, D3DXVECTOR3(0, 0, 0));
    };
    // The only planet written is "other", so the planet manager can exist with no planet named
    // "boiler".
    data.Write("xml", "planets.xml",
               "<planets><planet name=\"other\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" "
               "radius=\"5\"/></planet></planets>");
    data.WriteLocation();
    currentCamera = &perspectiveCamera;
    reset();
    // The first run comes before anything creates the planet manager. FindPlanet below creates it
    // for the second run.
    ASSERT_EQ(scripts.Run(views), 0) << "no planet manager";
    EXPECT_LT(Distance(perspectiveCamera.eye, eye), 1e-5f);
    ASSERT_NE(PlanetManager::Instance()->FindPlanet("other"), nullptr);
    ASSERT_EQ(scripts.Run(views), 0) << "no planet named boiler";
    EXPECT_LT(Distance(perspectiveCamera.eye, eye), 1e-5f);
    // A refused view leaves up unchanged as well as the eye.
    EXPECT_LT(Distance(perspectiveCamera.up, D3DXVECTOR3(0, 1, 0)), 1e-5f);
    currentCamera = nullptr;
    EXPECT_EQ(scripts.Run(views), 0) << "no camera";
}

TEST_F(BoilerNativesAlone, TheAtmospheresSwitchOnlyOnAStateThatCarriesIt) {
    // With no state named "boiler_state", both natives do nothing and still return 0.
    for (IGameState*& entry : stateTable) {
        if (entry && entry->GetName() == "boiler_state") entry = nullptr;
    }
    EXPECT_EQ(scripts.Run("disable_atmospheres_in_boiler() enable_atmospheres_in_boiler()"), 0) << "no such state";
    RecordingState plain("boiler_state");
    SwitchState carrier("boiler_state");
    // The plain state sits in an earlier slot than the carrier. While it is there, disable changes
    // nothing, so only the first state of that name is used.
    stateTable[kStateTableSize - 2] = &plain;
    stateTable[kStateTableSize - 1] = &carrier;
    ASSERT_EQ(scripts.Run("disable_atmospheres_in_boiler()"), 0);
    EXPECT_TRUE(carrier.atmospheresEnabled) << "the first state of that name does not carry it";
    stateTable[kStateTableSize - 2] = nullptr;
    ASSERT_EQ(scripts.Run("disable_atmospheres_in_boiler()"), 0);
    EXPECT_FALSE(carrier.atmospheresEnabled);
    ASSERT_EQ(scripts.Run("enable_atmospheres_in_boiler()"), 0);
    EXPECT_TRUE(carrier.atmospheresEnabled);
    // carrier is a local, so its slot is cleared before it goes out of scope; this fixture does
    // not restore the table in TearDown.
    stateTable[kStateTableSize - 1] = nullptr;
}

}  // namespace

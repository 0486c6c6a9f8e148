// The iuranus natives on the real game data: for each of the 28, the calls
// the calling rule turns away change nothing, and the call that acts has
// its effect on the planet logic, the enemies, the elements, the scenery,
// the player, the flags or the sound. Event scripts of the test's own note
// the events the natives raise.
#include "../iuranus/IuranusPlayScene.h"
#include "../logic/LogicTestKit.h"

#include "engine/sound/SoundManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "world/animation/RigidControllers.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAIController.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using iuranustest::PlayScene;
using logictest::Notes;

// A file below a folder, its subfolders made as needed.
void WriteText(const std::string& folder, const std::string& relative, const std::string& text) {
    // The path is the folder joined with the relative name; create_directories makes any missing
    // parent folders, and the temporary stream closes at the end of the statement, so the file is
    // complete before a run reads it.
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One row per native: arrange sets the state up, and observe renders what the native could change
// as a string, so before and after are compared as text; each turnedAway call must leave that text
// unchanged, and call must turn it into after.
struct NativeCase {
    const char* native;
    std::function<void()> arrange;
    std::function<std::string()> observe;
    std::vector<std::string> turnedAway;  // calls that must change nothing
    std::string call;                     // the call that acts
    std::string after;                    // what observe shows then
};

class IuranusNatives : public testing::Test {
protected:
    void SetUp() override {
        // The event scripts are written under the scene's own script folder before scene.Start, so
        // they are in place when the game begins.
        script = scene.data.OwnFolder("script");
        for (const char* event : {"on_player_in_ass", "on_iuranus_victory_not_achieved", "on_iuranus_victory_achieved",
                                  "on_iuranus_checkpoint_1_achieved", "on_iuranus_victory_condition_achieved"}) {
            // Each event script notes its own name, so the notes in Counters show which events a
            // native raised and in what order.
            WriteText(script, std::string("user_events/") + event + ".lua",
                                               logictest::Noting(event));
        }
        ASSERT_TRUE(scene.Start());
        // note is registered after Start, on the state that Start leaves in the VM, because the
        // event scripts call it.
        lua_register(LuaVM::Instance()->state, "note", logictest::Note);
        logic = IuranusPlanetLogic::Existing();
        ASSERT_NE(logic, nullptr);
        // Notes made while the scene started are dropped, so the first case sees only its own.
        Notes().clear();
    }
    void TearDown() override { Notes().clear(); }

    // Every Run rewrites test.lua with the code and returns the VM's status for running it.
    int Run(const std::string& code) {
        WriteText(script, "test.lua", code);
        return LuaVM::Instance()->RunScript("test.lua");
    }

    // Enemies standing at the points, in order, with their minds in state 0.
    void EnemiesAt(const std::vector<D3DXVECTOR3>& points) {
        // The enemies are cleared first, so the list holds exactly these enemies in the order of
        // the points, each standing at its point.
        scene.enemies->Clear();
        for (const D3DXVECTOR3& p : points) {
            IntelligentObject* enemy = scene.Spawn(p);
            ASSERT_NE(enemy, nullptr);
            scene.Stand(*enemy, p);
            enemy->aiController->SetState(0);
        }
    }
    // The AI state of each enemy, in list order, for example "enemies 28 0".
    std::string EnemyStates() const {
        std::ostringstream out;
        out << "enemies";
        for (const IntelligentObject* enemy : *scene.enemies) out << " " << enemy->aiController->GetState();
        return out.str();
    }
    // Counters puts the eaten and on-screen counts, both victory flags, the number spawned, the
    // timer names and the notes on one line, so a single comparison checks all of them.
    std::string Counters() const {
        std::ostringstream out;
        out << "eaten " << logic->enemiesEaten << " on " << logic->enemiesInScreen << " condition "
            << logic->victoryConditionAchieved << " fired " << logic->victoryEventFired << " spawned "
            << scene.enemies->size() << " timers";
        for (const Timer* timer : TimerManager::Instance()->timers) out << " " << timer->name;
        out << " notes";
        for (const std::string& note : Notes()) out << " " << note;
        return out.str();
    }
    // Gives "cycle/action" of the relation pending on the named element, or "none"; "/eat" means
    // an empty cycle with the action eat.
    std::string Requested(const char* element) const {
        const IntelligentObject* object = IuranusPlanetElementsManager::Instance()->Find(element);
        if (!object || !object->pendingRelation) return "none";
        return object->pendingRelation->target->cycle + "/" + object->pendingRelation->target->action;
    }
    // Every element is set to its idle state, where its graph has one, and has its pending
    // relation dropped, so the anim cases start with nothing requested.
    void IdleElements() const {
        for (auto& entry : *IuranusPlanetElementsManager::Instance()) {
            IntelligentObject* element = entry.second;
            const AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find(entry.first.c_str());
            if (AnimationState* idle = FindAnimationState(graph, "idle", "")) element->animationState = idle;
            element->pendingRelation = nullptr;
        }
    }
    // Each emitter is labelled by its owner, bush_1, mouth or other, in the manager's order.
    std::string Emitters() const {
        std::ostringstream out;
        out << "emitters";
        for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
            out << " " << (emitter->owner == IuranusAnimatedObjectManager::Instance()->Find("bush_1")   ? "bush_1"
                           : emitter->owner == IuranusPlanetElementsManager::Instance()->Find("mouth") ? "mouth"
                                                                                                          : "other");
        }
        return out.str();
    }
    // Adds up the active voices of the three expel samples; a sample that is not loaded adds
    // nothing.
    int ExpelVoices() const {
        int voices = 0;
        SoundManager* sound = SoundManager::Existing();
        for (const char* name : {"player_expeled_by_ass_1", "player_expeled_by_ass_2", "player_expeled_by_ass_3"}) {
            auto found = sound->samples.find(name);
            if (found != sound->samples.end()) voices += BassHarness_ActiveVoices(found->second);
        }
        return voices;
    }
    // The flag is captured by reference, so observe reads its value at the moment it is called;
    // this needs the flag to outlive the lambda, as the global flags here do.
    static std::function<std::string()> Flag(const bool& flag) {
        return [&flag] { return std::string(flag ? "set" : "clear"); };
    }

    PlayScene scene{"medium", 320, 240};
    std::string script;
    IuranusPlanetLogic* logic = nullptr;
};

TEST_F(IuranusNatives, EachTurnsAwayWhatTheCallingRuleRefusesAndActsOnItsCall) {
    // Three ground points: one near the mouth, one 0.3 along the opening's right vector from the
    // ass, and one far from both; the expel and anim cases place enemies on them.
    const D3DXVECTOR3 mouth = scene.OnGround({0, 15, 0.3f});
    const IntelligentObject& opening = *IuranusPlanetElementsManager::Existing()->Find("ass");
    const D3DXVECTOR3 ass = scene.OnGround(opening.position + opening.right * 0.3f);
    const D3DXVECTOR3 far = scene.OnGround({15, 0, 0});
    // fresh(eaten, on) returns an arrange step that resets the logic, sets the two counts, and
    // clears the enemies, timers, notes and the inside flag.
    auto fresh = [this](int eaten, int on) {
        return [this, eaten, on] {
            logic->Reset();
            logic->enemiesEaten = eaten;
            logic->enemiesInScreen = on;
            scene.enemies->Clear();
            TimerManager::Instance()->Clear();
            Notes().clear();
            playerInsideAssFlag = false;
        };
    };
    auto counters = [this] { return Counters(); };
    auto enemyStates = [this] { return EnemyStates(); };
    // For the flag natives, arrange clears the flag, a call with no arguments or two arguments
    // must leave it clear, and a call with one argument sets it, even when that argument is 0.
    auto flagCase = [](const char* native, bool& flag) {
        const std::string name = native;
        return NativeCase{native,
                          [&flag] { flag = false; },
                          Flag(flag),
                          {name + "()", name + "(true, true)"},
                          name + "(0)",
                          "set"};
    };
    // move_object's observe reads the bush's time and IsFinished, so the bush's animation
    // controller must be keyframed.
    KeyFramedROA* bush = dynamic_cast<KeyFramedROA*>(
        IuranusAnimatedObjectManager::Instance()->Find("bush_1")->animationController);
    ASSERT_NE(bush, nullptr);
    const AnimationStateGraph* playerGraph = AnimationStateGraphFactory::Instance()->Find("player");

    // Reading the rows: create_enemy spawns one enemy, counts it on screen and starts a
    // create_iuranus_enemy timer, and ignores an extra argument; increment_eaten_enemy, starting
    // one short of checkPoint1, reaches it, which also spawns an enemy and raises the checkpoint
    // event.
    const std::vector<NativeCase> cases = {
        {"create_enemy", fresh(0, 0), counters, {}, "create_enemy(1, 'ignored')",
         "eaten 0 on 1 condition 0 fired 0 spawned 1 timers create_iuranus_enemy notes"},
        // The eaten count one short of the rules' first check point.
        {"increment_eaten_enemy", fresh(logic->checkPoint1 - 1, 0), counters, {}, "increment_eaten_enemy()",
         "eaten " + std::to_string(logic->checkPoint1) +
             " on 1 condition 0 fired 0 spawned 1 timers create_iuranus_enemy notes "
             "on_iuranus_checkpoint_1_achieved"},
        {"check_fart_to_do", fresh(3, 0), counters, {}, "check_fart_to_do(true)",
         "eaten 3 on 0 condition 0 fired 0 spawned 0 timers notes on_player_in_ass"},
        flagCase("player_win", playerWinFlag),
        flagCase("player_lose", playerLoseFlag),
        flagCase("player_lose_timeout", playerLoseTimeoutFlag),
        flagCase("take_player_control_out", playerControlOutFlag),
        {"check_iuranus_victory_achieved", fresh(0, 0), counters, {}, "check_iuranus_victory_achieved()",
         "eaten 0 on 0 condition 0 fired 0 spawned 0 timers notes on_iuranus_victory_not_achieved"},
        flagCase("player_inside_ass", playerInsideAssFlag),
        // From one short of the count back to the rules' recovery point.
        {"reset_counter_to_fail_point",
         [&] {
             // fresh is called at once, then both victory flags are set, so the reset is seen to
             // clear them while leaving the on-screen count of 2 alone.
             fresh(logic->numEnemiesEatenForVictory - 1, 2)();
             logic->victoryConditionAchieved = logic->victoryEventFired = true;
         },
         counters, {}, "reset_counter_to_fail_point()",
         "eaten " +
             std::to_string(IuranusPlanetLogic::FractionOf(logic->numEnemiesEatenForVictory,
                                                           logic->failVictoryCheckPointRecovery)) +
             " on 2 condition 0 fired 0 spawned 0 timers notes"},
        {"decrement_enemies_in_screen", fresh(0, 1), counters, {},
         "decrement_enemies_in_screen() decrement_enemies_in_screen()",
         "eaten 0 on 0 condition 0 fired 0 spawned 0 timers notes"},
        {"create_initial_enemies", fresh(0, 0), counters, {}, "create_initial_enemies()",
         "eaten 0 on 4 condition 0 fired 0 spawned 4 timers notes"},
        {"expel_enemies_around_mouth", [&] { EnemiesAt({mouth, far}); }, enemyStates, {},
         "expel_enemies_around_mouth()", "enemies 28 0"},
        {"expel_enemies_around_ass", [&] { EnemiesAt({far, ass}); }, enemyStates, {}, "expel_enemies_around_ass()",
         "enemies 0 29"},
        {"expel_player_from_ass",
         [&] {
             // The player jogs at speed 7 with nothing pending; the expel must request the thrown
             // cycle and set the speed to 3.
             scene.player->animationState = FindAnimationState(playerGraph, "jog", "");
             scene.player->pendingRelation = nullptr;
             scene.player->speed = 7;
         },
         [&] {
             const AnimationRelation* pending = scene.player->pendingRelation;
             return (pending ? pending->target->cycle : std::string("none")) + " at " +
                    std::to_string(scene.player->speed);
         },
         {}, "expel_player_from_ass()", "thrown at 3.000000"},
        flagCase("deep_player_into_ass", deepPlayerIntoAssFlag),
        {"anim_iuranus_enemies_victory", [&] { EnemiesAt({far, mouth}); }, enemyStates, {},
         "anim_iuranus_enemies_victory()", "enemies 30 30"},
        {"reset_iuranus_enemies_states",
         [&] {
             // One enemy is placed far away and one at the ass, and both are put in state 25; the
             // reset returns each of them to 0 wherever it stands.
             EnemiesAt({far, ass});
             for (IntelligentObject* enemy : *scene.enemies) enemy->aiController->SetState(25);
         },
         enemyStates, {}, "reset_iuranus_enemies_states()", "enemies 0 0"},
        {"anim_mouth", [&] { IdleElements(); },
         [&] { return Requested("mouth") + " " + Requested("land") + " " + Requested("ass"); },
         {"anim_mouth('eat')", "anim_mouth(1, nil)", "anim_mouth(1, 'eat', 2)", "anim_mouth(1, true)"},
         "anim_mouth(1.7, 'eat')", "/eat /eat none"},
        {"anim_ass", [&] { IdleElements(); },
         [&] { return Requested("ass") + " " + Requested("ass_inside") + " " + Requested("mouth"); },
         {"anim_ass('little_fart')", "anim_ass(1, {})"}, "anim_ass('1', 'little_fart')",
         "/little_fart /little_fart none"},
        {"move_object", [&] { bush->time = 1e6f; },
         [&] { return std::string(bush->IsFinished() ? "resting" : "moving"); },
         {"move_object()", "move_object(nil)", "move_object('bush_1', 1)", "move_object('bush_9')"},
         "move_object('bush_1')", "moving"},
        {"kill_enemies_in_mouth",
         [&] {
             // Two enemies stand at the mouth and one far away; the first is put in state 33 and
             // both mouth enemies are registered as eaten, so after the kill only the far enemy
             // remains, in state 0.
             EnemiesAt({mouth, mouth, far});
             auto at = scene.enemies->begin();
             (*at)->aiController->SetState(33);
             // ++at moves to the second enemy before it is added, so both mouth enemies are
             // registered as eaten.
             scene.enemies->AddEatenEnemy(*at);
             scene.enemies->AddEatenEnemy(*++at);
         },
         enemyStates, {}, "kill_enemies_in_mouth()", "enemies 0"},
        {"add_particle", [&] { ParticlesManager::Instance()->Clear(); }, [&] { return Emitters(); },
         {"add_particle('bush_1')", "add_particle('bush_9', 'playerRun')", "add_particle('bush_1', nil)",
          "add_particle('bush_1', 'no_such_kind')"},
         "add_particle('bush_1', 'playerRun')", "emitters bush_1"},
        {"add_planet_particle", [&] { ParticlesManager::Instance()->Clear(); }, [&] { return Emitters(); },
         {"add_planet_particle('mouth')", "add_planet_particle('bush_1', 'playerRun')",
          "add_planet_particle(false, 'playerRun')"},
         "add_planet_particle('mouth', 'playerRun')", "emitters mouth"},
        {"reset_iuranus_logic_counters",
         [&] {
             // After fresh(3, 4) all three flags are set; the reset zeroes the eaten count and all
             // three flags but keeps the on-screen count of 4.
             fresh(3, 4)();
             logic->victoryConditionAchieved = logic->victoryEventFired = logic->checkpointJustAchieved = true;
         },
         [&] { return Counters() + " just " + std::to_string(logic->checkpointJustAchieved); }, {},
         "reset_iuranus_logic_counters()", "eaten 0 on 4 condition 0 fired 0 spawned 0 timers notes just 0"},
        {"reset_iuranus_enemies_in_screen", fresh(2, 4), counters, {}, "reset_iuranus_enemies_in_screen()",
         "eaten 2 on 0 condition 0 fired 0 spawned 0 timers notes"},
        flagCase("take_player_control_out_but_anim", playerControlOutButAnimFlag),
        {"play_player_expel_sample_rand",
         [&] {
             // Samples are switched on and the volume raised so that the one expel sample the call
             // plays counts as an active voice.
             samplesEnabled = true;
             SoundManager::Existing()->sfxVolume = 100;
         },
         [&] { return std::to_string(ExpelVoices()); }, {}, "play_player_expel_sample_rand(1)", "1"},
    };
    // The row count guards against a native losing its row while the table is edited.
    ASSERT_EQ(cases.size(), 28u) << "one row per native";
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(c.native);
        // Each native must be a C function in the globals; the pop leaves the stack as it was
        // before the case.
        lua_getglobal(LuaVM::Instance()->state, c.native);
        EXPECT_TRUE(lua_iscfunction(LuaVM::Instance()->state, -1)) << "registered";
        lua_pop(LuaVM::Instance()->state, 1);
        // arrange comes before the first observe, so each turned-away call is compared against the
        // arranged state rather than the one the previous case left.
        c.arrange();
        const std::string before = c.observe();
        for (const std::string& call : c.turnedAway) {
            EXPECT_EQ(Run(call), 0) << call;
            EXPECT_EQ(c.observe(), before) << call;
        }
        // The acting call runs last, after every turned-away call has been shown to change
        // nothing.
        EXPECT_EQ(Run(c.call), 0);
        EXPECT_EQ(c.observe(), c.after) << c.call;
        // Checked after every case, so a native that leaves results on the stack is caught at its
        // own row.
        EXPECT_EQ(lua_gettop(LuaVM::Instance()->state), 0) << "no results left";
    }
}

// The recovery as the parameters file gives it, whatever it reads: the
// count goes back to floor(count x recovery), never outside 0 to the count.
TEST_F(IuranusNatives, TheFailPointHoldsTheCountWhateverTheRecoveryReads) {
    struct Case {
        const char* recovery;
        int eaten;
    };
    // Starting from 10 eaten: 0.5 gives 5, 0.33 gives 3.3 and so 3, 2 and 1e30 are held at 10,
    // negatives and nan give 0, and inf gives 10.
    const Case cases[] = {{"0.5", 5}, {"0.33", 3}, {"0", 0}, {"1", 10}, {"2", 10},
                          {"1e30", 10}, {"-1e30", 0}, {"-0.5", 0}, {"nan", 0}, {"inf", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recovery);
        scene.data.Write("xml", "iuranus/iuranus_logic_parameters.xml",
                         std::string("<logic num_birth_points=\"4\" num_enemies_eaten_for_victory=\"10\" "
                                     "total_enemies_in_screen=\"12\" fail_victory_check_point_recovery=\"") +
                             c.recovery + "\"/>");
        // The parameters are read again after each rewrite, so every case runs with its own
        // recovery.
        logic->LoadParameters();
        // The count of 10 and both victory flags are set each round, so every case shows the count
        // moving and the flags cleared.
        logic->enemiesEaten = 10;
        logic->victoryConditionAchieved = logic->victoryEventFired = true;
        ASSERT_EQ(Run("reset_counter_to_fail_point()"), 0);
        EXPECT_EQ(logic->enemiesEaten, c.eaten);
        EXPECT_FALSE(logic->victoryConditionAchieved);
        EXPECT_FALSE(logic->victoryEventFired);
    }
}

TEST_F(IuranusNatives, TheExpelSampleIsOneOfThreeAndSilentWithSamplesOff) {
    SoundManager::Existing()->sfxVolume = 100;  // the scene plays muted
    // With samples switched off the call plays nothing.
    samplesEnabled = false;
    ASSERT_EQ(Run("play_player_expel_sample_rand()"), 0);
    EXPECT_EQ(ExpelVoices(), 0);
    samplesEnabled = true;
    int seen[4] = {0, 0, 0, 0};
    SoundManager* sound = SoundManager::Existing();
    // Sixty rounds: before each call no expel voice is active, and after it exactly one of the
    // three is.
    for (int i = 0; i < 60; ++i) {
        BassTest_Advance(60000);  // the last one has played out
        ASSERT_EQ(ExpelVoices(), 0);
        ASSERT_EQ(Run("play_player_expel_sample_rand()"), 0);
        ASSERT_EQ(ExpelVoices(), 1);
        // seen is indexed by sample number 1 to 3, so seen[0] stays unused.
        for (int n = 1; n <= 3; ++n) {
            const auto found = sound->samples.find("player_expeled_by_ass_" + std::to_string(n));
            ASSERT_NE(found, sound->samples.end());
            seen[n] += BassHarness_ActiveVoices(found->second);
        }
    }
    // The expected shares: the first two samples each sound more often than the third, and the
    // third still sounds at least once in 60 calls.
    EXPECT_GT(seen[1], seen[3]);
    EXPECT_GT(seen[2], seen[3]);
    EXPECT_GT(seen[3], 0);
}

}  // namespace

/*
 * Binds the Iuranus planet's natives. Most of them forward directly to the singletons for planet
 * logic, enemies, planet elements or animated objects. Several set shared player flags through
 * SetFlagNative, and a few act on the player directly. Natives that take arguments check their
 * count and type, and a mismatch does nothing. AddParticleOn is a single template used for two
 * managers, which differ only in where the owner name is looked up.
 */
#include "planets/script/IuranusFunctions.h"

#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/script/NativeCall.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/Player.h"

namespace {

IuranusPlanetLogic* Logic() { return IuranusPlanetLogic::Instance(); }
IuranusEnemyManager* Enemies() { return IuranusEnemyManager::Instance(); }
IuranusPlanetElementsManager* Elements() { return IuranusPlanetElementsManager::Instance(); }

int CreateEnemy(lua_State*) {
    // This native and the other no-argument natives ignore any Lua arguments they are given.
    Logic()->CreateEnemy();
    return 0;
}

int IncrementEatenEnemy(lua_State*) {
    Logic()->IncrementEatenEnemy();
    return 0;
}

int CheckFartToDo(lua_State*) {
    Logic()->CheckFartToDo();
    return 0;
}

int PlayerWin(lua_State* state) { return SetFlagNative(state, playerWinFlag); }
int PlayerLose(lua_State* state) { return SetFlagNative(state, playerLoseFlag); }
int PlayerLoseTimeout(lua_State* state) { return SetFlagNative(state, playerLoseTimeoutFlag); }
int TakePlayerControlOut(lua_State* state) { return SetFlagNative(state, playerControlOutFlag); }

int CheckIuranusVictoryAchieved(lua_State*) {
    Logic()->CheckVictory();
    return 0;
}

int PlayerInsideAss(lua_State* state) { return SetFlagNative(state, playerInsideAssFlag); }

int ResetCounterToFailPoint(lua_State*) {
    Logic()->ResetCounterToFailPoint();
    return 0;
}

int DecrementEnemiesInScreen(lua_State*) {
    IuranusPlanetLogic* logic = Logic();
    // The count is held at zero: a decrement at 0 changes nothing, so extra calls can never make
    // it negative.
    if (logic->enemiesInScreen > 0) {
        --logic->enemiesInScreen;
    }
    return 0;
}

int CreateInitialEnemies(lua_State*) {
    Logic()->CreateInitialEnemies();
    return 0;
}

int ExpelEnemiesAroundMouth(lua_State*) {
    Enemies()->ExpelEnemiesAroundMouth();
    return 0;
}

int ExpelEnemiesAroundAss(lua_State*) {
    Enemies()->ExpelEnemiesAroundAss();
    return 0;
}

// Out of whatever the player does: towards "idle" (even a transition that
// would wait for its action), then "thrown" where the graph allows it now.
int ExpelPlayerFromAss(lua_State*) {
    Player* player = Player::Instance();
    // idle is set first as a fallback, and thrown replaces it only when its transition need not
    // finish. pendingRelation therefore ends on thrown or idle, or stays as it was when neither
    // relation is found.
    if (AnimationRelation* idle = FindAnimationRelation(player->animationState, "idle", 0, true)) {
        player->pendingRelation = idle;
    }
    AnimationRelation* thrown = FindAnimationRelation(player->animationState, "thrown", 0, true);
    if (thrown && !thrown->mustFinish) {
        player->pendingRelation = thrown;
    }
    // The speed becomes 3 whichever relation was chosen.
    player->speed = 3.0f;
    return 0;
}

int DeepPlayerIntoAss(lua_State* state) { return SetFlagNative(state, deepPlayerIntoAssFlag); }

int AnimIuranusEnemiesVictory(lua_State*) {
    Enemies()->AnimEnemiesVictory();
    return 0;
}

int ResetIuranusEnemiesStates(lua_State*) {
    Enemies()->ResetEnemiesStates();
    return 0;
}

int AnimMouth(lua_State* state) {
    std::string name;
    // Argument 1 is read as an integer and argument 2 as the name. A second argument that is not a
    // string skips the call.
    if (HasArgs(state, 2) && StringArg(state, 2, name)) {
        Elements()->AnimMouth(IntegerArg(state, 1), name);
    }
    return 0;
}

int AnimAss(lua_State* state) {
    std::string name;
    if (HasArgs(state, 2) && StringArg(state, 2, name)) {
        Elements()->AnimAss(IntegerArg(state, 1), name);
    }
    return 0;
}

int MoveObject(lua_State* state) {
    std::string name;
    if (HasArgs(state, 1) && StringArg(state, 1, name)) {
        IuranusAnimatedObjectManager::Instance()->StartMoving(name);
    }
    return 0;
}

int KillEnemiesInMouth(lua_State*) {
    Enemies()->KillEnemiesInMouth();
    return 0;
}

// An emitter of the kind following the owner; none for an unknown owner.
template <class Manager>
int AddParticleOn(lua_State* state) {
    std::string ownerName;
    std::string kind;
    if (!HasArgs(state, 2) || !StringArg(state, 1, ownerName) || !StringArg(state, 2, kind)) {
        return 0;
    }
    // For example, add_particle looks up the owner among IuranusAnimatedObjectManager's objects,
    // while add_planet_particle looks it up among the planet elements.
    if (Object* owner = Manager::Instance()->Find(ownerName)) {
        ParticlesManager::Instance()->AddEmitter(kind, owner, false, true);
    }
    return 0;
}

int ResetIuranusLogicCounters(lua_State*) {
    Logic()->Reset();
    return 0;
}

int ResetIuranusEnemiesInScreen(lua_State*) {
    // The count is set straight to 0, unlike the single step down in decrement_enemies_in_screen.
    Logic()->enemiesInScreen = 0;
    return 0;
}

int TakePlayerControlOutButAnim(lua_State* state) { return SetFlagNative(state, playerControlOutButAnimFlag); }

// "player_expeled_by_ass_1" to "_3"; no number is drawn while samples are off.
int PlayPlayerExpelSampleRand(lua_State*) {
    PlayNumberedSample("player_expeled_by_ass_%d", 3);
    return 0;
}

const Native kIuranus[] = {
    {"create_enemy", CreateEnemy},
    {"increment_eaten_enemy", IncrementEatenEnemy},
    {"check_fart_to_do", CheckFartToDo},
    {"player_win", PlayerWin},
    {"player_lose", PlayerLose},
    {"player_lose_timeout", PlayerLoseTimeout},
    {"take_player_control_out", TakePlayerControlOut},
    {"check_iuranus_victory_achieved", CheckIuranusVictoryAchieved},
    {"player_inside_ass", PlayerInsideAss},
    {"reset_counter_to_fail_point", ResetCounterToFailPoint},
    {"decrement_enemies_in_screen", DecrementEnemiesInScreen},
    {"create_initial_enemies", CreateInitialEnemies},
    {"expel_enemies_around_mouth", ExpelEnemiesAroundMouth},
    {"expel_enemies_around_ass", ExpelEnemiesAroundAss},
    {"expel_player_from_ass", ExpelPlayerFromAss},
    {"deep_player_into_ass", DeepPlayerIntoAss},
    {"anim_iuranus_enemies_victory", AnimIuranusEnemiesVictory},
    {"reset_iuranus_enemies_states", ResetIuranusEnemiesStates},
    {"anim_mouth", AnimMouth},
    {"anim_ass", AnimAss},
    {"move_object", MoveObject},
    {"kill_enemies_in_mouth", KillEnemiesInMouth},
    {"add_particle", AddParticleOn<IuranusAnimatedObjectManager>},
    {"add_planet_particle", AddParticleOn<IuranusPlanetElementsManager>},
    {"reset_iuranus_logic_counters", ResetIuranusLogicCounters},
    {"reset_iuranus_enemies_in_screen", ResetIuranusEnemiesInScreen},
    {"take_player_control_out_but_anim", TakePlayerControlOutButAnim},
    {"play_player_expel_sample_rand", PlayPlayerExpelSampleRand},
};

}  // namespace

// All 28 entries of the table are registered into the given Lua state.
void RegisterIuranusFunctions(lua_State* state) { RegisterNatives(state, kIuranus); }

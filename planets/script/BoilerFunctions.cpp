/*
 * Binds the boiler planet's natives for Lua. Each C function checks its argument count, reads its
 * arguments, and then either forwards to a boiler singleton (planet logic, fire platforms, levers,
 * canons, fireballs, checkpoints, enemies, animated objects) or changes shared flags and the
 * camera. Two templates cover the common argument shapes, an integer alone or an enemy name with
 * an optional zone. Nearly every native returns 0, so scripts get no results.
 * RegisterBoilerFunctions enters the whole table under its Lua names.
 */
#include "planets/script/BoilerFunctions.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/logic/UserEventRunner.h"
#include "planets/script/AtmospheresSwitch.h"
#include "planets/script/CameraFunctions.h"
#include "planets/script/NativeCall.h"
#include "world/objects/GameFlags.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <string>

namespace {

BoilerPlanetLogic* Logic() { return BoilerPlanetLogic::Instance(); }

// The body of a native taking one integer: given exactly one argument, the
// operation runs on it.
template <class Operation>
int WithInteger(lua_State* state, Operation operation) {
    // A wrong argument count skips the operation and still returns 0, so a bad call from a script
    // passes without any error.
    if (HasArgs(state, 1)) {
        operation(IntegerArg(state, 1));
    }
    return 0;
}

// The body of a native taking an enemy name and, with `withZone`, a zone.
template <class Operation>
int WithBossName(lua_State* state, bool withZone, Operation operation) {
    std::string name;
    // A first argument that is not a string also does nothing. The zone is read from argument 2
    // only with withZone; otherwise the operation receives 0.
    if (!HasArgs(state, withZone ? 2 : 1) || !StringArg(state, 1, name)) {
        return 0;
    }
    operation(name, withZone ? IntegerArg(state, 2) : 0);
    return 0;
}

int StartPlatformSequence(lua_State* state) {
    return WithInteger(state, [](int id) { FirePlatformsManager::Instance()->StartFiring(id); });
}

int InitZone(lua_State* state) {
    // The zone number goes to the planet logic with no range check here; the other zone natives
    // below do the same.
    return WithInteger(state, [](int zone) { Logic()->InitZone(zone); });
}

int ZoneEntered(lua_State* state) {
    return WithInteger(state, [](int zone) { Logic()->ZoneEntered(zone); });
}

int MiniBoilerKilledAtZone(lua_State* state) {
    return WithInteger(state, [](int zone) { Logic()->MiniBoilerKilledAtZone(zone); });
}

int OpenNextZoneTo(lua_State* state) {
    return WithInteger(state, [](int zone) { Logic()->OpenNextZoneTo(zone); });
}

int CheckZonePlatformFiring(lua_State* state) {
    if (HasArgs(state, 2)) {
        Logic()->CheckZonePlatformFiring(IntegerArg(state, 1), IntegerArg(state, 2));
    }
    return 0;
}

int CheckPlatformFiring(lua_State* state) {
    return WithInteger(state, [](int id) {
        // A firing platform raises on_player_fired, whose script runs in full before this native
        // returns.
        if (FirePlatformsManager::Instance()->IsFiring(id)) {
            UserEventRunner::Instance()->Run("on_player_fired");
        }
    });
}

int CheckLeverActivated(lua_State* state) {
    return WithInteger(state, [](int id) { LeversManager::Instance()->Kick(id); });
}

int CheckCanonActivated(lua_State* state) {
    return WithInteger(state, [](int id) { CanonsManager::Instance()->Kick(id); });
}

// "canonball_1" to "_4"; any other number names no ball.
int ShootBall(lua_State* state) {
    return WithInteger(state, [](int n) {
        std::string name;
        // For example, 3 gives "canonball_3". A 0 or a 5 leaves the name empty, and ShootBall is
        // still called with it.
        if (n >= 1 && n <= 4) {
            name = "canonball_" + std::to_string(n);
        }
        BoilerFireballManager::Instance()->ShootBall(name);
    });
}

int ChangeCanonAnimationController(lua_State* state) {
    return WithInteger(state, [](int id) { CanonsManager::Instance()->StartShootAnimation(id); });
}

int PlayerCheckpointAchieved(lua_State* state) {
    // This only records the checkpoint number; nothing respawns here, unlike
    // place_player_initial_checkpoint.
    return WithInteger(state, [](int id) { CheckpointsManager::Instance()->activeCheckpoint = id; });
}

int UpdatePlayerFiredRetriesCount(lua_State*) {
    Logic()->UpdatePlayerFiredRetriesCount();
    return 0;
}

int ResetFiredDeathCount(lua_State*) {
    Logic()->firedCount = 0;
    return 0;
}

int BoilerDoorNextAnimation(lua_State*) {
    BoilerAnimatedObjectManager::Instance()->PlayNextDoorAnimation();
    return 0;
}

// Switched on with samples enabled: "after_player_burned_1" or "_2", then
// "player_clothes_burned". No number is drawn otherwise.
int EnablePlayerFlicker(lua_State* state) {
    if (!HasArgs(state, 1)) {
        return 0;
    }
    // The flag takes the argument's value either way; sounds follow only when it is switched on.
    playerFlickerFlag = BoolArg(state, 1);
    if (!playerFlickerFlag || !samplesEnabled) {
        return 0;
    }
    PlayNumberedSample("after_player_burned_%d", 2);
    PlayEnabledSample("player_clothes_burned");
    return 0;
}

int SetFallenCondition(lua_State* state) { return SetFlagNative(state, fallenConditionFlag); }

int ResetBoilerCameraPosition(lua_State*) {
    if (SSPlayerCameraController* follow = FollowController()) {
        // The distance becomes 26 only when a follow camera is installed; a camera with any other
        // controller is left as it is.
        follow->distance = 26.0f;
    }
    return 0;
}

int SetCameraDistance(lua_State* state) {
    if (!HasArgs(state, 1)) {
        return 0;
    }
    if (SSPlayerCameraController* follow = FollowController()) {
        // Unlike UseFollowCamera, this never installs a follow camera.
        follow->distance = FloatArg(state, 1);
    }
    return 0;
}

// The current camera at the boiler's centre + eye, looking at the centre +
// target, its up away from the centre through the eye. The controller
// stays. Nothing without a planet "boiler" or a camera.
void LookFromBoiler(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    const PlanetManager* planets = PlanetManager::Existing();
    const Planet* boiler = planets ? planets->FindPlanet("boiler") : nullptr;
    if (!boiler || !currentCamera) {
        return;
    }
    D3DXVECTOR3 up;
    D3DXVec3Normalize(&up, &eye);
    currentCamera->up = up;
    // Eye and target are offsets from the boiler's position, so both fixed views follow the planet
    // wherever it is placed.
    currentCamera->SetLookAt(boiler->position + eye, boiler->position + target);
}

int PositionCameraToLookBoilerDoor(lua_State*) {
    LookFromBoiler(D3DXVECTOR3(35.3143f, 11.6558f, 11.8037f), D3DXVECTOR3(30.8736f, 9.96323f, -2.62102f));
    return 0;
}

int PositionCameraToLookBoilerUp(lua_State*) {
    LookFromBoiler(D3DXVECTOR3(21.203f, 0.034f, -95.747f), D3DXVECTOR3(5.50372f, -0.493218f, -29.4485f));
    return 0;
}

int AddBurnedParticlesToPlayer(lua_State*) {
    ParticlesManager::Instance()->AddEmitter("player_burned", Player::Instance(), false, true);
    return 0;
}

int ResetLogic(lua_State*) {
    Logic()->ResetLogic();
    return 0;
}

int ResetCheckpoints(lua_State*) {
    // Sets the active checkpoint to 0 without moving the player.
    CheckpointsManager::Instance()->activeCheckpoint = 0;
    return 0;
}

int PlacePlayerInitialCheckpoint(lua_State*) {
    CheckpointsManager* checkpoints = CheckpointsManager::Instance();
    checkpoints->activeCheckpoint = checkpoints->initialCheckpoint;
    checkpoints->RespawnPlayer();
    return 0;
}

int InitBossEnemyFlameZone(lua_State* state) {
    // This native needs exactly a name string and a zone integer; any other argument list does
    // nothing.
    return WithBossName(state, true, [](const std::string& name, int zone) {
        BoilerEnemyManager::Instance()->StartBossFlameZone(name, zone);
    });
}

// The play state's switch; nothing when no state of that name carries one.
void SetAtmospheres(bool enabled) {
    // dynamic_cast gives null both when FindState finds nothing and when the state found does not
    // derive from AtmospheresSwitch. Either way, no flag changes.
    if (auto* atmospheres = dynamic_cast<AtmospheresSwitch*>(FindState("boiler_state"))) {
        atmospheres->atmospheresEnabled = enabled;
    }
}

int EnableAtmospheresInBoiler(lua_State*) {
    SetAtmospheres(true);
    return 0;
}

int DisableAtmospheresInBoiler(lua_State*) {
    SetAtmospheres(false);
    return 0;
}

int InitBossEnemySequence(lua_State* state) {
    // With no zone, the integer parameter is always 0 here and goes unused.
    return WithBossName(state, false, [](const std::string& name, int) {
        BoilerEnemyManager::Instance()->StartBossSequence(name);
    });
}

int KillBossZone(lua_State* state) {
    return WithBossName(state, true, [](const std::string& name, int zone) {
        BoilerEnemyManager::Instance()->KillBossZone(name, zone);
    });
}

int ActiveGodray(lua_State* state) {
    if (!HasArgs(state, 2)) {
        return 0;
    }
    // The god ray is looked up by its integer id. An unknown id changes nothing; otherwise
    // argument 2 sets its visibility.
    if (Object* godray = Static2DObjectManager::Instance()->Find(IntegerArg(state, 1))) {
        godray->visible = BoolArg(state, 2);
    }
    return 0;
}

// Once until the next reset_logic.
int ShowAllBossZone(lua_State*) {
    BoilerPlanetLogic* logic = Logic();
    if (logic->bossZoneShown) {
        return 0;
    }
    // The flag is set before the event runs, so a show_all_boss_zone called from inside
    // on_enter_boss_zone's own script already does nothing.
    logic->bossZoneShown = true;
    UserEventRunner::Instance()->Run("on_enter_boss_zone");
    return 0;
}

// These strings are the names scripts call; renaming one breaks every script that uses it.
const Native kBoiler[] = {
    {"start_platform_sequence", StartPlatformSequence},
    {"init_zone", InitZone},
    {"zone_entered", ZoneEntered},
    {"mini_boiler_killed_at_zone", MiniBoilerKilledAtZone},
    {"open_next_zone_to", OpenNextZoneTo},
    {"check_zone_platform_firing", CheckZonePlatformFiring},
    {"check_platform_firing", CheckPlatformFiring},
    {"check_lever_activated", CheckLeverActivated},
    {"check_canon_activated", CheckCanonActivated},
    {"shoot_ball", ShootBall},
    {"change_canon_animation_controller", ChangeCanonAnimationController},
    {"player_checkpoint_achieved", PlayerCheckpointAchieved},
    {"update_player_fired_retries_count", UpdatePlayerFiredRetriesCount},
    {"reset_fired_death_count", ResetFiredDeathCount},
    {"boiler_door_next_animation", BoilerDoorNextAnimation},
    {"enable_player_flicker", EnablePlayerFlicker},
    {"set_fallen_condition", SetFallenCondition},
    {"reset_boiler_camera_position", ResetBoilerCameraPosition},
    {"set_camera_distance", SetCameraDistance},
    {"position_camera_to_look_boiler_door", PositionCameraToLookBoilerDoor},
    {"position_camera_to_look_boiler_up", PositionCameraToLookBoilerUp},
    {"add_burned_particles_to_player", AddBurnedParticlesToPlayer},
    {"reset_logic", ResetLogic},
    {"reset_checkpoints", ResetCheckpoints},
    {"place_player_initial_checkpoint", PlacePlayerInitialCheckpoint},
    {"init_boss_enemy_flame_zone", InitBossEnemyFlameZone},
    {"enable_atmospheres_in_boiler", EnableAtmospheresInBoiler},
    {"disable_atmospheres_in_boiler", DisableAtmospheresInBoiler},
    {"init_boss_enemy_sequence", InitBossEnemySequence},
    {"kill_boss_zone", KillBossZone},
    {"active_godray", ActiveGodray},
    {"show_all_boss_zone", ShowAllBossZone},
};

}  // namespace

// All 32 entries of the table are registered into the given Lua state.
void RegisterBoilerFunctions(lua_State* state) { RegisterNatives(state, kBoiler); }

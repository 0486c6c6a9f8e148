/*
 * Return flight from the first planet to the menu. Enter starts the glide. Update moves the camera
 * and keeps the atmospheres, particles, the player's animation and the planet's animations going
 * until the camera's controller finishes, then switches to the menu. Leave resets the run so the
 * next visit starts fresh.
 */
#include "states/EndIuranusToMenuState.h"

#include "engine/sound/SoundManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/MenuFlight.h"
#include "states/StateNames.h"
#include "world/objects/IAnimationController.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/Player.h"

EndIuranusToMenuState endIuranusToMenuState;

const std::string& EndIuranusToMenuState::GetName() { return endIuranusToMenuStateName; }

void EndIuranusToMenuState::Enter() { GlideToMenu(); }

void EndIuranusToMenuState::Leave() {
    if (LogicManager* logic = LogicManager::Existing()) {
        // Here the restart events go out first, before the timers and managers are cleared; the
        // boiler's flight fires its event last instead.
        logic->FireUserEvent("iuranus_restart_planet");
        logic->FireUserEvent("iuranus_reset_enemies_in_screen");
    }
    // Every continue is given back, so a later run starts with maxContinues.
    continuesLeft = maxContinues;
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
    if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->Clear();
    if (IuranusCollisionManager* collisions = IuranusCollisionManager::Existing()) collisions->Clear();
    RequestPlayerIdle();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
}

void EndIuranusToMenuState::Update(float dt) {
    UpdateCameraAndView(dt);
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, false);
    if (Player* player = Player::Existing()) {
        // Only the animation controller runs, so the player keeps animating but is not moved
        // during the glide.
        if (player->animationController) player->animationController->Update(player, dt);
    }
    IuranusSceneLists::UpdateAnimations(dt, true);
    if (CameraControllerFinished()) {
        SwitchToState(menuStateName);
    }
}

void EndIuranusToMenuState::RenderOpaque() {
    IuranusSceneLists::OpaqueParts parts;
    // The menu's objects join the opaque pass so they are in view as the camera reaches the menu.
    parts.menuObjects = true;
    IuranusSceneLists::RenderOpaque(parts);
}

void EndIuranusToMenuState::RenderTransparent() { IuranusSceneLists::RenderTransparent({.emitters = false}); }

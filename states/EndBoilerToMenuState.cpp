/*
 * Return flight from the boiler to the menu. Enter starts the glide. Update moves the camera and
 * keeps the atmospheres, particles, the player's animation and the boiler's objects going until
 * the camera's controller finishes, then switches to the menu. The reset of the boiler run is done
 * in Leave, so the next visit starts fresh.
 */
#include "states/EndBoilerToMenuState.h"

#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/BoilerSceneLists.h"
#include "states/CameraAndPlayer.h"
#include "states/MenuFlight.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/Player.h"

EndBoilerToMenuState endBoilerToMenuState;

const std::string& EndBoilerToMenuState::GetName() { return endBoilerToMenuStateName; }

void EndBoilerToMenuState::Enter() { GlideToMenu(); }

void EndBoilerToMenuState::Leave() {
    cameraVibrationFlag = false;
    // Every continue is given back, so a later run starts with maxContinues.
    continuesLeft = maxContinues;
    if (BoilerPlanetLogic* logic = BoilerPlanetLogic::Existing()) logic->bossZoneShown = false;
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
    if (BoilerCollisionManager* collisions = BoilerCollisionManager::Existing()) collisions->Clear();
    BoilerSceneLists::ResetMachinery();
    // The player is sent back toward standing before the particles are cleared. The restart event
    // is fired last, after every other part of the run has been reset.
    RequestPlayerIdle();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("boiler_restart_planet_to_menu");
}

void EndBoilerToMenuState::Update(float dt) {
    UpdateCameraAndView(dt);
    BoilerSceneLists::UpdateAtmospheresAndParticles(dt, false);
    if (Player* player = Player::Existing()) {
        // Only the animation controller runs here, not the player's movement controller, so the
        // player keeps animating without being moved while the camera glides.
        if (player->animationController) player->animationController->Update(player, dt);
    }
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->UpdateAnimations(dt);
    if (CameraControllerFinished()) {
        SwitchToState(menuStateName);
    }
}

void EndBoilerToMenuState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.menuObjects = true;
    // The menu's objects join the opaque pass so they are already drawn as the camera reaches the
    // menu's view.
    BoilerSceneLists::RenderOpaque(parts);
}

void EndBoilerToMenuState::RenderTransparent() {
    BoilerSceneLists::TransparentParts parts;
    // Emitters and the lava distortion are left out of the transparent pass during the flight.
    parts.emitters = false;
    parts.lavaDistortion = false;
    BoilerSceneLists::RenderTransparent(parts);
}

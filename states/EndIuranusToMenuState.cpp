#include "states/EndIuranusToMenuState.h"

#include "engine/camera/Camera.h"
#include "engine/sound/SoundManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/InitIuranusState.h"
#include "states/IuranusSceneLists.h"
#include "states/MenuState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/particles/ParticlesManager.h"
#include "world/player/Player.h"

EndIuranusToMenuState endIuranusToMenuState;

namespace {

void ClearTimersAndMusic() {
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
}

}  // namespace

const std::string& EndIuranusToMenuState::GetName() { return endIuranusToMenuStateName; }

void EndIuranusToMenuState::GlideToMenu() {
    auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName));
    if (currentCamera && menu) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->MoveTo(menuCameraEye, menu->planet.position + menuCameraAimAbovePlanet);
    }
    ClearTimersAndMusic();
    samplesEnabled = false;
}

void EndIuranusToMenuState::Enter() { GlideToMenu(); }

void EndIuranusToMenuState::Leave() {
    if (LogicManager* logic = LogicManager::Existing()) {
        logic->FireUserEvent("iuranus_restart_planet");
        logic->FireUserEvent("iuranus_reset_enemies_in_screen");
    }
    continuesLeft = maxContinues;
    ClearTimersAndMusic();
    if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->Clear();
    if (IuranusCollisionManager* collisions = IuranusCollisionManager::Existing()) collisions->Clear();
    IuranusSceneLists::RequestPlayerIdle();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
}

void EndIuranusToMenuState::Update(float dt) {
    IuranusSceneLists::UpdateCamera(dt);
    IuranusSceneLists::UpdateAtmospheres(dt);
    if (Player* player = Player::Existing()) {
        if (player->animationController) player->animationController->Update(player, dt);
    }
    IuranusSceneLists::UpdateAnimations(dt, true);
    if (CameraControllerFinished()) {
        SwitchToState(menuStateName);
    }
}

void EndIuranusToMenuState::RenderOpaque() {
    IuranusSceneLists::OpaqueParts parts;
    parts.menuObjects = true;
    IuranusSceneLists::RenderOpaque(parts);
}

void EndIuranusToMenuState::RenderTransparent() { IuranusSceneLists::RenderTransparent(true, false); }

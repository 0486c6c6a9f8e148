/*
 * Game-over screen for the first planet, built on TwoChoiceState. Each frame it refreshes the
 * camera and frustum planes and runs enemy and element AI and animations as the global flags
 * allow. It also updates the atmospheres, particles, partition and contacts, with UpdateMenuLike
 * last. SwitchAway sends a spent or refused continue to the end-to-menu state. Otherwise it fires
 * the planet restart, spends a continue, sets the view back over the player and returns to the
 * play state.
 */
#include "states/LostIuranusState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/script/CameraFunctions.h"
#include "planets/logic/TimerManager.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"

LostIuranusState lostIuranusState;

const std::string& LostIuranusState::GetName() { return lostIuranusStateName; }

void LostIuranusState::Load() {
    LoadTwoChoice();
    PlaceGameOverFlower(flower);
}

void LostIuranusState::ReloadEffects() {
    ReloadTwoChoice();
    flower.ReloadEffects();
}

void LostIuranusState::Enter() {
    EnterTwoChoice();
    // Zeroed on each entry, before the partition update first reads it.
    repartitionTimer = 0;
    if (playerLoseFlag) {
        if (TimerManager* timers = TimerManager::Existing()) timers->RemoveTimer("iuranus_planet_timeout");
    }
}

void LostIuranusState::Update(float dt) {
    if (currentCamera) currentCamera->Update(dt);
    if (SSPlayerCameraController* follow = FollowController()) {
        // These are closer and quicker than the boiler screen's 70 and 0.2, so the view stays near
        // the planet.
        follow->distance = 26;
        follow->eyeRate = 0.4f;
        follow->targetRate = 12;
    }
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
    if (iaEnabled) {
        if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->UpdateAI(dt);
        if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) elements->UpdateAI(dt);
    }
    if (animationEnabled) IuranusSceneLists::UpdateAnimations(dt, true);
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, true);
    IuranusSceneLists::UpdatePartitionAndContacts(dt, repartitionPeriod, repartitionTimer, false);
    // This runs last, so a SwitchAway inside it follows this frame's scene update.
    UpdateMenuLike(dt);
}

void LostIuranusState::SwitchAway() {
    if (continuesLeft == 0 || !choice) {
        SwitchToState(endIuranusToMenuStateName);
        return;
    }
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("iuranus_restart_planet");
    // A negative count is not spent.
    if (continuesLeft > 0) --continuesLeft;
    // The restart has put the player back at the start: the view comes
    // back over it at once, rather than glide (and roll) across the planet
    // from wherever the run was lost.
    PlaceViewOverPlayer(iuranusPlayCamera.distance);
    UseFollowCamera(iuranusPlayCamera);
    RequestPlayerIdle();
    // Particles are cleared after the view is placed and before the switch, so none from the lost
    // run show in the play state.
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
    iuranusState.restartOnEnter = false;
    SwitchToState(iuranusStateName);
}

void LostIuranusState::RenderOpaque() {
    IuranusSceneLists::OpaqueParts parts;
    // With both flags set, the player stays hidden.
    parts.player = playerLoseTimeoutFlag && !playerLoseFlag;
    IuranusSceneLists::RenderOpaque(parts);
}

void LostIuranusState::RenderTransparent() { IuranusState::RenderTransparentScene(); }

void LostIuranusState::RenderUnderVeil() { iuranusState.hud.RenderView(HudView::GameOver); }

void LostIuranusState::RenderContent() {
    flower.Render();
    RenderGameOverText();
}

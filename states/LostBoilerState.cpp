/*
 * Game-over screen for the second planet, built on TwoChoiceState's shared load, enter and choice
 * handling. Each frame it moves the camera, sets the follow controller's distance and rates,
 * refreshes the frustum planes and keeps the atmospheres and particles going. It then hands over
 * to UpdateMenuLike, whose fade-out ends in SwitchAway. SwitchAway either leaves for the
 * end-to-menu state or rebuilds the run about the current planet and goes back to the play state.
 */
#include "states/LostBoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "planets/script/CameraFunctions.h"
#include "states/BoilerSceneLists.h"
#include "states/BoilerState.h"
#include "states/CameraAndPlayer.h"
#include "states/PauseBoilerState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

LostBoilerState lostBoilerState;

const std::string& LostBoilerState::GetName() { return lostBoilerStateName; }

void LostBoilerState::Load() {
    LoadTwoChoice();
    PlaceGameOverFlower(flower);
}

void LostBoilerState::ReloadEffects() {
    ReloadTwoChoice();
    flower.ReloadEffects();
}

void LostBoilerState::Enter() { EnterTwoChoice(); }

void LostBoilerState::Update(float dt) {
    // The camera moves first so the frustum planes taken below match this frame's view.
    if (currentCamera) currentCamera->Update(dt);
    // These values are reassigned every frame, so the far view holds for as long as this screen
    // runs.
    if (SSPlayerCameraController* follow = FollowController()) {
        follow->distance = 70;
        follow->eyeRate = 0.2f;
        follow->targetRate = 2.15f;
    }
    if (currentCamera) {
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    BoilerSceneLists::UpdateAtmospheresAndParticles(dt, true);
    if (leaving) cameraVibrationFlag = false;
    UpdateMenuLike(dt);
}

void LostBoilerState::SwitchAway() {
    // An exhausted count and a zero choice both lead back to the menu.
    if (continuesLeft == 0 || !choice) {
        SwitchToState(endBoilerToMenuStateName);
        return;
    }
    PlanetManager* planets = PlanetManager::Existing();
    const Planet* c = planets ? planets->currentPlanet : nullptr;
    // Without a planet manager or a current planet, everything is placed about the origin. With
    // the centre at (10, 0, 0), the eye stands at (10, 0, 65) and the player at (10, 0, 40),
    // between the eye and the centre.
    const D3DXVECTOR3 centre = c ? c->position : D3DXVECTOR3(0, 0, 0);
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->SetLookAt(centre + D3DXVECTOR3(0, 0, 65), centre);
    }
    if (Player* player = Player::Existing()) {
        player->Reset();
        player->SetPosition(centre + D3DXVECTOR3(0, 0, 40));
    }
    // A negative count is never spent here and so never reaches zero.
    if (continuesLeft > 0) --continuesLeft;
    if (BoilerPlanetLogic* rules = BoilerPlanetLogic::Existing()) rules->bossZoneShown = false;
    // The run goes on under the camera it started with.
    UseFollowCamera(boilerPlayCamera);
    RequestPlayerIdle();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
    BoilerSceneLists::ResetMachinery();
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("boiler_restart_planet");
    boilerState.restartOnEnter = false;
    SwitchToState(boilerStateName);
}

void LostBoilerState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.player = false;
    BoilerSceneLists::RenderOpaque(parts);
}

void LostBoilerState::RenderTransparent() { PauseBoilerState::RenderTransparentScene(); }

void LostBoilerState::RenderUnderVeil() { boilerState.hud.RenderView(HudView::GameOver); }

// This runs only while the veil is held, not while it rises or falls.
void LostBoilerState::RenderContent() {
    flower.Render();
    RenderGameOverText();
}

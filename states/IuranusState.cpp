/*
 * The play state keeps its HUD, its partition timer and three flags across entries. Enter either
 * resumes, when another state has cleared restartOnEnter, or restarts the planet through a logic
 * event. Update runs the frame in a fixed order and ends by choosing the next state. ReloadEffects
 * clears drawnUnshown, so the next restarting Enter draws the unshown frame again. The scene
 * passes are static so other states can draw the same lists.
 */
#include "states/IuranusState.h"

#include "engine/camera/Camera.h"
#include "engine/render/RenderGlobals.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"
#include "world/shadows/BlobShadowRenderer.h"

IuranusState iuranusState;

// Enter applies this tuning on every restart.
const FollowCameraTuning iuranusPlayCamera{12, 1.8f, 16};

const std::string& IuranusState::GetName() { return iuranusStateName; }

void IuranusState::Load() { hud.Load(); }

void IuranusState::ReloadEffects() {
    hud.ReloadEffects();
    drawnUnshown = false;
}

void IuranusState::Enter() {
    // On the resume path the flag is set back, so the next entry restarts unless it is cleared
    // again. The camera, logic and partition are left as they were, and hud.Update(0) refreshes
    // the timers without advancing the banner.
    if (!restartOnEnter) {
        restartOnEnter = true;
        TakeHudCounts();
        hud.Update(0);
        return;
    }
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->UseDefaultSSPlayerController();
        UseFollowCamera(iuranusPlayCamera);
    }
    if (LogicManager* logic = LogicManager::Existing()) {
        logic->FireUserEvent("iuranus_restart_planet");
    }
    // The first Update after a restart repartitions whatever the timer holds.
    forceRepartition = true;
    repartitionTimer = 0;
    TakeHudCounts();
    hud.Update(0);
    // The unshown frame is drawn once per load of the effects.
    if (!drawnUnshown) {
        drawnUnshown = true;
        DrawUnshownFrame(this);
    }
}

void IuranusState::TakeHudCounts() {
    if (const IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing()) {
        hud.numEnemiesEatenForVictory = rules->numEnemiesEatenForVictory;
        hud.enemiesEaten = rules->enemiesEaten;
        hud.victoryConditionAchieved = rules->victoryConditionAchieved;
    }
}

void IuranusState::Leave() { cameraVibrationFlag = false; }

void IuranusState::Update(float dt) {
    UpdateCameraAndView(dt);
    Player* player = Player::Existing();
    // The controller runs only while neither control-out flag is set. The animation below checks
    // only playerControlOutFlag, so with playerControlOutButAnimFlag alone the player still
    // animates.
    if (player && !playerControlOutFlag && !playerControlOutButAnimFlag) {
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    if (iaEnabled) {
        if (enemies) enemies->UpdateAI(dt);
        if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) elements->UpdateAI(dt);
    }
    if (animationEnabled) {
        if (player && !playerControlOutFlag && player->animationController) {
            player->animationController->Update(player, dt);
        }
        if (enemies) enemies->UpdateAnimations(dt);
        if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) {
            elements->UpdateAnimations(dt);
        }
        if (IuranusAnimatedObjectManager* objects = IuranusAnimatedObjectManager::Existing()) {
            objects->UpdateAnimations(dt);
        }
    }
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, true);

    IuranusSceneLists::UpdatePartitionAndContacts(dt, repartitionPeriod, repartitionTimer, forceRepartition);
    // The force applies to one Update only.
    forceRepartition = false;
    if (logicEnabled) {
        if (LogicManager* logic = LogicManager::Existing()) logic->Update(dt);
    }
    // Counts are taken after the logic has run, so the HUD shows this frame's values.
    TakeHudCounts();
    hud.Update(dt);

    // Winning takes precedence over losing, and losing over pausing. A win and a timeout in the
    // same frame go to the end state.
    if (playerWinFlag) {
        SwitchToState(endIuranusStateName);
    } else if (playerLoseFlag || playerLoseTimeoutFlag) {
        SwitchToState(lostIuranusStateName);
    } else if (PausePressed()) {
        SwitchToState(pauseIuranusStateName);
    }
}

void IuranusState::RenderOpaqueScene() { IuranusSceneLists::RenderOpaque({}); }

void IuranusState::RenderTransparentScene() { IuranusSceneLists::RenderTransparent({}); }

void IuranusState::RenderOpaque() { RenderOpaqueScene(); }

void IuranusState::RenderTransparent() { RenderTransparentScene(); }

void IuranusState::RenderHud() {
    // Blending is enabled only around the HUD draw.
    AlphaBlendOn();
    hud.Render();
    AlphaBlendOff();
}

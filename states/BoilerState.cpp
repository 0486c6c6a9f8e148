/*
 * Runs the boiler planet's play state through the global boilerState. Load builds the lava
 * distortion and the HUD. Enter restarts play unless restartOnEnter was cleared, and then skips
 * only that once. Update moves the camera, player, machinery, collisions and logic in a fixed
 * order, copies the burn counts into the HUD, then switches state on a win, a loss or a pause. The
 * render calls pick the parts BoilerSceneLists draws.
 */
#include "states/BoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/math/MathUtil.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderTarget.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/logic/LogicManager.h"
#include "world/ai/BoilerBehaviour.h"
#include "states/BoilerSceneLists.h"
#include "states/CameraAndPlayer.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <cmath>

// The single instance; BoilerSceneLists draws its lavaDistortion.
BoilerState boilerState;

// The target chases the hero at 8 a second: a jump's 10.5 units a second
// carry him 1.3 ahead of it, where he lands near the middle of the screen
// (at 3.35 he was 3.1 ahead, an eighth of the screen off, and the whole
// picture slid after him once he stopped).
const FollowCameraTuning boilerPlayCamera{8, 2.34f, 26};

bool landingShakeActive = false;
// Advances on every update, shake or not; the shake ends on the first update after 0.3 s, and
// cameraVibrationFlag is cleared with it.
float landingShakeTime = 0;

namespace {

constexpr float kLandingShakeLength = 0.3f;
// In radians a second; the player shows while the sine is positive, half of each cycle.
constexpr float kFlickerRate = 20.0f;

}  // namespace

const std::string& BoilerState::GetName() { return boilerStateName; }

void BoilerState::Load() {
    // Built afresh on each start-up: the caches of an earlier one are gone.
    DeleteMaterials(lavaDistortion.materials);
    lavaDistortion.SetTransform(IdentityMatrix());
    if (PlanetManager* planets = PlanetManager::Existing()) {
        if (const Planet* boiler = planets->FindPlanet("boiler")) lavaDistortion.SetPosition(boiler->position);
    }
    lavaDistortion.mesh = MeshCache::Instance()->Load("lava_distorsion.mesh");
    // It samples the copy of the picture, never the target being drawn into.
    AddTextureMaterial(lavaDistortion, renderTarget.copyTexture, "shader.fx", "render_texture_tech");
    // Before hud.Load, since Load copies firedRetries into shownFaces.
    TakeHudCounts();
    hud.Load();
}

void BoilerState::ReloadEffects() {
    lavaDistortion.ReloadEffects();
    hud.ReloadEffects();
    // The next Enter draws the unshown frame again with the reloaded effects.
    drawnUnshown = false;
}

void BoilerState::TakeHudCounts() {
    // Without the planet logic or the boss, the HUD keeps the counts it had.
    if (const BoilerPlanetLogic* rules = BoilerPlanetLogic::Existing()) {
        hud.firedRetries = rules->firedRetries;
        hud.firedCount = rules->firedCount;
        hud.bossShown = rules->bossZoneShown;
    }
    if (const BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) {
        if (const BoilerBehaviour* boss = bosses->FindBehaviour("boiler")) {
            hud.bossZones = boss->zonesToDestroy;
            hud.bossHits = boss->hits;
        }
    }
}

void BoilerState::Enter() {
    // A cleared flag makes this Enter keep everything as it stands and re-arms the flag, so the
    // next Enter restarts.
    if (!restartOnEnter) {
        restartOnEnter = true;
        return;
    }
    Planet* c = CurrentPlanet();
    Player* player = Player::Existing();
    if (currentCamera) {
        // Without a player, the camera's up is the world's Y.
        currentCamera->up = player ? ArrowReferenceAxis(player->up) : D3DXVECTOR3(0, 1, 0);
        // Keeps the eye where it is and turns it towards the planet's centre.
        if (c) currentCamera->SetLookAt(currentCamera->eye, c->position);
        currentCamera->UseDefaultSSPlayerController();
        UseFollowCamera(boilerPlayCamera);
    }
    if (player) {
        // The heading from the player's axes, read against the axis the
        // camera's up was just given: the up arrow walks up the screen
        // whichever way the landing left the player facing.
        auto* sphere = new SpherePlayerController(*player);
        sphere->airborneFirstFrame = true;
        sphere->airborneHeadingOffset = 0;
        player->SetController(sphere);
        RequestPlayerIdle();
        // Longitude and latitude are worked out again from where the player stands.
        if (c) c->GetPolarAngles(player->position, player->longitude, player->latitude);
    }
    // Each restart starts with the player not fallen and not flickering.
    fallenConditionFlag = false;
    playerFlickerFlag = false;
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("boiler_init");
    // Done once until ReloadEffects clears the flag.
    if (!drawnUnshown) {
        drawnUnshown = true;
        DrawUnshownFrame(this);
    }
}

void BoilerState::Update(float dt) {
    landingShakeTime += dt;
    if (landingShakeActive && landingShakeTime > kLandingShakeLength) {
        landingShakeActive = false;
        cameraVibrationFlag = false;
    }
    Player* player = Player::Existing();
    // Once the player has fallen, the burn check stops; until then the event fires on every update
    // he spends inside the radius.
    if (const Planet* c = CurrentPlanet(); c && player && !fallenConditionFlag) {
        if (Distance(c->position, player->position) < kBoilerBurnRadius) {
            if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("on_player_fired");
        }
    }
    UpdateCameraAndView(dt);
    // previousWorld is saved before the controller moves him, and only while the control is his.
    if (player && !playerControlOutFlag && !playerControlOutButAnimFlag) {
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    // The animation still runs when control is out but the animation is kept.
    if (player && animationEnabled && !playerControlOutFlag && player->animationController) {
        player->animationController->Update(player, dt);
    }
    // Fetched once for two steps: its AI runs early, its animations after the other managers.
    BoilerFireballManager* balls = BoilerFireballManager::Existing();
    if (balls) balls->UpdateAI(dt);
    if (FirePlatformsManager* platforms = FirePlatformsManager::Existing()) platforms->Update(dt);
    if (BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) bosses->UpdateAI(dt);
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->UpdateAnimations(dt);
    if (balls) balls->UpdateAnimations(dt);
    if (LeversManager* levers = LeversManager::Existing()) levers->Update(dt);
    if (CanonsManager* canons = CanonsManager::Existing()) canons->Update(dt);
    // Play runs the particle emitters.
    BoilerSceneLists::UpdateAtmospheresAndParticles(dt, true);
    // The phase advances only while flickering; otherwise the last sine is kept.
    if (playerFlickerFlag) {
        flickerPhase += kFlickerRate * dt;
        flickerSine = std::sin(flickerPhase);
    }
    // Collisions run after all movement and before the logic, so the logic sees this frame's
    // contacts.
    if (collisionsEnabled) {
        if (BoilerCollisionManager* collisions = BoilerCollisionManager::Existing()) {
            collisions->Detect();
            collisions->Respond();
        }
    }
    if (LogicManager* logic = LogicManager::Existing()) logic->Update(dt);
    // After the logic, so the HUD shows this frame's burns and hits.
    TakeHudCounts();
    hud.Update(dt);

    // A win wins over a loss, and a loss over a pause; at most one switch per update.
    if (playerWinFlag) {
        SwitchToState(endBoilerStateName);
    } else if (playerLoseFlag) {
        // The loss flags are cleared first, so they do not end the next run at once.
        playerLoseFlag = false;
        playerControlOutFlag = false;
        SwitchToState(lostBoilerStateName);
    } else if (PausePressed()) {
        SwitchToState(pauseBoilerStateName);
    }
}

bool BoilerState::PlayerShown() const { return !playerFlickerFlag || flickerSine > 0; }

void BoilerState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.player = PlayerShown();
    // The fireballs are drawn only here; the lists default them off.
    parts.fireballs = true;
    BoilerSceneLists::RenderOpaque(parts);
}

void BoilerState::RenderTransparent() {
    BoilerSceneLists::TransparentParts parts;
    // The atmospheres follow atmospheresEnabled.
    parts.atmospheres = atmospheresEnabled;
    BoilerSceneLists::RenderTransparent(parts);
}

void BoilerState::RenderHud() {
    // The HUD is drawn with alpha blending, which is switched off again after it.
    AlphaBlendOn();
    hud.Render();
    AlphaBlendOff();
}

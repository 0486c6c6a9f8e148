/*
 * Runs the arrival on the boiler. Load reads the throw's keyframes. Enter places the camera and
 * the player before the planet and gives the player a keyframed controller over that animation.
 * Update plays the throw, pulls the camera's eye in and tests each frame for the landing, which
 * switches to the play state. Leave then starts the arrival's shake flag, banner and sound. The
 * render passes draw the boiler lists without animated objects, cannons, levers, shadows or
 * emitters.
 */
#include "states/InitBoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/sound/SoundManager.h"
#include "states/BoilerSceneLists.h"
#include "states/BoilerState.h"
#include "states/CameraAndPlayer.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

InitBoilerState initBoilerState;

namespace {

// A long frame is replaced by exactly 1/60 s rather than clamped to 0.05. A 0.2 s hitch therefore
// advances the throw and the camera by about 0.0167 s.
constexpr float kLongFrame = 0.05f;
constexpr float kStandInFrame = 1.0f / 60;
// The eye moves 5 units along forward per second of dt, about 0.083 per frame at 1/60.
constexpr float kCloseInSpeed = 5;
const D3DXVECTOR3 kCameraBeforePlanet(0, 0, 60);
const D3DXVECTOR3 kPlayerBeforePlanet(0, 0, 65);

// Where the boiler stands; the origin without it.
D3DXVECTOR3 BoilerCentre() {
    PlanetManager* planets = PlanetManager::Existing();
    Planet* boiler = planets ? planets->FindPlanet("boiler") : nullptr;
    return boiler ? boiler->position : D3DXVECTOR3(0, 0, 0);
}

}  // namespace

const std::string& InitBoilerState::GetName() { return initBoilerStateName; }

void InitBoilerState::Load() {
    thrownInAnimation = std::make_unique<RigidAnimation>();
    thrownInAnimation->Load((DataLocatorManager::Instance()->GetPath("roa") + "player_thrown_in.xml").c_str());
}

void InitBoilerState::Enter() {
    D3DXVECTOR3 centre(0, 0, 0);
    if (PlanetManager* planets = PlanetManager::Existing()) {
        planets->SetCurrentPlanet("boiler");
        if (planets->currentPlanet) centre = planets->currentPlanet->position;
    }
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->SetLookAt(centre + kCameraBeforePlanet, centre);
        currentCamera->UseDummyController();
    }
    if (Player* player = Player::Existing()) {
        player->Reset();
        player->SetPosition(centre + kPlayerBeforePlanet);
        // Each Enter builds a fresh controller over the same loaded animation. It starts from the
        // player's position after the reset, with the facing taken from its world matrix.
        auto* thrown = new PlayerKeyFramedROA(thrownInAnimation.get());
        D3DXQUATERNION facing;
        D3DXQuaternionRotationMatrix(&facing, &player->world);
        const D3DXVECTOR3 from = player->position;
        thrown->SetStart(&from, &facing);
        player->SetController(thrown);
    }
}

void InitBoilerState::Leave() {
    cameraVibrationFlag = true;
    boilerState.hud.StartWelcome();
    if (SoundManager* sound = SoundManager::Existing()) sound->PlaySample("player_boiler_arrival");
}

void InitBoilerState::Update(float dt) {
    if (dt > kLongFrame) dt = kStandInFrame;
    if (currentCamera) {
        currentCamera->Update(dt);
        // Only the eye moves and the look-at point stays, so the camera keeps aiming at the same
        // target while it closes in. The frusta are extracted afterwards, so culling uses the
        // moved view.
        const D3DXVECTOR3 eye = currentCamera->eye + kCloseInSpeed * dt * currentCamera->forward;
        currentCamera->SetLookAt(eye, currentCamera->at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    Player* player = Player::Existing();
    if (player) {
        // The world matrix is saved before the controller moves the player, so the previous
        // frame's pose stays available.
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    BoilerSceneLists::UpdateAtmospheresAndParticles(dt, false);
    // Without a player there is no landing test, and the state never switches.
    if (!player) return;
    const D3DXVECTOR3 centre = BoilerCentre();
    const D3DXVECTOR3 offset = player->position - centre;
    // The landing is placed along the player's own up, not along the offset from the centre. A
    // player 29 units from the centre ends up 30.2 from it in the direction of its up vector.
    if (PlayerControllerFinished() || D3DXVec3Length(&offset) < kBoilerLandingRadius) {
        D3DXVECTOR3 up;
        D3DXVec3Normalize(&up, &player->up);
        player->SetPosition(centre + up * kBoilerLandingRadius);
        // The shake timer restarts from 0 on each landing.
        landingShakeTime = 0;
        landingShakeActive = true;
        SwitchToState(boilerStateName);
    }
}

void InitBoilerState::RenderOpaque() {
    BoilerSceneLists::OpaqueParts parts;
    parts.animatedObjects = false;
    parts.canonsAndLevers = false;
    BoilerSceneLists::RenderOpaque(parts);
}

void InitBoilerState::RenderTransparent() {
    BoilerSceneLists::TransparentParts parts;
    parts.shadows = false;
    parts.emitters = false;
    BoilerSceneLists::RenderTransparent(parts);
}

/*
 * Win sequence of the first planet. Load reads the recorded throw. Enter holds the camera, drops
 * the timers and the music, puts the player on a key-framed controller that plays the throw from
 * where the player stands, and starts a timed camera shake. Update backs the camera away each
 * frame and runs the player's controller, the planet's animations and the logic. Once the player's
 * controller has finished, it switches to the flight to the second planet.
 */
#include "states/EndIuranusState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/sound/SoundManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

EndIuranusState endIuranusState;

namespace {

constexpr float kBackAwaySpeed = 3;
constexpr float kVibrationSeconds = 0.6f;

void StopAmbient() {
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
}

}  // namespace

const std::string& EndIuranusState::GetName() { return endIuranusStateName; }

void EndIuranusState::Load() {
    thrownOutAnimation = std::make_unique<RigidAnimation>();
    // The file path is the "roa" data directory joined with the throw's file name.
    thrownOutAnimation->Load((DataLocatorManager::Instance()->GetPath("roa") + "player_thrown_out.xml").c_str());
}

void EndIuranusState::Enter() {
    if (currentCamera) currentCamera->UseDummyController();
    TimerManager* timers = TimerManager::Instance();
    // Pending timers are dropped before the shake's timer is added below, so no older timer fires
    // during the throw.
    timers->Clear();
    StopAmbient();
    if (Player* player = Player::Existing()) {
        auto* thrown = new PlayerKeyFramedROA(thrownOutAnimation.get());
        D3DXQUATERNION facing;
        // The player's world matrix gives the start orientation and its position the start point,
        // so the throw begins from the player's current pose.
        D3DXQuaternionRotationMatrix(&facing, &player->world);
        const D3DXVECTOR3 from = player->position;
        thrown->SetStart(&from, &facing);
        player->SetController(thrown);
    }
    cameraVibrationFlag = true;
    // The shake flag is raised and a 0.6 s timer named "disable_camera_vibration" is started;
    // Leave also clears the flag.
    timers->AddTimer("disable_camera_vibration", kVibrationSeconds);
}

void EndIuranusState::Leave() {
    cameraVibrationFlag = false;
    StopAmbient();
}

void EndIuranusState::Update(float dt) {
    if (currentCamera) {
        currentCamera->Update(dt);
        // The eye moves back against the forward axis by 3 units per second while the look-at
        // point stays put. For example, dt = 1/60 moves it 0.05, so the camera recedes from the
        // same target.
        const D3DXVECTOR3 eye = currentCamera->eye - kBackAwaySpeed * dt * currentCamera->forward;
        currentCamera->SetLookAt(eye, currentCamera->at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    if (Player* player = Player::Existing()) {
        // The previous world matrix is saved before the controller moves the player for this
        // frame.
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, false);
    IuranusSceneLists::UpdateAnimations(dt, true);
    if (LogicManager* logic = LogicManager::Existing()) logic->Update(dt);
    if (PlayerControllerFinished()) {
        // The switch waits on the player's throw, not on the camera.
        SwitchToState(iuranusToBoilerTransitionStateName);
    }
}

void EndIuranusState::RenderOpaque() { IuranusState::RenderOpaqueScene(); }

void EndIuranusState::RenderTransparent() { IuranusSceneLists::RenderTransparent({.emitters = false}); }

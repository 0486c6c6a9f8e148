/*
 * Boots the game into a test scene and drives it. The constructor writes a config for a fixed-size
 * window and swaps the first state-table entry for a quiet recording state. It then boots the game
 * with a virtual pad attached, puts the player on "iuranus" and installs the follow camera. It
 * records in `ready` whether every piece it looked up came up. Step moves the manual clock and
 * runs input, controller, animation and camera in that order, and the accessors read the pointers
 * the constructor cached. The destructor shuts the game down, then restores the table entry and
 * drops the pad.
 */
#include "PlayableScene.h"

#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "engine/input/IOStatus.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "platform/winmm/WinMM.h"
#include "support/WorldTestKit.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"
#include "world/player/PlayerMotion.h"

#include <cmath>
#include <filesystem>

namespace playtest {

PlayableScene::PlayableScene() {
    // The game's own data, but a window of a known size, no vsync and no
    // render target.
    data.Write("xml", "config.xml",
               ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                         "<options quality=\"medium\"/>"));
    data.CopyBuiltFolder("xml", "xml", "config.xml");
    data.WriteLocation();
    harness::UseManualClock(0);
    // The test's window never has the input focus that a player's has, and
    // SDL drops pad input to a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Plugged in before start-up, which asks for pad 0 once.
    pad_ = std::make_unique<pad_harness::VirtualPad>();
    // Start-up enters the first state; a quiet one stands in for the menu.
    tableStart = stateTable[0];
    // The original entry is saved first so the destructor can put it back; the swap must come
    // before Init, which enters this entry.
    stateTable[0] = &startState;
    // On a failed boot the cached pointers stay null and `ready` stays false, so callers must
    // check Ready() before using accessors that dereference them.
    booted = game.Init();
    if (!booted) {
        return;
    }

    // What the init and play states do on entering the planet.
    PlanetManager* planets = PlanetManager::Existing();
    if (planets) {
        planets->SetCurrentPlanet("iuranus");
        planet_ = planets->currentPlanet;
    }
    player_ = Player::Existing();
    if (player_) {
        animation_ = dynamic_cast<PlayerAnimation*>(player_->animationController);
    }
    currentCamera = &perspectiveCamera;
    currentCamera->up = D3DXVECTOR3(0, 1, 0);
    currentCamera->UseDefaultSSPlayerController();
    camera_ = dynamic_cast<SSPlayerCameraController*>(currentCamera->GetController());
    if (camera_) {
        camera_->distance = 16;
        camera_->eyeRate = 1.8f;
        camera_->targetRate = 12;
    }
    // Seeds the previous reading so the first Step's frame time covers only that step's clock
    // advance.
    previousMs = timeGetTime();
    ready = pad_->Attached() && ioStatus.padCount == 1 && planet_ && planet_->name == "iuranus" && player_ &&
            player_->GetCalModel() && player_->mesh && player_->animationState && animation_ && controller() &&
            camera_;
}

PlayableScene::~PlayableScene() {
    game.Shutdown();
    // The table entry is restored only after the game has shut down, and the current state is
    // cleared so nothing points at the scene's own startState once it is destroyed.
    stateTable[0] = tableStart;
    currentState = nullptr;
    pad_.reset();
    harness::Reset();
}

void PlayableScene::Step(int hz) {
    // The exact elapsed time builds up in a double, and the clock moves by the change in its
    // rounded value. At 60 Hz the targets are 17, 33 and 50, giving steps of 17, 16 and 17, so no
    // rounding error accumulates.
    elapsedMs += 1000.0 / hz;
    const uint32_t target = static_cast<uint32_t>(std::lround(elapsedMs));
    harness::AdvanceClock(target - clockMs);
    clockMs = target;
    const DWORD now = timeGetTime();
    // The frame time is read back from the clock, so it is always whole milliseconds.
    dt_ = static_cast<float>(now - previousMs) / 1000.0f;
    previousMs = now;
    totalTime += dt_;

    ioStatus.PollXInput(dt_);
    ioStatus.PollJoystick();
    ioStatus.ReadXInput();
    ioStatus.ReadJoystick();
    ioStatus.Update(dt_);

    Player& p = *player_;
    // The world matrix from before this frame's motion is kept before the controllers move the
    // player.
    p.previousWorld = p.world;
    // Either controller may be null, for instance once a test has replaced it.
    if (p.controller) {
        p.controller->Update(&p, dt_);
    }
    if (p.animationController) {
        p.animationController->Update(&p, dt_);
    }
    currentCamera->Update(dt_);
    // Planes are taken after the camera update so they match this frame's view.
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
}

harness::Frame PlayableScene::Draw(bool withPlayer, bool withPlanet) {
    return worldtest::DrawFrame([&] {
        if (withPlayer) {
            player_->Render();
        }
        if (withPlanet) {
            planet_->Render();
        }
    });
}

SpherePlayerController* PlayableScene::controller() const {
    return player_ ? dynamic_cast<SpherePlayerController*>(player_->controller) : nullptr;
}

float PlayableScene::Distance() const {
    const D3DXVECTOR3 fromCentre = player_->position - planet_->position;
    return D3DXVec3Length(&fromCentre);
}

float PlayableScene::GroundBelow(const D3DXVECTOR3& point) const {
    float longitude = 0;
    float latitude = 0;
    planet_->GetPolarAngles(point, longitude, latitude);
    return GroundHeight(*planet_, longitude, latitude);
}

float PlayableScene::Ground() const { return GroundBelow(player_->position); }

const std::string& PlayableScene::Cycle() const {
    // A static empty string lets a reference be returned when there is no animation state.
    static const std::string none;
    return player_->animationState ? player_->animationState->cycle : none;
}

const std::string& PlayableScene::Action() const {
    static const std::string none;
    return player_->animationState ? player_->animationState->action : none;
}

bool PlayableScene::Project(const harness::Frame& frame, const D3DXVECTOR3& point, int& x, int& y) const {
    const D3DXMATRIX viewProjection = perspectiveCamera.view * perspectiveCamera.projection;
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &point, &viewProjection);
    // A point with w at or below zero is behind the camera or on its plane, where dividing by w
    // would flip or blow up the result.
    if (clip.w <= 0) {
        return false;
    }
    // Normalised x from -1 to 1 maps to 0 to width. Y is flipped, so clip y/w of 1 lands on row 0
    // at the top.
    x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(frame.width));
    y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(frame.height));
    return true;
}

}  // namespace playtest

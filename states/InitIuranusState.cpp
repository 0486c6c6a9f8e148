#include "states/InitIuranusState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

InitIuranusState initIuranusState;

namespace {

// The glide's own target weight starts below its eye's, so the eye would
// lead and the camera back away from the menu with the planet behind it,
// looking into empty space until the very end. A target that leads turns
// the camera to the planet in the first frames; the eye's path stays as it
// was.
constexpr float kGlideTargetWeight = 12;

}  // namespace

const std::string& InitIuranusState::GetName() { return initIuranusStateName; }

void InitIuranusState::Enter() {
    // Without the planet the glide goes to where it would stand at the
    // origin, so the play state is still reached.
    D3DXVECTOR3 centre(0, 0, 0);
    if (PlanetManager* planets = PlanetManager::Existing()) {
        planets->SetCurrentPlanet("iuranus");
        if (planets->currentPlanet) centre = planets->currentPlanet->position;
    }
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        if (TargetPoint* glide = currentCamera->MoveTo(centre + D3DXVECTOR3(0, 0, 31), centre)) {
            glide->atWeight = kGlideTargetWeight;
        }
        // This frame is drawn before the first Update: its menu objects are
        // tested against this view, not the last one anything extracted.
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
}

void InitIuranusState::Leave() { iuranusState.hud.StartWelcome(); }

void InitIuranusState::Update(float dt) {
    UpdateCameraAndView(dt);
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, false);
    if (Player* player = Player::Existing()) {
        if (player->animationController) player->animationController->Update(player, dt);
    }
    IuranusSceneLists::UpdateAnimations(dt, false);
    if (CameraControllerFinished()) {
        SwitchToState(iuranusStateName);
    }
}

void InitIuranusState::RenderOpaque() {
    IuranusSceneLists::OpaqueParts parts;
    parts.menuObjects = true;
    parts.enemies = false;
    IuranusSceneLists::RenderOpaque(parts);
}

void InitIuranusState::RenderTransparent() {
    IuranusSceneLists::RenderTransparent({.shadows = false, .emitters = false});
}

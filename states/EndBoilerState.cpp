/*
 * Ending glide of the second planet. Enter points the camera at the boiler from a fixed far eye
 * point. Update moves the camera and runs only the atmospheres and particles. When the camera's
 * controller reports it has finished, the closing pages follow.
 */
#include "states/EndBoilerState.h"

#include "engine/camera/Camera.h"
#include "states/BoilerSceneLists.h"
#include "states/CameraAndPlayer.h"
#include "states/PauseBoilerState.h"
#include "states/StateNames.h"
#include "world/planet/PlanetManager.h"

EndBoilerState endBoilerState;

namespace {

const D3DXVECTOR3 kEndEye(0, -50, 200);

}  // namespace

const std::string& EndBoilerState::GetName() { return endBoilerStateName; }

void EndBoilerState::Enter() {
    if (!currentCamera) return;
    PlanetManager* planets = PlanetManager::Existing();
    const Planet* boiler = planets ? planets->FindPlanet("boiler") : nullptr;
    currentCamera->up = D3DXVECTOR3(0, 1, 0);
    // The camera's up is set to world Y before the move. Without a boiler planet found, the glide
    // aims at the origin instead.
    currentCamera->MoveTo(kEndEye, boiler ? boiler->position : D3DXVECTOR3(0, 0, 0));
}

void EndBoilerState::Update(float dt) {
    UpdateCameraAndView(dt);
    BoilerSceneLists::UpdateAtmospheresAndParticles(dt, true);
    if (CameraControllerFinished()) SwitchToState(endGameBoilerStateName);
}

void EndBoilerState::RenderOpaque() { PauseBoilerState::RenderOpaqueScene(); }

void EndBoilerState::RenderTransparent() { PauseBoilerState::RenderTransparentScene(); }

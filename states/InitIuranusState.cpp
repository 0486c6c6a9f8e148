#include "states/InitIuranusState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/ICameraController.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusState.h"
#include "states/StateNames.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

InitIuranusState initIuranusState;

bool CameraControllerFinished() {
    ICameraController* controller = currentCamera ? currentCamera->GetController() : nullptr;
    return controller && controller->IsFinished();
}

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
        currentCamera->MoveTo(centre + D3DXVECTOR3(0, 0, 31), centre);
    }
}

void InitIuranusState::Leave() { iuranusState.hud.StartWelcome(); }

void InitIuranusState::Update(float dt) {
    IuranusSceneLists::UpdateCamera(dt);
    IuranusSceneLists::UpdateAtmospheres(dt);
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

void InitIuranusState::RenderTransparent() { IuranusSceneLists::RenderTransparent(false, false); }

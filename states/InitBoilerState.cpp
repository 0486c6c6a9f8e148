#include "states/InitBoilerState.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/RenderGlobals.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "states/BoilerState.h"
#include "states/EndIuranusState.h"
#include "states/IuranusSceneLists.h"
#include "states/IuranusToBoilerTransitionState.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

InitBoilerState initBoilerState;

namespace {

constexpr float kLongFrame = 0.05f;
constexpr float kStandInFrame = 1.0f / 60;
constexpr float kCloseInSpeed = 5;
const D3DXVECTOR3 kCameraBeforePlanet(0, 0, 60);
const D3DXVECTOR3 kPlayerBeforePlanet(0, 0, 65);

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}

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
        const D3DXVECTOR3 eye = currentCamera->eye + kCloseInSpeed * dt * currentCamera->forward;
        currentCamera->SetLookAt(eye, currentCamera->at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    Player* player = Player::Existing();
    if (player) {
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->Update();
    if (BoilerFixedParticlesManager* fixed = BoilerFixedParticlesManager::Existing()) fixed->Update(dt);
    if (!player) return;
    const D3DXVECTOR3 centre = BoilerCentre();
    const D3DXVECTOR3 offset = player->position - centre;
    if (PlayerControllerFinished() || D3DXVec3Length(&offset) < kBoilerLandingRadius) {
        D3DXVECTOR3 up;
        D3DXVec3Normalize(&up, &player->up);
        player->SetPosition(centre + up * kBoilerLandingRadius);
        landingShakeTime = 0;
        landingShakeActive = true;
        SwitchToState(boilerStateName);
    }
}

void InitBoilerState::RenderOpaque() {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ZWRITEENABLE, TRUE);
    if (Player* player = Player::Existing()) player->Render();
    RenderExisting<PlanetManager>();
    IuranusSceneLists::AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    IuranusSceneLists::AlphaTestOff();
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void InitBoilerState::RenderTransparent() {
    AlphaBlendOn();
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    RenderExisting<BoilerFixedParticlesManager>();
    RenderBoilerLavaDistortion();
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

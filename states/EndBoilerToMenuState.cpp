#include "states/EndBoilerToMenuState.h"

#include "engine/render/RenderGlobals.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/EndIuranusToMenuState.h"
#include "states/InitIuranusState.h"
#include "states/IuranusSceneLists.h"
#include "states/StateNames.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/shadows/BlobShadowRenderer.h"

EndBoilerToMenuState endBoilerToMenuState;

namespace {

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}

}  // namespace

const std::string& EndBoilerToMenuState::GetName() { return endBoilerToMenuStateName; }

void EndBoilerToMenuState::Enter() { EndIuranusToMenuState::GlideToMenu(); }

void EndBoilerToMenuState::Leave() {
    cameraVibrationFlag = false;
    continuesLeft = maxContinues;
    if (BoilerPlanetLogic* logic = BoilerPlanetLogic::Existing()) logic->bossZoneShown = false;
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
    if (BoilerCollisionManager* collisions = BoilerCollisionManager::Existing()) collisions->Clear();
    if (LeversManager* levers = LeversManager::Existing()) levers->Reset();
    if (CanonsManager* canons = CanonsManager::Existing()) canons->Reset();
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->ResetDoor();
    if (BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) bosses->ResetBosses();
    IuranusSceneLists::RequestPlayerIdle();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("boiler_restart_planet_to_menu");
}

void EndBoilerToMenuState::Update(float dt) {
    IuranusSceneLists::UpdateCamera(dt);
    if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->Update();
    if (BoilerFixedParticlesManager* fixed = BoilerFixedParticlesManager::Existing()) fixed->Update(dt);
    if (Player* player = Player::Existing()) {
        if (player->animationController) player->animationController->Update(player, dt);
    }
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->UpdateAnimations(dt);
    if (CameraControllerFinished()) {
        SwitchToState(menuStateName);
    }
}

void EndBoilerToMenuState::RenderOpaque() {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ZWRITEENABLE, TRUE);
    IuranusSceneLists::RenderMenuObjectsInView();
    if (Player* player = Player::Existing()) player->Render();
    RenderExisting<PlanetManager>();
    RenderExisting<BoilerAnimatedObjectManager>();
    RenderExisting<CanonsManager>();
    RenderExisting<LeversManager>();
    IuranusSceneLists::AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    IuranusSceneLists::AlphaTestOff();
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void EndBoilerToMenuState::RenderTransparent() {
    AlphaBlendOn();
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    IuranusSceneLists::AlphaTestOn();
    RenderExisting<BlobShadowRenderer>();
    IuranusSceneLists::AlphaTestOff();
    RenderExisting<BoilerFixedParticlesManager>();
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

#include "states/IuranusSceneLists.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "states/GameState.h"
#include "states/MenuState.h"
#include "states/StateNames.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IsObjectInView.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/particles/ParticlesManager.h"
#include "world/shadows/BlobShadowRenderer.h"

namespace {

constexpr DWORD kAlphaReference = 5;

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}

}  // namespace

void IuranusSceneLists::UpdateCamera(float dt) {
    if (!currentCamera) return;
    currentCamera->Update(dt);
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
}

void IuranusSceneLists::UpdateAtmospheres(float dt) {
    if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->Update();
    if (IuranusFixedParticlesManager* fixed = IuranusFixedParticlesManager::Existing()) fixed->Update(dt);
}

void IuranusSceneLists::UpdateAnimations(float dt, bool withEnemies) {
    if (withEnemies) {
        if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->UpdateAnimations(dt);
    }
    if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) {
        elements->UpdateAnimations(dt);
    }
    if (IuranusAnimatedObjectManager* objects = IuranusAnimatedObjectManager::Existing()) {
        objects->UpdateAnimations(dt);
    }
}

void IuranusSceneLists::UpdatePartitionAndContacts(float dt, float period, float& timer, bool force) {
    timer += dt;
    if (timer >= period || force) {
        timer = 0;
        if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) partitioner->UpdateAll();
    }
    if (collisionsEnabled) {
        if (IuranusCollisionManager* collisions = IuranusCollisionManager::Existing()) {
            collisions->Detect();
            collisions->Respond();
        }
    }
}

void IuranusSceneLists::RenderMenuObjectsInView() {
    auto* menu = dynamic_cast<MenuState*>(FindState(menuStateName));
    if (!menu) return;
    for (Object* object : {static_cast<Object*>(&menu->planet), &menu->startLabel, &menu->optionsLabel,
                           &menu->creditsLabel, &menu->exitLabel}) {
        if (IsObjectInView(*object)) object->Render();
    }
}

void IuranusSceneLists::RenderOpaque(const OpaqueParts& parts) {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ZWRITEENABLE, TRUE);
    if (parts.menuObjects) RenderMenuObjectsInView();
    if (parts.player) {
        if (Player* player = Player::Existing()) player->Render();
    }
    RenderExisting<PlanetManager>();
    if (parts.enemies) {
        RenderExisting<IuranusEnemyManager>();
        // Kinds not spawned yet are drawn in the unshown frame too.
        if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing(); enemies && DrawingUnshownFrame()) {
            enemies->RenderPrototypes();
        }
    }
    RenderExisting<IuranusPlanetElementsManager>();
    AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    AlphaTestOff();
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void IuranusSceneLists::RenderTransparent(bool withShadows, bool withEmitters) {
    AlphaBlendOn();
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    AlphaTestOn();
    RenderExisting<IuranusAnimatedObjectManager>();
    if (withShadows) RenderExisting<BlobShadowRenderer>();
    AlphaTestOff();
    if (withEmitters) RenderExisting<ParticlesManager>();
    RenderExisting<IuranusFixedParticlesManager>();
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    // Back to the blending every other pass expects.
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

void IuranusSceneLists::AlphaTestOn() {
    SetState(D3DRS_ALPHATESTENABLE, TRUE);
    SetState(D3DRS_ALPHAREF, kAlphaReference);
    SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

void IuranusSceneLists::AlphaTestOff() { SetState(D3DRS_ALPHATESTENABLE, FALSE); }

void IuranusSceneLists::RequestPlayerIdle() {
    Player* player = Player::Existing();
    if (!player) return;
    if (AnimationRelation* idle = FindAnimationRelation(player->animationState, "idle", 0, true)) {
        player->pendingRelation = idle;
    }
}

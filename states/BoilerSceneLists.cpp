#include "states/BoilerSceneLists.h"

#include "engine/app/GameConfig.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "states/BoilerState.h"
#include "states/IuranusSceneLists.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/shadows/BlobShadowRenderer.h"

namespace {

void SetState(D3DRENDERSTATETYPE state, DWORD value) { direct3DDevice->SetRenderState(state, value); }

template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}

}  // namespace

void BoilerSceneLists::UpdateAtmospheres(float dt, bool withEmitters) {
    if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->Update();
    if (withEmitters) {
        if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Update(dt);
    }
    if (BoilerFixedParticlesManager* fixed = BoilerFixedParticlesManager::Existing()) fixed->Update(dt);
}

void BoilerSceneLists::ResetMachinery() {
    if (LeversManager* levers = LeversManager::Existing()) levers->Reset();
    if (CanonsManager* canons = CanonsManager::Existing()) canons->Reset();
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->ResetDoor();
    if (BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) bosses->ResetBosses();
}

void BoilerSceneLists::RenderOpaque(const OpaqueParts& parts) {
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetState(D3DRS_ZWRITEENABLE, TRUE);
    if (parts.menuObjects) IuranusSceneLists::RenderMenuObjectsInView();
    if (parts.player) {
        if (Player* player = Player::Existing()) player->Render();
    }
    RenderExisting<PlanetManager>();
    if (parts.animatedObjects) RenderExisting<BoilerAnimatedObjectManager>();
    if (parts.canonsAndLevers) {
        RenderExisting<CanonsManager>();
        RenderExisting<LeversManager>();
    }
    if (parts.fireballs) RenderExisting<BoilerFireballManager>();
    IuranusSceneLists::AlphaTestOn();
    AlphaBlendOn();
    RenderExisting<StaticObjectManager>();
    AlphaBlendOff();
    IuranusSceneLists::AlphaTestOff();
    SetState(D3DRS_ZWRITEENABLE, FALSE);
    SetState(D3DRS_ZENABLE, FALSE);
}

void BoilerSceneLists::RenderTransparent(const TransparentParts& parts) {
    AlphaBlendOn();
    SetState(D3DRS_ZENABLE, TRUE);
    SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    if (parts.shadows) {
        IuranusSceneLists::AlphaTestOn();
        RenderExisting<BlobShadowRenderer>();
        IuranusSceneLists::AlphaTestOff();
    }
    if (parts.emitters) RenderExisting<ParticlesManager>();
    RenderExisting<BoilerFixedParticlesManager>();
    if (parts.lavaDistortion) RenderLavaDistortion();
    SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderExisting<Static2DObjectManager>();
    if (parts.atmospheres) RenderExisting<PlanetAtmosphereManager>();
    // Back to the blending every other pass expects.
    SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetState(D3DRS_ZENABLE, FALSE);
    AlphaBlendOff();
}

void BoilerSceneLists::RenderLavaDistortion() {
    Object& lava = boilerState.lavaDistortion;
    if (!renderToTexture || !renderTarget.ready || !lava.mesh || lava.materials.empty() ||
        !lava.materials[0]->CanDraw()) {
        return;
    }
    // It samples the copy: reading the texture being drawn into is undefined.
    if (!CopyRenderTarget()) return;
    // Colour only: the picture's own alpha stays as it was.
    SetState(D3DRS_COLORWRITEENABLE, 0x7);
    lava.Render();
    SetState(D3DRS_COLORWRITEENABLE, 0xF);
}

/*
 * Holds the boiler planet's update and draw steps that several states share, all static. The
 * states fill OpaqueParts and TransparentParts to choose what gets drawn, and every manager is
 * used only where it exists. The lava distortion samples a copy of the render target, taken at its
 * place in the transparent list.
 */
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
#include "states/AtmospheresAndEmitters.h"
#include "states/BoilerState.h"
#include "states/MenuFlight.h"
#include "states/ScenePasses.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/shadows/BlobShadowRenderer.h"

void BoilerSceneLists::UpdateAtmospheresAndParticles(float dt, bool withEmitters) {
    UpdateAtmospheresAndEmitters(dt, withEmitters);
    // Fixed particles are updated whether or not the emitters are.
    if (BoilerFixedParticlesManager* fixed = BoilerFixedParticlesManager::Existing()) fixed->Update(dt);
}

// Each manager is reset only where it exists; missing ones are skipped.
void BoilerSceneLists::ResetMachinery() {
    if (LeversManager* levers = LeversManager::Existing()) levers->Reset();
    if (CanonsManager* canons = CanonsManager::Existing()) canons->Reset();
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->ResetDoor();
    if (BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) bosses->ResetBosses();
}

void BoilerSceneLists::RenderOpaque(const OpaqueParts& parts) {
    BeginOpaquePass();
    if (parts.menuObjects) RenderMenuObjectsInView();
    if (parts.player) {
        if (Player* player = Player::Existing()) player->Render();
    }
    // The planets are drawn in every state.
    RenderExisting<PlanetManager>();
    if (parts.animatedObjects) RenderExisting<BoilerAnimatedObjectManager>();
    if (parts.canonsAndLevers) {
        RenderExisting<CanonsManager>();
        RenderExisting<LeversManager>();
    }
    if (parts.fireballs) RenderExisting<BoilerFireballManager>();
    EndOpaquePassWithScenery();
}

void BoilerSceneLists::RenderTransparent(const TransparentParts& parts) {
    BeginTransparentPass();
    if (parts.shadows) {
        // Alpha testing is switched on just around the shadows.
        AlphaTestOn();
        RenderExisting<BlobShadowRenderer>();
        AlphaTestOff();
    }
    if (parts.emitters) RenderExisting<ParticlesManager>();
    // Fixed particles are drawn in every state.
    RenderExisting<BoilerFixedParticlesManager>();
    // The copy it samples holds everything drawn up to here; the 2D objects and atmospheres come
    // after it and are drawn over the distortion.
    if (parts.lavaDistortion) RenderLavaDistortion();
    // Additive blending stays on for the rest of the list.
    BlendAddedOn();
    RenderExisting<Static2DObjectManager>();
    if (parts.atmospheres) RenderExisting<PlanetAtmosphereManager>();
    EndTransparentPass();
}

void BoilerSceneLists::RenderLavaDistortion() {
    Object& lava = boilerState.lavaDistortion;
    // Without render-to-texture, a ready target, a mesh and a drawable first material, nothing is
    // drawn.
    if (!renderToTexture || !renderTarget.ready || !lava.mesh || lava.materials.empty() ||
        !lava.materials[0]->CanDraw()) {
        return;
    }
    // It samples the copy: reading the texture being drawn into is undefined.
    if (!CopyRenderTarget()) return;
    // Colour only: the picture's own alpha stays as it was.
    direct3DDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
    lava.Render();
    // Restores all four channels, so later draws write alpha again.
    direct3DDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

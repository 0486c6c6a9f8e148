// The fixed orders of start-up, effect reload and teardown.
#include "engine/app/GameResources.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/MeshCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/screen/Fade.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/script/LuaVM.h"
#include "states/ScreenQuad.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/shadows/BlobShadowRenderer.h"

Object screenQuad;

namespace {

void UsePerspectiveCamera() {
    currentCamera = &perspectiveCamera;
    perspectiveCamera.Reset();
}

// Without a target the frame is drawn directly, and stays so.
void MakeRenderTarget() {
    if (!CreateRenderTarget(gameConfig.width, gameConfig.height)) {
        renderToTexture = false;
    }
}

void MakeScreenQuad() {
    screenQuad.SetTransform(IdentityMatrix());
    AddTextureMaterial(screenQuad, renderTarget.renderTexture, "shader.fx", "dummy2_tech");
    screenQuad.mesh = GridMeshCache::Instance()->Get(1, 1, 2);
}

void LoadStates() {
    for (IGameState* state : stateTable) {
        if (!state) {
            break;
        }
        state->Load();
    }
}

void ReloadScreenQuad() { screenQuad.ReloadEffects(); }

void ReloadStates() {
    for (IGameState* state : stateTable) {
        if (!state) {
            break;
        }
        state->ReloadEffects();
    }
}

}  // namespace

const std::vector<ResourceStep>& LoadSteps() {
    static const std::vector<ResourceStep> steps = {
        {"SoundManager",
         [] {
             SoundManager* sound = SoundManager::Instance();
             sound->musicVolume = gameConfig.musicVolume;
             sound->sfxVolume = gameConfig.sfxVolume;
         }},
        {"LuaVM", [] { LuaVM::Instance(); }},
        {"PlanetManager", [] { PlanetManager::Instance(); }},
        {"PlanetAtmosphereManager", [] { PlanetAtmosphereManager::Instance(); }},
        {"LogicManager", [] { LogicManager::Instance(); }},
        {"ParticlesManager", [] { ParticlesManager::Instance(); }},
        {"Player", [] { Player::Instance(); }},
        {"perspective camera", UsePerspectiveCamera},
        {"render target", MakeRenderTarget},
        {"global fade", [] { globalFade.Init(); }},
        {"screen quad", MakeScreenQuad},
        {"IuranusFixedParticlesManager", [] { IuranusFixedParticlesManager::Instance(); }},
        {"BlobShadowRenderer", [] { BlobShadowRenderer::Instance(); }},
        {"BoilerFixedParticlesManager", [] { BoilerFixedParticlesManager::Instance(); }},
        {"states", LoadStates},
    };
    return steps;
}

const std::vector<ResourceStep>& ReloadSteps() {
    static const std::vector<ResourceStep> steps = {
        {"global fade", [] { globalFade.ReloadEffect(); }},
        {"screen quad", ReloadScreenQuad},
        {"states", ReloadStates},
        {"PlanetAtmosphereManager",
         [] {
             if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->ReloadEffects();
         }},
        {"PlanetManager",
         [] {
             if (PlanetManager* planets = PlanetManager::Existing()) planets->ReloadEffects();
         }},
        {"ParticlesManager",
         [] {
             if (ParticlesManager* particles = ParticlesManager::Existing()) particles->ReloadEffects();
         }},
        {"IuranusFixedParticlesManager",
         [] {
             if (auto* fixed = IuranusFixedParticlesManager::Existing()) fixed->ReloadEffects();
         }},
        {"BlobShadowRenderer",
         [] {
             if (BlobShadowRenderer* shadows = BlobShadowRenderer::Existing()) shadows->ReloadEffects();
         }},
        {"BoilerFixedParticlesManager",
         [] {
             if (auto* fixed = BoilerFixedParticlesManager::Existing()) fixed->ReloadEffects();
         }},
    };
    return steps;
}

const std::vector<ResourceStep>& ReleaseSteps() {
    static const std::vector<ResourceStep> steps = {
        {"SoundManager", SoundManager::Destroy},
        {"PlanetManager", PlanetManager::Destroy},
        {"PlanetAtmosphereManager", PlanetAtmosphereManager::Destroy},
        {"LogicManager", LogicManager::Destroy},
        {"LuaVM", LuaVM::Destroy},
        {"ParticlesManager", ParticlesManager::Destroy},
        {"Player", Player::Destroy},
        {"IuranusFixedParticlesManager", IuranusFixedParticlesManager::Destroy},
        {"BlobShadowRenderer", BlobShadowRenderer::Destroy},
        {"BoilerFixedParticlesManager", BoilerFixedParticlesManager::Destroy},
        {"MeshCache", MeshCache::Destroy},
        {"TextureCache", TextureCache::Destroy},
        {"EffectCache", EffectCache::Destroy},
        {"AnimationStateGraphFactory", AnimationStateGraphFactory::Destroy},
        {"CalCoreModelFactory", CalCoreModelFactory::Destroy},
        {"GridMeshCache", GridMeshCache::Destroy},
        {"QuadBatchCache", QuadBatchCache::Destroy},
        {"CollisionShapeCache", CollisionShapeCache::Destroy},
    };
    return steps;
}

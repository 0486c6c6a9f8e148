// The fixed orders of start-up, effect reload and teardown.
#include "engine/app/GameResources.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/screen/Fade.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/BoilerStaticCollisionsManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicManager.h"
#include "planets/script/LuaVM.h"
#include "states/ScreenQuad.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/shadows/BlobShadowRenderer.h"

// The full-screen quad that shows the render target's texture. It is global so that the load,
// reload and release steps below all work on the same object.
Object screenQuad;

namespace {

// Makes the perspective camera the current one and resets it. In the load order this comes after
// the player and before the render target.
void UsePerspectiveCamera() {
    currentCamera = &perspectiveCamera;
    perspectiveCamera.Reset();
}

// Without a target the frame is drawn directly, and stays so.
void MakeRenderTarget() {
    // The target is sized from the configured width and height.
    if (!CreateRenderTarget(gameConfig.width, gameConfig.height)) {
        renderToTexture = false;
    }
}

void MakeScreenQuad() {
    screenQuad.SetTransform(IdentityMatrix());
    // The quad's material samples the render target's texture with the named shader and technique.
    // It therefore relies on the render-target step, which the load order places just before the
    // fade and this step.
    AddTextureMaterial(screenQuad, renderTarget.renderTexture, "shader.fx", "dummy2_tech");
    // A grid mesh from the shared cache, built with the arguments 1, 1 and 2 as they stand.
    screenQuad.mesh = GridMeshCache::Instance()->Get(1, 1, 2);
}

void LoadStates() {
    // Null entries of the state table are skipped. This step comes last in the load order, after
    // every manager singleton in the list has been created.
    for (IGameState* state : stateTable) {
        if (state) {
            state->Load();
        }
    }
}

// The quad's effects reload before any state reloads its own effects.
void ReloadScreenQuad() { screenQuad.ReloadEffects(); }

// The next start-up gives the quad a material of its own again; its mesh
// goes with the grid cache.
void ReleaseScreenQuad() {
    DeleteMaterials(screenQuad.materials);
    screenQuad.mesh = nullptr;
}

void ReloadStates() {
    for (IGameState* state : stateTable) {
        if (state) {
            // Called on every non-null state in table order, after the player, the fade and the
            // screen quad have reloaded.
            state->ReloadEffects();
        }
    }
}

}  // namespace

// Steps run in the listed order, each pairing a name with an action. Most steps just call
// Instance(), which brings a singleton into being at that point in the order. The particles step
// also loads the particle textures. The camera, render target, fade and screen quad come after the
// player and before the planet managers.
const std::vector<ResourceStep>& LoadSteps() {
    // A function-local static, built once on the first call and returned by reference to every
    // later caller.
    static const std::vector<ResourceStep> steps = {
        {"SoundManager",
         [] {
             // Sound is set up first and takes its music and effect volumes from the
             // configuration.
             SoundManager* sound = SoundManager::Instance();
             sound->musicVolume = gameConfig.musicVolume;
             sound->sfxVolume = gameConfig.sfxVolume;
         }},
        {"LuaVM", [] { LuaVM::Instance(); }},
        {"PlanetManager", [] { PlanetManager::Instance(); }},
        {"StaticObjectManager", [] { StaticObjectManager::Instance(); }},
        {"Static2DObjectManager", [] { Static2DObjectManager::Instance(); }},
        {"PlanetAtmosphereManager", [] { PlanetAtmosphereManager::Instance(); }},
        {"PolarAnglesPartitioner", [] { PolarAnglesPartitioner::Instance(); }},
        {"LogicManager", [] { LogicManager::Instance(); }},
        {"ParticlesManager", [] { ParticlesManager::Instance()->LoadTextures(); }},
        {"Player", [] { Player::Instance(); }},
        {"perspective camera", UsePerspectiveCamera},
        {"render target", MakeRenderTarget},
        {"global fade", [] { globalFade.Init(); }},
        {"screen quad", MakeScreenQuad},
        {"IuranusPlanetLogic", [] { IuranusPlanetLogic::Instance(); }},
        {"IuranusCollisionManager", [] { IuranusCollisionManager::Instance(); }},
        {"IuranusFixedParticlesManager", [] { IuranusFixedParticlesManager::Instance(); }},
        {"IuranusAnimatedObjectManager", [] { IuranusAnimatedObjectManager::Instance(); }},
        {"IuranusPlanetElementsManager", [] { IuranusPlanetElementsManager::Instance(); }},
        {"IuranusEnemyManager", [] { IuranusEnemyManager::Instance(); }},
        {"BlobShadowRenderer", [] { BlobShadowRenderer::Instance(); }},
        {"BoilerPlanetLogic", [] { BoilerPlanetLogic::Instance(); }},
        {"BoilerCollisionManager", [] { BoilerCollisionManager::Instance(); }},
        {"BoilerFixedParticlesManager", [] { BoilerFixedParticlesManager::Instance(); }},
        {"BoilerAnimatedObjectManager", [] { BoilerAnimatedObjectManager::Instance(); }},
        {"BoilerFireballManager", [] { BoilerFireballManager::Instance(); }},
        {"BoilerEnemyManager", [] { BoilerEnemyManager::Instance(); }},
        {"FirePlatformsManager", [] { FirePlatformsManager::Instance(); }},
        {"LeversManager", [] { LeversManager::Instance(); }},
        {"CanonsManager", [] { CanonsManager::Instance(); }},
        {"CheckpointsManager", [] { CheckpointsManager::Instance(); }},
        {"BoilerStaticCollisionsManager", [] { BoilerStaticCollisionsManager::Instance(); }},
        {"states", LoadStates},
    };
    return steps;
}

// Reload steps look up each singleton with Existing() and skip the reload when it returns null.
// The player, the fade, the quad and the states go first, then each manager that owns effects,
// ending with the static collision volumes.
const std::vector<ResourceStep>& ReloadSteps() {
    static const std::vector<ResourceStep> steps = {
        {"Player",
         [] {
             if (Player* player = Player::Existing()) player->ReloadEffects();
         }},
        {"global fade", [] { globalFade.ReloadEffect(); }},
        {"screen quad", ReloadScreenQuad},
        {"states", ReloadStates},
        {"IuranusAnimatedObjectManager",
         [] {
             if (auto* objects = IuranusAnimatedObjectManager::Existing()) objects->ReloadEffects();
         }},
        {"BoilerAnimatedObjectManager",
         [] {
             if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) objects->ReloadEffects();
         }},
        {"IuranusEnemyManager",
         [] {
             if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->ReloadEffects();
         }},
        {"BoilerEnemyManager",
         [] {
             if (BoilerEnemyManager* bosses = BoilerEnemyManager::Existing()) bosses->ReloadEffects();
         }},
        {"BoilerFireballManager",
         [] {
             if (BoilerFireballManager* balls = BoilerFireballManager::Existing()) balls->ReloadEffects();
         }},
        {"BlobShadowRenderer",
         [] {
             if (BlobShadowRenderer* shadows = BlobShadowRenderer::Existing()) shadows->ReloadEffects();
         }},
        {"ParticlesManager",
         [] {
             if (ParticlesManager* particles = ParticlesManager::Existing()) particles->ReloadEffects();
         }},
        {"IuranusFixedParticlesManager",
         [] {
             if (auto* fixed = IuranusFixedParticlesManager::Existing()) fixed->ReloadEffects();
         }},
        {"BoilerFixedParticlesManager",
         [] {
             if (auto* fixed = BoilerFixedParticlesManager::Existing()) fixed->ReloadEffects();
         }},
        {"PlanetAtmosphereManager",
         [] {
             if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->ReloadEffects();
         }},
        {"IuranusPlanetElementsManager",
         [] {
             if (auto* elements = IuranusPlanetElementsManager::Existing()) elements->ReloadEffects();
         }},
        {"LeversManager",
         [] {
             if (LeversManager* levers = LeversManager::Existing()) levers->ReloadEffects();
         }},
        {"CanonsManager",
         [] {
             if (CanonsManager* canons = CanonsManager::Existing()) canons->ReloadEffects();
         }},
        {"PlanetManager",
         [] {
             if (PlanetManager* planets = PlanetManager::Existing()) planets->ReloadEffects();
         }},
        {"StaticObjectManager",
         [] {
             if (StaticObjectManager* statics = StaticObjectManager::Existing()) statics->ReloadEffects();
         }},
        {"Static2DObjectManager",
         [] {
             if (Static2DObjectManager* statics = Static2DObjectManager::Existing()) statics->ReloadEffects();
         }},
        {"BoilerStaticCollisionsManager",
         [] {
             if (BoilerStaticCollisionsManager* volumes = BoilerStaticCollisionsManager::Existing()) volumes->ReloadEffects();
         }},
    };
    return steps;
}

// Teardown order: sound first, then the shadow renderer, the world and planet managers, the script
// VM and both planet logics, then the player. The shared caches of meshes, textures, effects,
// animation graphs, core models, grid meshes, quad batches and collision shapes come only after
// every manager and the player. The screen quad and the partitioner come last.
const std::vector<ResourceStep>& ReleaseSteps() {
    // Entries name the static Destroy functions directly instead of wrapping them in lambdas.
    static const std::vector<ResourceStep> steps = {
        {"SoundManager", SoundManager::Destroy},
        {"BlobShadowRenderer", BlobShadowRenderer::Destroy},
        {"IuranusEnemyManager", IuranusEnemyManager::Destroy},
        {"BoilerEnemyManager", BoilerEnemyManager::Destroy},
        {"IuranusPlanetElementsManager", IuranusPlanetElementsManager::Destroy},
        {"PlanetManager", PlanetManager::Destroy},
        {"StaticObjectManager", StaticObjectManager::Destroy},
        {"Static2DObjectManager", Static2DObjectManager::Destroy},
        {"IuranusAnimatedObjectManager", IuranusAnimatedObjectManager::Destroy},
        {"PlanetAtmosphereManager", PlanetAtmosphereManager::Destroy},
        {"LogicManager", LogicManager::Destroy},
        {"IuranusCollisionManager", IuranusCollisionManager::Destroy},
        {"BoilerCollisionManager", BoilerCollisionManager::Destroy},
        {"BoilerStaticCollisionsManager", BoilerStaticCollisionsManager::Destroy},
        {"ParticlesManager", ParticlesManager::Destroy},
        {"IuranusFixedParticlesManager", IuranusFixedParticlesManager::Destroy},
        {"BoilerFixedParticlesManager", BoilerFixedParticlesManager::Destroy},
        {"BoilerAnimatedObjectManager", BoilerAnimatedObjectManager::Destroy},
        {"BoilerFireballManager", BoilerFireballManager::Destroy},
        {"FirePlatformsManager", FirePlatformsManager::Destroy},
        {"LeversManager", LeversManager::Destroy},
        {"CanonsManager", CanonsManager::Destroy},
        {"LuaVM", LuaVM::Destroy},
        {"IuranusPlanetLogic", IuranusPlanetLogic::Destroy},
        {"BoilerPlanetLogic", BoilerPlanetLogic::Destroy},
        {"CheckpointsManager", CheckpointsManager::Destroy},
        {"Player", Player::Destroy},
        {"MeshCache", MeshCache::Destroy},
        {"TextureCache", TextureCache::Destroy},
        {"EffectCache", EffectCache::Destroy},
        {"AnimationStateGraphFactory", AnimationStateGraphFactory::Destroy},
        {"CalCoreModelFactory", CalCoreModelFactory::Destroy},
        {"GridMeshCache", GridMeshCache::Destroy},
        {"QuadBatchCache", QuadBatchCache::Destroy},
        {"CollisionShapeCache", CollisionShapeCache::Destroy},
        {"screen quad", ReleaseScreenQuad},
        {"PolarAnglesPartitioner", PolarAnglesPartitioner::Destroy},
    };
    return steps;
}

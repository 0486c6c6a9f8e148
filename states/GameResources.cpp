// The fixed orders of start-up, effect reload and teardown.
#include "engine/app/GameResources.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/state/IGameState.h"
#include "states/ScreenQuad.h"

Object screenQuad;

namespace {

void UsePerspectiveCamera() {
    currentCamera = &perspectiveCamera;
    perspectiveCamera.Reset();
}

void MakeRenderTarget() { CreateRenderTarget(gameConfig.width, gameConfig.height); }

void MakeScreenQuad() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    screenQuad.SetTransform(identity);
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
        {"perspective camera", UsePerspectiveCamera},
        {"render target", MakeRenderTarget},
        {"screen quad", MakeScreenQuad},
        {"states", LoadStates},
    };
    return steps;
}

const std::vector<ResourceStep>& ReloadSteps() {
    static const std::vector<ResourceStep> steps = {
        {"screen quad", ReloadScreenQuad},
        {"states", ReloadStates},
    };
    return steps;
}

const std::vector<ResourceStep>& ReleaseSteps() {
    static const std::vector<ResourceStep> steps = {
        {"TextureCache", TextureCache::Destroy},
        {"EffectCache", EffectCache::Destroy},
        {"GridMeshCache", GridMeshCache::Destroy},
        {"QuadBatchCache", QuadBatchCache::Destroy},
    };
    return steps;
}

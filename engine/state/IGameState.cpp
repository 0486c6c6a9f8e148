/*
 * Drives each frame through the current state. RenderFrame runs the state's scene passes and then
 * its 2D passes under the orthogonal camera. It draws them either into the render target, followed
 * by RenderComposite onto the back buffer, or straight to the back buffer. ChangeState calls Leave
 * on the old state before Enter on the new one. DrawUnshownFrame draws the same passes with the
 * frustums opened and clears the result instead of presenting it; a flag guards it against
 * re-entry. ShowLoadingSplash draws and presents one textured quad.
 */
#include "engine/state/IGameState.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"

IGameState* currentState = nullptr;

namespace {

constexpr D3DCOLOR kOpaqueBlack = D3DCOLOR_ARGB(255, 0, 0, 0);

bool drawingUnshownFrame = false;

// The scene's passes, then the 2D ones through the orthogonal camera.
void RenderPasses(IGameState* s) {
    s->RenderPrePass();
    s->RenderOpaque();
    s->RenderTransparent();
    // The 2D passes need the orthogonal camera. Callers put the perspective camera back once the
    // frame is done.
    currentCamera = &orthogonalCamera;
    s->Render2D();
    s->RenderHud();
    s->RenderDebug();
}

void ClearAll() {
    // Clears the target, depth and stencil together: colour to opaque black, depth to 1 and
    // stencil to 0.
    direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kOpaqueBlack, 1.0f, 0);
}

}  // namespace

void IGameState::BeginFrame() {
    ClearAll();
    direct3DDevice->BeginScene();
}

void IGameState::EndFrame() {
    direct3DDevice->EndScene();
    direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void IGameState::BeginRenderToTexture() {
    renderTarget.renderToSurface->BeginScene(renderTarget.renderSurface, nullptr);
    ClearAll();
}

void IGameState::EndRenderToTexture() { renderTarget.renderToSurface->EndScene(0); }

IGameState* FindState(const std::string& name) {
    for (IGameState* state : stateTable) {
        if (state && state->GetName() == name) {
            return state;
        }
    }
    return nullptr;
}

void ChangeState(IGameState* next) {
    if (!next) {
        return;
    }
    if (currentState) {
        currentState->Leave();
    }
    currentState = next;
    next->Enter();
}

void RenderFrame() {
    IGameState* s = currentState;
    if (!s) {
        return;
    }
    // Without a target (its creation failed) the frame is drawn directly.
    if (renderToTexture && renderTarget.ready) {
        s->BeginRenderToTexture();
        RenderPasses(s);
        s->EndRenderToTexture();
        s->BeginFrame();
        s->RenderComposite();
        s->EndFrame();
    } else {
        s->BeginFrame();
        RenderPasses(s);
        s->EndFrame();
    }
    currentCamera = &perspectiveCamera;
}

void DrawUnshownFrame(IGameState* s) {
    // The flag makes a call made from inside a pass return at once instead of recursing.
    if (!s || !direct3DDevice || drawingUnshownFrame) {
        return;
    }
    drawingUnshownFrame = true;
    // The frustums are opened so that no object is culled; they are restored before the function
    // returns.
    OpenFrustums();
    if (renderToTexture && renderTarget.ready) {
        s->BeginRenderToTexture();
        RenderPasses(s);
        s->EndRenderToTexture();
        ClearAll();
        direct3DDevice->BeginScene();
        s->RenderComposite();
        direct3DDevice->EndScene();
        // The next frame clears the target too; it is wiped now all the same.
        s->BeginRenderToTexture();
        s->EndRenderToTexture();
    } else {
        ClearAll();
        direct3DDevice->BeginScene();
        RenderPasses(s);
        direct3DDevice->EndScene();
    }
    // The back buffer is cleared and never presented, so nothing of this frame reaches the screen.
    ClearAll();
    currentCamera = &perspectiveCamera;
    RestoreFrustums();
    drawingUnshownFrame = false;
}

bool DrawingUnshownFrame() { return drawingUnshownFrame; }

void ShowLoadingSplash() {
    const float aspect = gameConfig.aspectRatio;
    // These are exact float comparisons: only the 4:3 and 5:4 ratios get the first picture, and
    // every other ratio gets the other one.
    const char* picture = aspect == 4.0f / 3.0f || aspect == 1.25f ? "loading_splash.dds" : "loading_splash_pan.dds";
    Material material("dummy_tech", picture, "shader.fx");
    const D3DXMATRIX identity = IdentityMatrix();
    IMesh* quad = GridMeshCache::Instance()->Get(1, 1, 2);
    ClearAll();
    direct3DDevice->BeginScene();
    currentCamera = &orthogonalCamera;
    DrawThroughMaterial(material, *quad, 0, identity);
    direct3DDevice->EndScene();
    direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

/*
 * Sets the device's start-up render states and manages the single global off-screen target.
 * CreateRenderTarget fills renderTarget with a colour texture and its surface, an optional copy
 * texture, and a render-to-surface helper. ready becomes true only once the helper exists.
 * ReleaseRenderTarget releases everything and nulls each pointer, and the destructor calls it at
 * exit. CopyRenderTarget copies the picture into the copy texture only while the device is drawing
 * to a texture.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/RenderGlobals.h"

RenderTarget renderTarget;

RenderTarget::~RenderTarget() { ReleaseRenderTarget(); }

void SetDefaultRenderStates() {
    direct3DDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Counterclockwise triangles are culled, so clockwise faces are the ones drawn.
    direct3DDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void EnableDepthTest() {
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

bool CreateRenderTarget(int width, int height) {
    RenderTarget& t = renderTarget;
    t.width = width;
    t.height = height;
    t.colourFormat = D3DFMT_A8R8G8B8;
    t.depthFormat = D3DFMT_D24S8;
    if (FAILED(D3DXCreateTexture(direct3DDevice, static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                 D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t.renderTexture))) {
        t.renderTexture = nullptr;
        return false;
    }
    D3DSURFACE_DESC desc{};
    // The copy texture and the helper use the surface's actual size and format rather than the
    // requested width and height.
    if (FAILED(t.renderTexture->GetSurfaceLevel(0, &t.renderSurface)) || FAILED(t.renderSurface->GetDesc(&desc))) {
        return false;
    }
    // Without the copy the target still works; only the draws that sample
    // it are left out.
    if (FAILED(D3DXCreateTexture(direct3DDevice, desc.Width, desc.Height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                 D3DPOOL_DEFAULT, &t.copyTexture)) ||
        FAILED(t.copyTexture->GetSurfaceLevel(0, &t.copySurface))) {
        if (t.copyTexture) t.copyTexture->Release();
        t.copyTexture = nullptr;
        t.copySurface = nullptr;
    }
    // depthFormat was just set to D24S8, so depth is enabled here.
    t.depthEnabled = t.depthFormat != D3DFMT_UNKNOWN;
    t.ready = SUCCEEDED(D3DXCreateRenderToSurface(direct3DDevice, desc.Width, desc.Height, desc.Format,
                                                  t.depthEnabled ? TRUE : FALSE, D3DFMT_D24S8, &t.renderToSurface));
    return t.ready;
}

void ReleaseRenderTarget() {
    RenderTarget& t = renderTarget;
    // ready is cleared first, so CopyRenderTarget refuses from here on.
    t.ready = false;
    if (t.renderToSurface) {
        t.renderToSurface->Release();
        t.renderToSurface = nullptr;
    }
    if (t.renderSurface) {
        t.renderSurface->Release();
        t.renderSurface = nullptr;
    }
    if (t.renderTexture) {
        t.renderTexture->Release();
        t.renderTexture = nullptr;
    }
    if (t.copySurface) {
        t.copySurface->Release();
        t.copySurface = nullptr;
    }
    if (t.copyTexture) {
        t.copyTexture->Release();
        t.copyTexture = nullptr;
    }
}

bool CopyRenderTarget() {
    RenderTarget& t = renderTarget;
    if (!t.ready || !t.copySurface || !direct3DDevice || !direct3DDevice->IsDrawingToTexture()) {
        return false;
    }
    // The whole render surface is copied to the whole copy surface; both share the size taken from
    // desc.
    return SUCCEEDED(direct3DDevice->StretchRect(t.renderSurface, nullptr, t.copySurface, nullptr, 0));
}

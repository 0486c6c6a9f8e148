/*
 * Maps a D3DX render-to-surface scene onto device calls: BeginScene aims drawing at the surface,
 * with the object's depth setting, before the device's own BeginScene, and EndScene undoes those
 * steps in reverse order.
 */
#include "platform/d3dx9/D3DX9.h"

HRESULT ID3DXRenderToSurface::BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) {
    HRESULT result = device->BeginTextureTarget(surface, depth);
    if (FAILED(result)) {
        return result;
    }
    if (viewport) {
        device->SetViewport(viewport);
    }
    return device->BeginScene();
}

HRESULT ID3DXRenderToSurface::EndScene(DWORD) {
    device->EndScene();
    return device->EndTextureTarget();
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT, ID3DXRenderToSurface** result) {
    // Only A8R8G8B8 surfaces are accepted; the depth-stencil format argument is unused, and only
    // whether depth is wanted is kept.
    if (!device || !result || width == 0 || height == 0 || format != D3DFMT_A8R8G8B8) {
        return D3DERR_INVALIDCALL;
    }
    *result = new ID3DXRenderToSurface(device, depthStencil != FALSE);
    return D3D_OK;
}

// Device render states at start-up, and the window-sized texture that the
// frame is drawn into on the render-to-texture path.
#pragma once

#include "platform/d3dx9/D3DX9.h"

struct RenderTarget {
    IDirect3DSurface9* renderSurface = nullptr;
    IDirect3DTexture9* renderTexture = nullptr;
    D3DFORMAT colourFormat = D3DFMT_A8R8G8B8;
    ID3DXRenderToSurface* renderToSurface = nullptr;
    D3DFORMAT depthFormat = D3DFMT_D24S8;
    bool depthEnabled = true;
    int width = 0;
    int height = 0;
    // The render-to-surface object exists: the target can be drawn into.
    bool ready = false;
    // A texture of the same size that CopyRenderTarget copies the picture
    // into, for draws that sample what is behind them.
    IDirect3DTexture9* copyTexture = nullptr;
    IDirect3DSurface9* copySurface = nullptr;

    ~RenderTarget();
};

extern RenderTarget renderTarget;

void SetDefaultRenderStates();
void EnableDepthTest();
bool CreateRenderTarget(int width, int height);
// Safe to call twice.
void ReleaseRenderTarget();
// While the frame is drawn into the target: its picture so far into
// copyTexture. False, copying nothing, at any other time or without a copy
// texture.
bool CopyRenderTarget();

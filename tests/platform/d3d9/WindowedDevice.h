// A device on a window as the tests open one: hardware vertex processing,
// windowed, a 32-bit back buffer with depth and stencil.
#pragma once

#include "platform/d3d9/D3D9.h"

inline HRESULT CreateWindowedDevice(IDirect3D9* direct3D, HWND window, UINT presentInterval,
                                    IDirect3DDevice9** device) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.hDeviceWindow = window;
    parameters.PresentationInterval = presentInterval;
    return direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, device);
}

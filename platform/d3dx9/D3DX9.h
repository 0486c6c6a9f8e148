// The device-side slice of D3DX the game calls: effects (in the game's own
// effect-file format, see data/shaders/README.md), textures from files,
// and drawing into a texture. The maths is in math/D3DXMath.h.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <string>

typedef const char* D3DXHANDLE;

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DXSHADER_USE_LEGACY_D3DX9_31_DLL = 1u << 16;
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1u << 0;

class ID3DXBuffer : public D3D9Resource {
public:
    explicit ID3DXBuffer(std::string text) : text(std::move(text)) {}
    void* GetBufferPointer() { return text.data(); }
    DWORD GetBufferSize() const { return static_cast<DWORD>(text.size() + 1); }

private:
    std::string text;
};

class ID3DXEffect : public D3D9Resource {
public:
    // Null for a name the effect does not declare. `parent` must be null.
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, int value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DTexture9* texture) = 0;
    // Begin saves the render states the passes set, End restores them.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
};

// A failed load (missing file, syntax error, GLSL compile or link error)
// returns a failure code and, when `errors` is given, the message.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const void* defines, void* include,
                                  DWORD flags, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);

// The game's own addition: compiles a file into an effect that already
// exists, so every holder of the pointer keeps a valid effect. On failure
// (as D3DXCreateEffectFromFileA fails) the effect is left as it was.
// Parameter values and the current technique start afresh (the technique of
// the same name, or the first).
HRESULT D3DX9_RecompileEffectFromFile(ID3DXEffect* effect, LPCSTR file, DWORD flags, ID3DXBuffer** errors);

// DDS files (32-bit uncompressed, the generator's output) and, through
// stb_image, PNG and TGA; pictures larger than a texture may be, or than
// their bytes can hold, are refused before they are decoded.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR file, UINT width, UINT height, UINT mipLevels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colourKey, void* sourceInfo, void* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR file, IDirect3DTexture9** texture);
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

class ID3DXRenderToSurface : public D3D9Resource {
public:
    ID3DXRenderToSurface(IDirect3DDevice9* device, bool depth) : device(device), depth(depth) {}
    // Draws into the surface until EndScene; a null viewport covers it.
    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport);
    HRESULT EndScene(DWORD mipFilter);

private:
    IDirect3DDevice9* device;
    bool depth;
};

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthFormat, ID3DXRenderToSurface** result);

// The slice of Direct3D 9 the game calls, over an OpenGL 3.3 core context.
// Matrices stay Direct3D's (row vectors, depth 0..1 in clip space); the
// shader prelude of the effect layer converts depth and the picture's
// orientation for GL, so callers see Direct3D's conventions throughout.
#pragma once

#include "platform/d3d9/FramePacer.h"
#include "platform/win32/Win32.h"

#include <cstddef>
#include <vector>

#define D3D_SDK_VERSION 32

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);

typedef DWORD D3DCOLOR;
constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_D24S8 = 75,
    D3DFMT_INDEX16 = 101,
    D3DFMT_DXT1 = 0x31545844,  // "DXT1"
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT5 = 0x35545844,
};

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1 };
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 1;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
};

enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};
enum D3DBLENDOP : DWORD {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

enum D3DPRIMITIVETYPE : DWORD { D3DPT_TRIANGLELIST = 4 };

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1 };
enum D3DRESOURCETYPE : DWORD { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };

// Vertex declarations: attribute locations are fixed per semantic, shared
// by every effect file (see the effect layer).
enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : BYTE { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
};

struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
#define D3DDECL_END() {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}

// The attribute location of a semantic, or -1 for one no effect reads.
int D3D9_AttributeLocation(BYTE usage, BYTE usageIndex);
// The device keeps, per GL program it has drawn with, where that program's
// prelude uniforms are. Whoever deletes a program forgets it first, since GL
// may give its name to a new program.
void D3D9_ForgetProgram(unsigned int program);
bool D3D9_KnowsProgram(unsigned int program);
// True when the GL context stores DXT1/3/5 blocks as they are (textures of
// those formats can be made).
bool D3D9_TakesBlocks();

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Reference-counted like COM objects: Release frees at zero.
class D3D9Resource {
public:
    D3D9Resource() = default;
    D3D9Resource(const D3D9Resource&) = delete;
    D3D9Resource& operator=(const D3D9Resource&) = delete;
    ULONG AddRef() { return ++references; }
    ULONG Release();

protected:
    virtual ~D3D9Resource() = default;

private:
    ULONG references = 1;
};

class IDirect3DDevice9;

class IDirect3DVertexDeclaration9 : public D3D9Resource {
public:
    explicit IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements) : elements(std::move(elements)) {}
    const std::vector<D3DVERTEXELEMENT9> elements;  // without the end marker
};

class IDirect3DVertexBuffer9 : public D3D9Resource {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    unsigned Name() const { return buffer; }
    UINT Length() const { return length; }

protected:
    friend class IDirect3DDevice9;
    explicit IDirect3DVertexBuffer9(UINT length);
    ~IDirect3DVertexBuffer9() override;
    unsigned target;
    unsigned buffer = 0;
    UINT length;
    // The contents while locked only; the GL buffer holds them otherwise.
    std::vector<unsigned char> shadow;
    bool locked = false;
    bool written = false;
};

class IDirect3DIndexBuffer9 : public IDirect3DVertexBuffer9 {
protected:
    friend class IDirect3DDevice9;
    explicit IDirect3DIndexBuffer9(UINT length);
};

class IDirect3DTexture9;

class IDirect3DSurface9 : public D3D9Resource {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    IDirect3DTexture9* Texture() const { return texture; }

protected:
    friend class IDirect3DTexture9;
    explicit IDirect3DSurface9(IDirect3DTexture9* texture);
    ~IDirect3DSurface9() override;
    IDirect3DTexture9* texture;
};

class IDirect3DTexture9 : public D3D9Resource {
public:
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    DWORD GetLevelCount() const { return levels; }
    // GL glue for the layers above.
    unsigned Name() const { return texture; }
    UINT Width() const { return width; }
    UINT Height() const { return height; }
    DWORD Usage() const { return usage; }
    // Replaces level `level` with rows of BGRA pixels, top row first.
    HRESULT UploadLevel(UINT level, UINT levelWidth, UINT levelHeight, const void* bgra);
    // Replaces level `level` of a DXT texture with its 4 x 4 blocks.
    HRESULT UploadBlocks(UINT level, UINT levelWidth, UINT levelHeight, const void* blocks, size_t bytes);

protected:
    friend class IDirect3DDevice9;
    IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format);
    ~IDirect3DTexture9() override;
    unsigned texture = 0;
    UINT width;
    UINT height;
    UINT levels;
    DWORD usage;
    D3DFORMAT format;
};

class IDirect3D9;

class IDirect3DDevice9 : public D3D9Resource {
public:
    HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Shows the back buffer; with one frame per refresh asked for, a swap
    // that does not wait for the refresh (the driver refused the interval,
    // or the frames show it) is paced to it (FramePacer).
    HRESULT Present(const void* sourceRect, const void* destRect, HWND window, const void* dirtyRegion);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* shared);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* shared);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);

    // GL glue for the D3DX layer: drawing into a texture instead of the
    // back buffer (the picture is then stored top row first, as Direct3D
    // stores it), and the size of the back buffer.
    HRESULT BeginTextureTarget(IDirect3DSurface9* surface, bool depth);
    HRESULT EndTextureTarget();
    // Copies the whole texture surface being drawn into onto another
    // render-target texture surface of the same size (no rectangles, no
    // scaling): the picture so far can then be sampled while drawing on.
    HRESULT StretchRect(IDirect3DSurface9* source, const void* sourceRect, IDirect3DSurface9* dest,
                        const void* destRect, DWORD filter);
    bool IsDrawingToTexture() const { return textureTarget != nullptr; }
    UINT BackBufferWidth() const { return backWidth; }
    UINT BackBufferHeight() const { return backHeight; }
    bool HardwareVertexProcessing() const { return hardware; }

protected:
    friend class IDirect3D9;
    IDirect3DDevice9(HWND window, void* context, const D3DPRESENT_PARAMETERS& parameters, bool hardware);
    ~IDirect3DDevice9() override;

private:
    void ApplyCull();
    HWND window;
    void* context;
    bool hardware;
    UINT presentInterval;
    bool swapIntervalTaken = false;  // the driver took the swap interval asked for
    FramePacer pacer;
    UINT backWidth = 0;
    UINT backHeight = 0;
    DWORD renderStates[256] = {};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    unsigned vertexArray = 0;
    unsigned framebuffer = 0;
    unsigned depthBuffer = 0;
    UINT depthWidth = 0;
    UINT depthHeight = 0;
    IDirect3DSurface9* textureTarget = nullptr;
    D3DVIEWPORT9 savedViewport{};
    bool inScene = false;
};

class IDirect3D9 : public D3D9Resource {
public:
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

protected:
    friend IDirect3D9* Direct3DCreate9(UINT sdkVersion);
    IDirect3D9() = default;
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// Work handed to GL since the process started, for the benchmark: draw
// calls, textures created, texture levels uploaded and programs linked.
struct D3D9Counters {
    unsigned long long draws = 0;
    unsigned long long textureCreations = 0;
    unsigned long long textureUploads = 0;
    unsigned long long programLinks = 0;
};
extern D3D9Counters d3d9Counters;

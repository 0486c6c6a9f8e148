/*
 * Implements a subset of Direct3D 9 on OpenGL 3.3 through SDL2 and libepoxy. Direct3DCreate9
 * yields an IDirect3D9 that lists display modes and creates the one device, which owns the single
 * GL context. Buffers, textures and surfaces are counted by D3D9Resource::Release, and they delete
 * their GL names only while contextAlive holds; the device sets it on creation and clears it on
 * destruction. The device keeps render states in a 256-entry table and turns each into GL state as
 * it is set. A draw binds the declared stream, the indices and the uniforms cached per program.
 * While a texture target is bound, the viewport, the cull winding and the flip uniform all change
 * to match its upside-down rows, so BeginTextureTarget and EndTextureTarget must come in pairs.
 */
#include "platform/d3d9/D3D9.h"

#include "platform/harness/Harness.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// The one GL context of the process; resources released after it is gone
// only free their memory.
bool contextAlive = false;

// Uniform locations looked up once per program; -1 is what GL reports for a uniform the program
// lacks, and GL ignores glUniform calls made with -1.
struct PreludeUniforms {
    GLint flipY = -1;
    GLint alphaFunc = -1;
    GLint alphaRef = -1;
};
// Keyed by GL program name and filled on the first draw with each program. D3D9_ForgetProgram
// drops an entry so that a later program given the same name is queried again. The device's
// destructor empties the map along with the context.
std::unordered_map<GLuint, PreludeUniforms> preludeUniforms;

// Any value not listed, D3DCMP_ALWAYS among them, becomes GL_ALWAYS.
GLenum CompareOf(DWORD value) {
    switch (value) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Any factor not listed, D3DBLEND_ONE among them, becomes GL_ONE.
GLenum BlendOf(DWORD value) {
    switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Any operation not listed, D3DBLENDOP_ADD among them, becomes GL_FUNC_ADD.
GLenum BlendOpOf(DWORD value) {
    switch (value) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Full screen in the display mode closest to the back buffer's size and the
// asked rate (0: any), with a back buffer of the asked size: the window
// takes that size, so the drawable is what the game renders for.
void UseFullScreenMode(SDL_Window* sdl, const D3DPRESENT_PARAMETERS& parameters) {
    // The window is resized only when both sizes are given; a zero in either keeps the current
    // size.
    if (parameters.BackBufferWidth > 0 && parameters.BackBufferHeight > 0) {
        SDL_SetWindowSize(sdl, static_cast<int>(parameters.BackBufferWidth),
                          static_cast<int>(parameters.BackBufferHeight));
    }
    int w = 0;
    int h = 0;
    // Reads the size back, so the mode search uses the window's actual size, which is also the
    // only size there is when none was asked.
    SDL_GetWindowSize(sdl, &w, &h);
    SDL_DisplayMode wanted{};
    wanted.w = w;
    wanted.h = h;
    wanted.refresh_rate = static_cast<int>(parameters.FullScreen_RefreshRateInHz);
    SDL_DisplayMode closest{};
    // A negative display index means SDL failed; display 0 is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdl));
    // When SDL finds no close mode, the window goes full screen without a mode being set.
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest)) {
        SDL_SetWindowDisplayMode(sdl, &closest);
    }
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN);
}

}  // namespace

// Counts of texture creations, texture uploads and draws, updated by the code below.
D3D9Counters d3d9Counters;

// Call this when a program is deleted, so a new program that reuses its name gets its own
// locations.
void D3D9_ForgetProgram(unsigned int program) { preludeUniforms.erase(program); }

// True once a draw has cached this program's uniform locations and until it is forgotten or the
// device is destroyed.
bool D3D9_KnowsProgram(unsigned int program) { return preludeUniforms.count(program) != 0; }

// Fixed slots: position 0, normal 1, texcoords 0 to 3 at 2 to 5, six in all, which matches used[6]
// in DrawIndexedPrimitive. For example, TEXCOORD index 2 goes to 4. Anything else gives -1 and is
// skipped.
int D3D9_AttributeLocation(BYTE usage, BYTE usageIndex) {
    if (usage == D3DDECLUSAGE_POSITION && usageIndex == 0) {
        return 0;
    }
    if (usage == D3DDECLUSAGE_NORMAL && usageIndex == 0) {
        return 1;
    }
    if (usage == D3DDECLUSAGE_TEXCOORD && usageIndex < 4) {
        return 2 + usageIndex;
    }
    return -1;
}

// The count is read into a local before the delete, so nothing touches the object after it is
// freed. The count left is returned, 0 after the delete.
ULONG D3D9Resource::Release() {
    ULONG left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

// Buffers -------------------------------------------------------------------

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(UINT length) : target(GL_ARRAY_BUFFER), length(length) {
    // Allocates `length` bytes with no contents. Index buffers also go through GL_ARRAY_BUFFER
    // here, for the reason given in Unlock.
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr, GL_STATIC_DRAW);
}

// Index buffers share every part of the vertex buffer; only target differs.
IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(UINT length) : IDirect3DVertexBuffer9(length) {
    target = GL_ELEMENT_ARRAY_BUFFER;
}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() {
    // Once the context is gone its names no longer exist, so only the memory is freed.
    if (contextAlive && buffer) {
        glDeleteBuffers(1, &buffer);
    }
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    // The check size > length - offset avoids the overflow that offset + size could hit. With
    // length 100, offset 90 and size 20, the test is 20 > 10, so the lock is refused. A buffer can
    // be locked only once at a time.
    if (!data || locked || offset > length || size > length - offset) {
        return D3DERR_INVALIDCALL;
    }
    // Zeros before the first write, else what was written last.
    shadow.assign(length, 0);
    // The whole buffer is read back, because Unlock uploads the whole shadow; bytes outside the
    // locked range must keep their values.
    if (written && length > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(length), shadow.data());
    }
    *data = shadow.data() + offset;
    locked = true;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock() {
    if (!locked) {
        return D3DERR_INVALIDCALL;
    }
    locked = false;
    // Uploaded through the array binding: binding an element buffer
    // would change the vertex array's state.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The whole length is uploaded, not just the locked range.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(shadow.size()), shadow.data());
    written = true;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<unsigned char>().swap(shadow);
    return D3D_OK;
}

// Textures and surfaces -----------------------------------------------------

namespace {

// The DXT formats map to S3TC storage; every other format is stored RGBA8 and filled from BGRA
// bytes.
GLenum StorageOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case D3DFMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case D3DFMT_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        default: return GL_RGBA8;
    }
}

bool IsBlockFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// Counts 4x4 blocks, rounded up, at 8 bytes each for DXT1 and 16 for the others. For example, DXT5
// at 10x6 is 3 * 2 * 16 = 96 bytes.
size_t BlockLevelBytes(D3DFORMAT format, UINT w, UINT h) {
    return static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
}

}  // namespace

// Asks the current context, so a device must exist when this is called.
bool D3D9_TakesBlocks() {
    return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
}

// Every level is allocated up front, each dimension halving with a floor of 1. For example, 8x2
// with 4 levels gives 8x2, 4x1, 2x1 and 1x1.
IDirect3DTexture9::IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format)
    : width(width), height(height), levels(levels), usage(usage), format(format) {
    ++d3d9Counters.textureCreations;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    UINT w = width;
    UINT h = height;
    const GLenum storage = StorageOf(format);
    for (UINT level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(storage), static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // CreateTexture never passes 0 levels, so levels - 1 is not negative. Capping the max level
    // makes a texture with a short mip chain complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // Mipmap filtering is used only when there are levels to filter between.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

IDirect3DTexture9::~IDirect3DTexture9() {
    if (contextAlive && texture) {
        glDeleteTextures(1, &texture);
    }
}

// Only level 0 has a surface. Each call makes a new surface holding its own reference to the
// texture, which the caller must release.
HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface || level != 0) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new IDirect3DSurface9(this);
    return D3D_OK;
}

// Each level's size is the base size shifted down, with a floor of 1. Width 10 gives 2 at level 2,
// and 1 at level 4, where the shift gives 0.
HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels) {
        return D3DERR_INVALIDCALL;
    }
    *desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
                            std::max(1u, width >> level), std::max(1u, height >> level)};
    return D3D_OK;
}

// Only for uncompressed formats, and the given size must equal the level's size exactly.
HRESULT IDirect3DTexture9::UploadLevel(UINT level, UINT levelWidth, UINT levelHeight, const void* bgra) {
    if (level >= levels || !bgra || IsBlockFormat(format) || levelWidth != std::max(1u, width >> level) ||
        levelHeight != std::max(1u, height >> level)) {
        return D3DERR_INVALIDCALL;
    }
    ++d3d9Counters.textureUploads;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(levelWidth),
                    static_cast<GLsizei>(levelHeight), GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UploadBlocks(UINT level, UINT levelWidth, UINT levelHeight, const void* blocks,
                                        size_t bytes) {
    // For DXT formats only; the byte count must equal BlockLevelBytes for the level's size.
    if (level >= levels || !blocks || !IsBlockFormat(format) || levelWidth != std::max(1u, width >> level) ||
        levelHeight != std::max(1u, height >> level) || bytes != BlockLevelBytes(format, levelWidth, levelHeight)) {
        return D3DERR_INVALIDCALL;
    }
    ++d3d9Counters.textureUploads;
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(levelWidth),
                              static_cast<GLsizei>(levelHeight), StorageOf(format), static_cast<GLsizei>(bytes),
                              blocks);
    return D3D_OK;
}

// The surface keeps its texture alive: a reference is taken here and released in the destructor.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DTexture9* texture) : texture(texture) { texture->AddRef(); }

IDirect3DSurface9::~IDirect3DSurface9() { texture->Release(); }

// Surfaces exist only for level 0, so that level is the one described.
HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) { return texture->GetLevelDesc(0, desc); }

// Direct3D object -------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // Fails with nullptr on any other SDK version, or when the window system does not start.
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    if (!Win32_StartWindowSystem()) {
        return nullptr;
    }
    return new IDirect3D9();
}

// Only X8R8G8B8 is offered. The adapter is used as an SDL display index, and SDL's negative error
// count becomes 0.
UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (format != D3DFMT_X8R8G8B8) {
        return 0;
    }
    int count = SDL_GetNumDisplayModes(static_cast<int>(adapter));
    return count > 0 ? static_cast<UINT>(count) : 0;
}

// An index SDL rejects gives INVALIDCALL. Every mode is reported as X8R8G8B8, whatever SDL's pixel
// format is.
HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) {
    SDL_DisplayMode display;
    if (!mode || format != D3DFMT_X8R8G8B8 ||
        SDL_GetDisplayMode(static_cast<int>(adapter), static_cast<int>(index), &display) != 0) {
        return D3DERR_INVALIDCALL;
    }
    *mode = D3DDISPLAYMODE{static_cast<UINT>(display.w), static_cast<UINT>(display.h),
                           static_cast<UINT>(display.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT, D3DDEVTYPE, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                                 IDirect3DDevice9** device) {
    if (!device || !parameters || !Win32_SdlWindow(window)) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // Only one device at a time, since a live context refuses another. The harness can also force
    // this failure. *device is already null on every failure path.
    if (contextAlive || harness::TakeDeviceCreationFailure()) {
        return D3DERR_NOTAVAILABLE;
    }
    // Full screen is set before the context and the device exist, so the drawable size the device
    // reads is the full-screen one.
    if (!parameters->Windowed) {
        UseFullScreenMode(Win32_SdlWindow(window), *parameters);
    }
    SDL_GLContext context = SDL_GL_CreateContext(Win32_SdlWindow(window));
    if (!context) {
        return D3DERR_NOTAVAILABLE;
    }
    // epoxy reports the version times ten, so 33 means GL 3.3. The context is deleted so that none
    // is left behind while contextAlive is false.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    contextAlive = true;
    bool hardware = (behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
    *device = new IDirect3DDevice9(window, context, *parameters, hardware);
    // The caller learns the size actually rendered to, which may differ from what it asked.
    parameters->BackBufferWidth = (*device)->BackBufferWidth();
    parameters->BackBufferHeight = (*device)->BackBufferHeight();
    return D3D_OK;
}

// Device ----------------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(HWND window, void* context, const D3DPRESENT_PARAMETERS& parameters, bool hardware)
    : window(window), context(context), hardware(hardware), presentInterval(parameters.PresentationInterval) {
    // Immediate presentation asks for interval 0, every other value for 1. swapIntervalTaken holds
    // only when SDL accepted the interval and reports it back.
    const int swapInterval = parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    swapIntervalTaken = SDL_GL_SetSwapInterval(swapInterval) == 0 && SDL_GL_GetSwapInterval() == swapInterval;
    int w = 0;
    int h = 0;
    // The back buffer takes the drawable's size, which can differ from the window size.
    SDL_GL_GetDrawableSize(Win32_SdlWindow(window), &w, &h);
    backWidth = static_cast<UINT>(w);
    backHeight = static_cast<UINT>(h);
    // One vertex array serves the whole device; a core GL context needs a vertex array bound
    // before attributes can be set up.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glViewport(0, 0, w, h);
    glDepthRange(0.0, 1.0);

    // Direct3D's defaults with a depth buffer.
    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ALPHAREF, 0);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    // Stored only; lighting has no GL effect here.
    SetRenderState(D3DRS_LIGHTING, TRUE);
    // All four channels written.
    SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

// The texture target is ended first, while the context still exists, so its surface is released
// and the default framebuffer rebound. The cached locations go with the context's programs.
// contextAlive is cleared last, so resources released afterwards skip GL.
IDirect3DDevice9::~IDirect3DDevice9() {
    if (textureTarget) {
        EndTextureTarget();
    }
    if (framebuffer) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (depthBuffer) {
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    glDeleteVertexArrays(1, &vertexArray);
    preludeUniforms.clear();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    contextAlive = false;
}

// Only whole-target clears are taken: no rectangles.
HRESULT IDirect3DDevice9::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    if (count != 0 || rects != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D clears the whole target whatever the write masks and the
    // scissor say; GL's clear obeys them, so lift them for the clear.
    GLboolean colourMask[4];
    GLboolean depthMask;
    GLint stencilMask;
    // The masks and the scissor are saved here so they can be restored after the clear.
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // D3DCOLOR is ARGB, one byte each. For example, 0x80FF0000 gives red 1.0, green and blue
        // 0, and alpha 128/255, about 0.502.
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                     ((colour >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // When the harness is not drawing, the clear is skipped, but the state below is still
    // restored.
    if (harness::IsDrawing()) {
        glClear(mask);
    }
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glDepthMask(depthMask);
    glStencilMask(static_cast<GLuint>(stencilMask));
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    return D3D_OK;
}

// Scenes only track nesting and do no GL work. A second BeginScene, or an EndScene without one, is
// refused.
HRESULT IDirect3DDevice9::BeginScene() {
    if (inScene) {
        return D3DERR_INVALIDCALL;
    }
    inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!inScene) {
        return D3DERR_INVALIDCALL;
    }
    inScene = false;
    return D3D_OK;
}

namespace {

// The refresh rate of the display the window is on; 0 when unknown.
int DisplayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    // The display index is -1 for a null window, and SDL also returns a negative index on error;
    // both give 0.
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

}  // namespace

HRESULT IDirect3DDevice9::Present(const void*, const void*, HWND, const void*) {
    // True only when a buffer swap really happens, which is what the pacer is told below.
    bool swapping = harness::IsDrawing();
    if (swapping) {
        // The back buffer is read before the swap, since its contents are not kept after it.
        if (harness::IsCapturingFrames()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            harness::StoreFrame(harness::ReadBackBuffer(static_cast<int>(backWidth), static_cast<int>(backHeight)));
        }
        // A window already destroyed takes no swap: nothing waits.
        if (SDL_Window* shown = Win32_SdlWindow(window)) {
            SDL_GL_SwapWindow(shown);
        } else {
            swapping = false;
        }
    }
    // MayWait is passed only when a swap happened and the asked swap interval took effect.
    pacer.AfterSwap(presentInterval,
                    swapping && swapIntervalTaken ? FramePacer::Swap::MayWait : FramePacer::Swap::DoesNotWait,
                    DisplayRefreshRate(Win32_SdlWindow(window)));
    // Called on every Present, whether or not anything was drawn or swapped.
    harness::OnFramePresented();
    return D3D_OK;
}

// Reads the stored cull mode and textureTarget, so it must run again whenever either changes.
// D3DCULL_CCW on the back buffer gives front faces GL_CW, so counterclockwise triangles are
// culled. On a texture target the front faces become GL_CCW.
void IDirect3DDevice9::ApplyCull() {
    DWORD mode = renderStates[D3DRS_CULLMODE];
    if (mode == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Direct3D's front faces are clockwise on screen; a texture target is
    // drawn upside down (to be stored top row first), which mirrors the
    // winding.
    bool clockwiseFront = mode == D3DCULL_CCW;
    if (textureTarget) {
        clockwiseFront = !clockwiseFront;
    }
    glFrontFace(clockwiseFront ? GL_CW : GL_CCW);
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The index must fit the 256-entry table.
    if (state >= 256) {
        return D3DERR_INVALIDCALL;
    }
    // Stored before it is applied, because the blend pair and ApplyCull read the table.
    renderStates[state] = value;
    switch (state) {
    case D3DRS_ZENABLE:
        if (value) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        break;
    case D3DRS_ZWRITEENABLE:
        glDepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_ZFUNC:
        glDepthFunc(CompareOf(value));
        break;
    case D3DRS_CULLMODE:
        ApplyCull();
        break;
    case D3DRS_ALPHABLENDENABLE:
        if (value) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        // Both factors come from the table, so setting either one sets both in GL. During
        // construction, SRCBLEND is applied with the table's value for DESTBLEND, and the
        // DESTBLEND call that follows sets the pair again.
        glBlendFunc(BlendOf(renderStates[D3DRS_SRCBLEND]), BlendOf(renderStates[D3DRS_DESTBLEND]));
        break;
    case D3DRS_BLENDOP:
        glBlendEquation(BlendOpOf(value));
        break;
    case D3DRS_COLORWRITEENABLE:
        // Bit 0 is red, 1 green, 2 blue and 3 alpha.
        glColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
        break;
    default:
        // Alpha test is applied per draw by the shader prelude; lighting
        // is fixed-function and has no effect on shaders.
        break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= 256 || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** result) {
    if (!elements || !result) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    // The list ends at the element whose Stream is 0xFF. Only stream 0, float types up to FLOAT4,
    // and at most 16 elements are taken.
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (e->Stream != 0 || e->Type > D3DDECLTYPE_FLOAT4 || list.size() >= 16) {
            return D3DERR_INVALIDCALL;
        }
        list.push_back(*e);
    }
    *result = new IDirect3DVertexDeclaration9(std::move(list));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* next) {
    // No reference is taken on the declaration, so the caller must keep it alive while it is set.
    declaration = next;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer,
                                             void*) {
    if (!buffer || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new IDirect3DVertexBuffer9(length);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL,
                                            IDirect3DIndexBuffer9** buffer, void*) {
    if (!buffer || length == 0 || format != D3DFMT_INDEX16) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new IDirect3DIndexBuffer9(length);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
    if (streamNumber != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Neither the stream nor, below, the index buffer is referenced; both must outlive their use
    // here.
    stream = buffer;
    streamOffset = offset;
    streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    indices = buffer;
    return D3D_OK;
}

// Only triangle lists, with a program bound; the minimum vertex and the vertex count are not used.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT, UINT, UINT startIndex,
                                               UINT primitiveCount) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (type != D3DPT_TRIANGLELIST || !declaration || !stream || !indices || program == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Zero primitives succeed, with nothing drawn and no bounds check.
    if (primitiveCount == 0) {
        return D3D_OK;
    }
    // Indices are 16-bit, 2 bytes each. For example, start 6 with 4 triangles needs (6 + 12) * 2 =
    // 36 bytes of index buffer.
    if ((static_cast<size_t>(startIndex) + primitiveCount * 3u) * 2u > indices->Length()) {
        return D3DERR_INVALIDCALL;
    }
    glBindVertexArray(vertexArray);
    // Each attribute pointer takes the buffer bound to GL_ARRAY_BUFFER when it is set, so the
    // stream is bound first.
    glBindBuffer(GL_ARRAY_BUFFER, stream->Name());
    bool used[6] = {};
    for (const D3DVERTEXELEMENT9& e : declaration->elements) {
        int location = D3D9_AttributeLocation(e.Usage, e.UsageIndex);
        if (location < 0) {
            continue;
        }
        used[location] = true;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        // FLOAT1 to FLOAT4 are types 0 to 3, so Type + 1 is the component count. The pointer is a
        // byte offset into the bound buffer: the stream offset plus the element offset.
        glVertexAttribPointer(static_cast<GLuint>(location), e.Type + 1, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(streamStride),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(streamOffset + e.Offset)));
    }
    // Slots this declaration leaves out are disabled, so attributes an earlier draw enabled do not
    // read through stale pointers.
    for (int location = 0; location < 6; ++location) {
        if (!used[location]) {
            glDisableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
    // The element buffer binding is vertex array state, so it is bound after the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Name());

    // The prelude's uniforms: picture orientation and the alpha test.
    auto found = preludeUniforms.find(static_cast<GLuint>(program));
    // A new program's locations are looked up once. Any uniform the program lacks stays at -1, and
    // setting it does nothing.
    if (found == preludeUniforms.end()) {
        PreludeUniforms locations;
        locations.flipY = glGetUniformLocation(static_cast<GLuint>(program), "d3d_flip_y");
        locations.alphaFunc = glGetUniformLocation(static_cast<GLuint>(program), "d3d_alpha_func");
        locations.alphaRef = glGetUniformLocation(static_cast<GLuint>(program), "d3d_alpha_ref");
        found = preludeUniforms.emplace(static_cast<GLuint>(program), locations).first;
    }
    // -1 while a texture target is bound, matching the upside-down rows that SetViewport and
    // ApplyCull assume.
    glUniform1f(found->second.flipY, textureTarget ? -1.0f : 1.0f);
    // The raw D3DCMP number is passed; it is D3DCMP_ALWAYS whenever the alpha test is off.
    glUniform1i(found->second.alphaFunc,
                renderStates[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(renderStates[D3DRS_ALPHAFUNC]) : static_cast<GLint>(D3DCMP_ALWAYS));
    // The low byte of the reference is scaled to 0..1, so 128 gives about 0.502.
    glUniform1f(found->second.alphaRef, (renderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

    // Counted even when the harness skips the draw; all state is set either way.
    ++d3d9Counters.draws;
    if (!harness::IsDrawing()) {
        return D3D_OK;
    }
    // The offset is startIndex * 2 bytes, and baseVertex is added to every index.
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(primitiveCount * 3), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2), baseVertex);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                                        IDirect3DTexture9** texture, void*) {
    // Sides must be 1 to 16384. The format must be A8R8G8B8, X8R8G8B8 or DXT1/3/5, and DXT is
    // refused for render targets or without S3TC.
    if (!texture || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && !IsBlockFormat(format)) ||
        (IsBlockFormat(format) && ((usage & D3DUSAGE_RENDERTARGET) || !D3D9_TakesBlocks()))) {
        return D3DERR_INVALIDCALL;
    }
    // A full chain has one level plus one for each halving of the larger side down to 1. For
    // 300x100: 300, 150, 75, 37, 18, 9, 4, 2, 1, so 9 levels.
    UINT full = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) {
        ++full;
    }
    // A count of 0, or more than the full chain, gives the full chain.
    if (levels == 0 || levels > full) {
        levels = full;
    }
    // Render targets always have one level.
    if (usage & D3DUSAGE_RENDERTARGET) {
        levels = 1;
    }
    *texture = new IDirect3DTexture9(width, height, levels, usage, format);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    UINT targetHeight = backHeight;
    if (textureTarget) {
        targetHeight = textureTarget->Texture()->Height();
    }
    // Texture targets are stored top row first, so their rows count from the top.
    GLint y = textureTarget ? static_cast<GLint>(viewport->Y)
                            : static_cast<GLint>(targetHeight) - static_cast<GLint>(viewport->Y + viewport->Height);
    glViewport(static_cast<GLint>(viewport->X), y, static_cast<GLsizei>(viewport->Width),
               static_cast<GLsizei>(viewport->Height));
    glDepthRange(viewport->MinZ, viewport->MaxZ);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    GLint box[4];
    GLfloat range[2];
    glGetIntegerv(GL_VIEWPORT, box);
    glGetFloatv(GL_DEPTH_RANGE, range);
    UINT targetHeight = textureTarget ? textureTarget->Texture()->Height() : backHeight;
    // Undoes SetViewport's conversion: GL y 300 with height 200 on a 600-row back buffer gives
    // back Y 100.
    GLint y = textureTarget ? box[1] : static_cast<GLint>(targetHeight) - box[1] - box[3];
    *viewport = D3DVIEWPORT9{static_cast<DWORD>(box[0]), static_cast<DWORD>(y), static_cast<DWORD>(box[2]),
                             static_cast<DWORD>(box[3]), range[0], range[1]};
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginTextureTarget(IDirect3DSurface9* surface, bool depth) {
    // Only one target at a time, and only on a render-target texture.
    if (!surface || textureTarget || !(surface->Texture()->Usage() & D3DUSAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    IDirect3DTexture9* texture = surface->Texture();
    // The current viewport is saved in back-buffer terms, since textureTarget is still null;
    // EndTextureTarget restores it.
    GetViewport(&savedViewport);
    // The framebuffer object is made once and reused for every target.
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->Name(), 0);
    if (depth) {
        // The depth-stencil buffer is reused while the size matches and reallocated when it
        // changes.
        if (!depthBuffer || depthWidth != texture->Width() || depthHeight != texture->Height()) {
            if (!depthBuffer) {
                glGenRenderbuffers(1, &depthBuffer);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(texture->Width()),
                                  static_cast<GLsizei>(texture->Height()));
            depthWidth = texture->Width();
            depthHeight = texture->Height();
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    } else {
        // Without depth, any earlier depth buffer is detached so this target does not use it.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    // On an incomplete framebuffer the default one is rebound, and no reference or state is kept.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return D3DERR_INVALIDCALL;
    }
    textureTarget = surface;
    surface->AddRef();
    glViewport(0, 0, static_cast<GLsizei>(texture->Width()), static_cast<GLsizei>(texture->Height()));
    // The winding flips with textureTarget, so culling is applied again.
    ApplyCull();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndTextureTarget() {
    if (!textureTarget) {
        return D3DERR_INVALIDCALL;
    }
    // textureTarget is cleared before SetViewport and ApplyCull, so both go back to back-buffer
    // rules and the saved viewport converts correctly.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    IDirect3DSurface9* surface = textureTarget;
    textureTarget = nullptr;
    surface->Release();
    SetViewport(&savedViewport);
    ApplyCull();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const void* sourceRect, IDirect3DSurface9* dest,
                                      const void* destRect, DWORD) {
    // Whole-surface copies only, and only while a texture target is bound.
    if (!source || !dest || sourceRect || destRect || !textureTarget) {
        return D3DERR_INVALIDCALL;
    }
    IDirect3DTexture9* from = source->Texture();
    IDirect3DTexture9* to = dest->Texture();
    // The source must be the bound target. The destination must be a different render-target
    // texture of the same size.
    if (from != textureTarget->Texture() || to == from || !(to->Usage() & D3DUSAGE_RENDERTARGET) ||
        to->Width() != from->Width() || to->Height() != from->Height()) {
        return D3DERR_INVALIDCALL;
    }
    if (!harness::IsDrawing()) {
        return D3D_OK;
    }
    // The bound framebuffer is read; rows keep their order.
    glBindTexture(GL_TEXTURE_2D, to->Name());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(to->Width()),
                        static_cast<GLsizei>(to->Height()));
    return D3D_OK;
}

/*
 * Drives start-up, the main loop and teardown. Init reads config.xml, whose elements reach
 * gameConfig through OnStartElement, then builds the display-mode list and window, then the
 * Direct3D device and vertex declarations, and finally Start loads every resource step and enters
 * the menu state. Each failing step records a message through Fail, which WinMain prints. RunFrame
 * pumps messages, polls input, updates the current state, draws, and measures the time the next
 * frame will be given. Shutdown releases the managers first, then the declarations, render target,
 * device and Direct3D object.
 */
#include "engine/app/Game.h"

#include "engine/app/GameConfig.h"
#include "engine/app/GameResources.h"
#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/render/EffectCache.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "engine/state/IGameState.h"
#include "platform/d3d9/D3D9.h"
#include "platform/winmm/WinMM.h"

#include <cal3d/loader.h>

#include <cstdio>

// RunFrame adds each frame's measured frameTime here after drawing, so it lags the wall clock by
// at most one frame.
float totalTime = 0;
bool quitRequested = false;
bool gameInitialized = false;

namespace {

// Releases and nulls, so a declaration that was never created, or one already released, is passed
// over.
void ReleaseDeclaration(IDirect3DVertexDeclaration9*& declaration) {
    if (declaration) {
        declaration->Release();
        declaration = nullptr;
    }
}

}  // namespace

// The class is unregistered only if CreateMainWindow got as far as registering it; the cursor
// hidden by WinMain is shown again.
Game::~Game() {
    if (classRegistered) {
        UnregisterClassA("Game", windowClass.hInstance);
    }
    ShowCursor(TRUE);
}

// Returns false so a step can end with return Fail(...); a later call overwrites the earlier
// message.
bool Game::Fail(const std::string& step) {
    failedStep = step;
    return false;
}

// The order matters: the window's size and style come from config.xml, and the device needs the
// window.
bool Game::Init() {
    DataLocatorManager* locator = DataLocatorManager::Instance();
    if (!locator->HasPath("xml")) {
        return Fail("./data/data_location.xml names no \"xml\" folder");
    }
    if (!LoadFile(locator->GetPath("xml") + "config.xml")) {
        return Fail(locator->GetPath("xml") + "config.xml is missing or malformed");
    }
    if (!CreateMainWindow()) {
        const std::string& why = Win32_WindowSystemError();
        // An empty reason leaves the message without the colon.
        return Fail("the window could not be created" + (why.empty() ? "" : ": " + why));
    }
    if (!CreateDevice()) {
        return Fail("the Direct3D device could not be created");
    }
    ShowLoadingSplash();
    gameInitialized = Start();
    // A Fail inside Start, such as a missing menu state, keeps its own message; only a silent
    // false gets the generic one.
    if (!gameInitialized && failedStep.empty()) {
        return Fail("the game could not start");
    }
    return gameInitialized;
}

// Called for each element while LoadFile parses; CreateDevice may still turn the render-to-texture
// path off afterwards.
void Game::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    ApplyConfigElement(name, attributes, gameConfig);
    if (name == "options") {
        renderToTexture = gameConfig.quality == "high";
    }
}

// Destroying the window posts WM_QUIT, which RunFrame sees and uses to end the loop.
LRESULT Game::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Game::CreateMainWindow() {
    windowClass = WNDCLASSEXA{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = &Game::WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Game";
    if (!RegisterClassExA(&windowClass)) {
        return false;
    }
    classRegistered = true;

    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D) {
        return false;
    }

    // These two sizes with rate -1 are always in the set, so the 800x600 fallback below always
    // names a listed mode.
    displayModes.insert(DisplayMode{800, 600, -1});
    displayModes.insert(DisplayMode{1024, 768, -1});
    const UINT count = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        if (FAILED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode))) {
            continue;
        }
        const int rate = static_cast<int>(mode.RefreshRate);
        // Only modes 800 to 1920 wide at 60, 70, 75 or 85 Hz are kept; 1280x1024 at 60 enters as
        // {1280, 1024, 60}, the same size at 144 Hz does not.
        if (mode.Width >= 800 && mode.Width <= 1920 && (rate == 60 || rate == 70 || rate == 75 || rate == 85)) {
            displayModes.insert(DisplayMode{static_cast<int>(mode.Width), static_cast<int>(mode.Height), rate});
        }
    }

    // The match is exact on all three fields; a windowed configuration is not checked at all and
    // keeps any size.
    if (gameConfig.fullscreen &&
        FindDisplayMode(DisplayMode{gameConfig.width, gameConfig.height, gameConfig.refreshRate}) ==
            displayModes.end()) {
        gameConfig.width = 800;
        gameConfig.height = 600;
        gameConfig.refreshRate = -1;
        gameConfig.aspectRatio = 4.0f / 3.0f;
    }

    window = CreateWindowExA(0, "Game", "Game", gameConfig.fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW, 0, 0,
                             gameConfig.width, gameConfig.height, GetDesktopWindow(), nullptr,
                             windowClass.hInstance, nullptr);
    if (!window) {
        return false;
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    return true;
}

bool Game::CreateDevice() {
    D3DPRESENT_PARAMETERS parameters{};
    // Zero sizes in windowed mode let Direct3D take them from the window's client area.
    parameters.BackBufferWidth = gameConfig.fullscreen ? static_cast<UINT>(gameConfig.width) : 0;
    parameters.BackBufferHeight = gameConfig.fullscreen ? static_cast<UINT>(gameConfig.height) : 0;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = gameConfig.fullscreen ? FALSE : TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.FullScreen_RefreshRateInHz =
        gameConfig.fullscreen && gameConfig.refreshRate != -1 ? static_cast<UINT>(gameConfig.refreshRate) : 0;
    parameters.PresentationInterval = gameConfig.vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

    // CreateDevice may write into the parameters it is given, so each attempt starts from a fresh
    // copy.
    D3DPRESENT_PARAMETERS attempt = parameters;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &attempt, &direct3DDevice))) {
        attempt = parameters;
        if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &attempt, &direct3DDevice))) {
            direct3DDevice = nullptr;
            return false;
        }
        // Software vertex processing forces the lowest quality and direct drawing, whatever
        // config.xml asked for.
        gameConfig.quality = "minimum";
        renderToTexture = false;
    }

    SetDefaultRenderStates();

    // Offsets are in bytes, a float being 4: in the skinned layout the position sits at 0, normal
    // at 12, extra coordinate at 24, texture coordinate at 36 and the two float4 sets at 44 and
    // 60, giving a 76-byte vertex.
    const D3DVERTEXELEMENT9 texture[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    const D3DVERTEXELEMENT9 normalTangentTexture[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    const D3DVERTEXELEMENT9 skinned[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
        {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 44, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 60, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
        D3DDECL_END()};
    direct3DDevice->CreateVertexDeclaration(texture, &vertexDeclTexture);
    direct3DDevice->CreateVertexDeclaration(normalTangentTexture, &vertexDeclNormalTangentTexture);
    direct3DDevice->CreateVertexDeclaration(skinned, &vertexDeclSkinned);
    return true;
}

bool Game::Start() {
    // Set before LoadResources so every model it loads uses this mode.
    CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
    ioStatus.Init(window);
    if (!LoadResources()) {
        return false;
    }
    // Looked up only after every load step has run.
    IGameState* menu = FindState("menu_state");
    if (!menu) {
        return Fail("there is no \"menu_state\" state");
    }
    ChangeState(menu);
    return true;
}

bool Game::LoadResources() {
    // Each step runs in the order LoadSteps lists them.
    for (const ResourceStep& step : LoadSteps()) {
        step.run();
    }
    return true;
}

void Game::Run() {
    StartClock();
    while (RunFrame()) {
    }
}

void Game::StartClock() {
    // One-millisecond timer resolution makes the timeGetTime readings below precise to the
    // millisecond.
    timeBeginPeriod(1);
    previousFrameStart = timeGetTime();
}

bool Game::RunFrame() {
    MSG message;
    // Every pending message is handled before input and update; WM_QUIT ends the loop before
    // either runs.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // Input and the state are given the previous frame's time; the very first frame gets 0.
    ioStatus.PollXInput(frameTime);
    ioStatus.PollJoystick();
    ioStatus.ReadXInput();
    ioStatus.ReadJoystick();
    ioStatus.Update(frameTime);

    currentState->Update(frameTime);
    // Checked after the update, so a quit requested during it skips that frame's drawing.
    if (quitRequested) {
        return false;
    }
    RenderFrame();

    DWORD now = timeGetTime();
    // The unsigned difference survives the timer's wrap: previous 4294967290 and now 6 give 12 ms,
    // so frameTime is 0.012.
    frameTime = static_cast<float>(static_cast<DWORD>(now - previousFrameStart)) / 1000.0f;
    totalTime += frameTime;
    previousFrameStart = now;
    return true;
}

// Managers go before the declarations and render target, and those before the device, which goes
// before the Direct3D object that made it.
void Game::Shutdown() {
    ReleaseManagers();
    ReleaseDeclaration(vertexDeclTexture);
    ReleaseDeclaration(vertexDeclNormalTangentTexture);
    ReleaseDeclaration(vertexDeclSkinned);
    ReleaseRenderTarget();
    if (direct3DDevice) {
        direct3DDevice->Release();
        direct3DDevice = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

void Game::ReleaseManagers() {
    for (const ResourceStep& step : ReleaseSteps()) {
        step.run();
    }
    // Cleared after the steps so no later call reaches a camera through it.
    currentCamera = nullptr;
    // Destroyed only after every release step has run.
    DataLocatorManager::Destroy();
}

void Game::ReloadEffects() {
    // Before Init has finished there is nothing to reload.
    if (!gameInitialized) {
        return;
    }
    if (EffectCache* effects = EffectCache::Existing()) {
        // Everything is marked stale first so the reload steps rebuild every effect.
        effects->MarkAllStale();
    }
    for (const ResourceStep& step : ReloadSteps()) {
        step.run();
    }
}

int WinMain(HINSTANCE, HINSTANCE, char*, int) {
    Game game;
    // Hidden before start-up; the Game destructor shows it again.
    ShowCursor(FALSE);
    const bool started = game.Init();
    if (started) {
        game.Run();
    }
    // Runs after a failed start too, releasing whatever was created before the failing step.
    game.Shutdown();
    if (!started) {
        std::fprintf(stderr, "game: start-up failed: %s\n", game.FailedStep().c_str());
        return 1;
    }
    return 0;
}

// A window that another X client destroys, as a player's desktop may: the
// window layer hears of it, closes the window as its close box would (the
// procedure hears WM_DESTROY, WM_QUIT follows) and the device draws to it
// no more; X errors about anything else still go where they went before.
// The process has an X server of its own, on which SDL's X11 driver runs.
#include "platform/win32/MessageLoopStep.h"
#include "XServer.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/WindowedDevice.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdlib>
#include <optional>

// SDL's X11 driver opens D-Bus (for input methods) and, as windows go with
// the process, never closes it: the bus library's buffer lasts to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

unsigned long otherErrorResource = 0;

// Put in before SDL starts: the handler the window layer's comes after.
int RecordOtherError(Display*, XErrorEvent* error) {
    otherErrorResource = error->resourceid;
    return 0;
}

XServer server;

// Once for the process, before SDL starts: the server, the driver on it, the
// recording handler and the window class.
void StartOnce() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    ASSERT_TRUE(server.Start(640, 480)) << server.Error();
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    XSetErrorHandler(&RecordOtherError);
    ASSERT_NE(RegisterQuitOnDestroyClass("WindowGoneTest"), 0);
}

class WindowGone : public testing::Test {
protected:
    // Windows go with the process; each test has one of its own.
    void SetUp() override {
        StartOnce();
        ASSERT_FALSE(server.Name().empty());
        onDisplay.emplace(__FILE__, __LINE__, "on the X display " + server.Name());
        harness::Reset();
        destroyedWindows = 0;
        otherErrorResource = 0;
        ASSERT_TRUE(Win32_StartWindowSystem()) << Win32_WindowSystemError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        window = CreateWindowExA(0, "WindowGoneTest", "WindowGoneTest", WS_OVERLAPPEDWINDOW, 0, 0, 160, 120,
                                 GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWDEFAULT);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(Win32_SdlWindow(window), &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        display = info.info.x11.display;
        xWindow = info.info.x11.window;
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        ASSERT_TRUE(SUCCEEDED(CreateWindowedDevice(direct3D, window, D3DPRESENT_INTERVAL_IMMEDIATE, &device)));
        // A frame shown and the window's first events taken, as a game's
        // first frame does.
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_FALSE(PumpMessages());
    }

    void TearDown() override {
        if (device) device->Release();
        if (direct3D) direct3D->Release();
        harness::Reset();
    }

    // What another client does: destroys the window and waits until the
    // server has.
    void DestroyFromOutside() {
        Display* other = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(other, nullptr);
        XDestroyWindow(other, xWindow);
        XSync(other, False);
        XCloseDisplay(other);
    }

    std::optional<testing::ScopedTrace> onDisplay;  // every failure names the server's display
    HWND window = nullptr;
    Display* display = nullptr;
    Window xWindow = 0;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};

struct GoneCase {
    const char* name;
    bool presentFirst;  // the next frame draws before it takes the window's events
};

std::ostream& operator<<(std::ostream& out, const GoneCase& c) { return out << c.name; }

class WindowGoneFrames : public WindowGone, public testing::WithParamInterface<GoneCase> {};

TEST_P(WindowGoneFrames, ClosesTheWindowAndEndsTheLoop) {
    DestroyFromOutside();
    bool quit = false;
    int frames = 0;
    for (; frames < 3 && !quit; ++frames) {
        if (GetParam().presentFirst) {
            // A draw after a swap has the GL driver ask the window's size.
            EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff204060, 1.0f, 0), D3D_OK);
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        quit = PumpMessages();
        if (!GetParam().presentFirst && !quit) {
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
    }
    EXPECT_TRUE(quit) << "no WM_QUIT in " << frames << " frames";
    EXPECT_EQ(destroyedWindows, 1);
    EXPECT_EQ(Win32_SdlWindow(window), nullptr) << "the gone window is still handed out";
    EXPECT_FALSE(Win32_HasFocus(window));
    // Drawing and the cursor after the window went are let be.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ShowCursor(TRUE);
    XSync(display, False);
    EXPECT_EQ(otherErrorResource, 0u) << "an error about the gone window went on to the handler before";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowGoneFrames,
                         testing::Values(GoneCase{"DrawingFirst", true}, GoneCase{"EventsFirst", false}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

struct Geometry {
    Window root = 1;
    int x = -77;
    int y = -77;
    unsigned width = 0xdeadbeef;
    unsigned height = 0xdeadbeef;
    unsigned border = 0xdeadbeef;
    unsigned depth = 0xdeadbeef;
};

Status QueryGeometry(Display* display, Drawable drawable, Geometry& g) {
    return XGetGeometry(display, drawable, &g.root, &g.x, &g.y, &g.width, &g.height, &g.border, &g.depth);
}

// The GL driver takes its variables as they were when the query fails (the
// sentinels stand for them): a window destroyed from outside answers with the
// last geometry it had, one never asked of with zeros.
TEST_F(WindowGone, AFailedGeometryQueryGivesTheLastAnswerNotTheCallersVariables) {
    Geometry lived;
    ASSERT_TRUE(QueryGeometry(display, xWindow, lived));
    ASSERT_EQ(lived.width, 160u);
    ASSERT_EQ(lived.height, 120u);
    DestroyFromOutside();

    Geometry gone;
    EXPECT_FALSE(QueryGeometry(display, xWindow, gone));
    EXPECT_EQ(gone.root, lived.root);
    EXPECT_EQ(gone.x, lived.x);
    EXPECT_EQ(gone.y, lived.y);
    EXPECT_EQ(gone.width, lived.width);
    EXPECT_EQ(gone.height, lived.height);
    EXPECT_EQ(gone.border, lived.border);
    EXPECT_EQ(gone.depth, lived.depth);

    Geometry never;
    EXPECT_FALSE(QueryGeometry(display, xWindow + 0x1000, never));
    EXPECT_EQ(never.width, 0u);
    EXPECT_EQ(never.height, 0u);
    EXPECT_EQ(never.depth, 0u);
    EXPECT_EQ(never.root, 0u);

    // The failed query told the layer: the window closes.
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(destroyedWindows, 1);
}

TEST_F(WindowGone, ErrorsAboutOtherResourcesGoToTheHandlerBefore) {
    const Window nowhere = xWindow + 0x1000;
    XMapWindow(display, nowhere);
    XSync(display, False);
    EXPECT_EQ(otherErrorResource, nowhere);
    EXPECT_NE(Win32_SdlWindow(window), nullptr);
    EXPECT_FALSE(PumpMessages());
    EXPECT_EQ(destroyedWindows, 0);
}

}  // namespace

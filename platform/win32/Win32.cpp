#include "platform/win32/Win32.h"

#include "platform/harness/Harness.h"

#include <SDL2/SDL.h>
// With SDL's X11 driver this brings Xlib: the one place the layer talks to
// X itself, to hear of a window that another client destroyed.
#include <SDL2/SDL_syswm.h>

#include <dlfcn.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct HWND__ {
    SDL_Window* sdl = nullptr;
    WNDPROC procedure = nullptr;
    bool destroyed = false;
    bool focused = false;
    // The X window behind it (0 on other video drivers), and whether it is
    // gone: destroyed by another client, so that nothing may touch it.
    unsigned long xWindow = 0;
    bool gone = false;
    bool closePosted = false;
};

struct HINSTANCE__ {};

namespace {

HINSTANCE__ moduleInstance;
HWND__ desktopWindow;
std::map<std::string, WNDCLASSEXA> classes;
std::deque<MSG> messages;
bool quitPosted = false;
int quitCode = 0;
int cursorCount = 0;
// Per virtual key: went down since the key query last asked about it.
bool keyPressed[256] = {};
// The program never destroys a window: windows, and the window system
// behind them, go with the process.
std::vector<HWND>* windows = new std::vector<HWND>;
std::string windowSystemError;

// SDL's video drivers that open no window anyone can see.
bool ShowsNothing(const char* driver) {
    for (const char* headless : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, headless) == 0) {
            return true;
        }
    }
    return false;
}

// A Wayland client needs the runtime folder unless the display is a path;
// without either its library only prints a complaint.
bool WaylandCanConnect() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return (display && display[0] == '/') || (runtime && *runtime);
}

void Post(HWND window, UINT message) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.time = SDL_GetTicks();
    messages.push_back(msg);
}

HWND WindowOf(Uint32 sdlWindowId) {
    SDL_Window* sdl = SDL_GetWindowFromID(sdlWindowId);
    return sdl ? static_cast<HWND>(SDL_GetWindowData(sdl, "hwnd")) : nullptr;
}

HWND WindowOfX(unsigned long xWindow) {
    for (HWND window : *windows) {
        if (xWindow != 0 && window->xWindow == xWindow) {
            return window;
        }
    }
    return nullptr;
}

bool AnyWindowGone() {
    for (HWND window : *windows) {
        if (window->gone) {
            return true;
        }
    }
    return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler previousErrorHandler = nullptr;

// Xlib's own handler prints the error and exits the process in the middle
// of a frame (with the audio thread still mixing). An error that finds one
// of our windows missing means another client destroyed it: the window is
// marked gone and closes at the next pump. Once it is gone, whatever else
// names it is let pass too. Every other error goes to the handler before.
int NoteXError(Display* display, XErrorEvent* error) {
    if (HWND window = WindowOfX(error->resourceid)) {
        if (window->gone || error->error_code == BadWindow || error->error_code == BadDrawable) {
            window->gone = true;
            return 0;
        }
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// The last answer XGetGeometry gave for each drawable it was asked of.
struct Geometry {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
};
std::mutex geometryLock;
std::map<std::pair<Display*, Drawable>, Geometry>* geometries = new std::map<std::pair<Display*, Drawable>, Geometry>;
#endif

// Keeps the X window behind a new window, and once for the process puts
// the error handler in and asks SDL for the X events it does not handle.
void WatchSystemWindow(HWND window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    window->xWindow = info.info.x11.window;
    static bool watching = false;
    if (!watching) {
        watching = true;
        previousErrorHandler = XSetErrorHandler(&NoteXError);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#else
    (void)window;
#endif
}

void NoteSystemEvent(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify) {
        if (HWND window = WindowOfX(message->msg.x11.event.xdestroywindow.window)) {
            window->gone = true;
        }
    }
#else
    (void)message;
#endif
}

HWND AnyWindow() {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    return sdl ? static_cast<HWND>(SDL_GetWindowData(sdl, "hwnd")) : nullptr;
}

int MouseVirtualKey(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
    }
}

void NoteKeyDown(SDL_Scancode code);

// Turns SDL's window events into window messages and empties the queue of
// every other kind: the game reads the keyboard and mouse as state (with the
// presses noted here, so that one too short for a frame still counts), and
// the pad layers see their events through an event watch as they are
// queued. Anything left behind would fill SDL's queue until it drops new
// events.
void PumpWindowEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
            SDL_free(event.drop.file);  // the event owns its text
        } else if (event.type == SDL_KEYDOWN) {
            if (!event.key.repeat) {
                NoteKeyDown(event.key.keysym.scancode);
            }
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            if (int vk = MouseVirtualKey(event.button.button)) {
                keyPressed[vk] = true;
            }
        } else if (event.type == SDL_SYSWMEVENT) {
            NoteSystemEvent(event.syswm.msg);
        } else if (event.type == SDL_QUIT) {
            if (HWND window = AnyWindow()) {
                Post(window, WM_CLOSE);
            }
        } else if (event.type == SDL_WINDOWEVENT) {
            HWND window = WindowOf(event.window.windowID);
            if (!window) {
                continue;
            }
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Post(window, WM_CLOSE);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                window->focused = true;
                Post(window, WM_SETFOCUS);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                window->focused = false;
                Post(window, WM_KILLFOCUS);
                break;
            default:
                break;
            }
        }
    }
    if (harness::TakeCloseRequest()) {
        if (HWND window = AnyWindow()) {
            Post(window, WM_CLOSE);
        }
    }
    // A window destroyed from outside closes as if its close box was hit.
    for (HWND window : *windows) {
        if (window->gone && !window->destroyed && !window->closePosted) {
            window->closePosted = true;
            Post(window, WM_CLOSE);
        }
    }
}

SDL_Scancode ScancodeOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
    }
    if (vk == '0') {
        return SDL_SCANCODE_0;
    }
    if (vk >= '1' && vk <= '9') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
    }
    if (vk == VK_NUMPAD0) {
        return SDL_SCANCODE_KP_0;
    }
    if (vk > VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1));
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - VK_F1));
    }
    switch (vk) {
    case VK_BACK: return SDL_SCANCODE_BACKSPACE;
    case VK_TAB: return SDL_SCANCODE_TAB;
    case VK_RETURN: return SDL_SCANCODE_RETURN;
    case VK_CAPITAL: return SDL_SCANCODE_CAPSLOCK;
    case VK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case VK_SPACE: return SDL_SCANCODE_SPACE;
    case VK_PRIOR: return SDL_SCANCODE_PAGEUP;
    case VK_NEXT: return SDL_SCANCODE_PAGEDOWN;
    case VK_END: return SDL_SCANCODE_END;
    case VK_HOME: return SDL_SCANCODE_HOME;
    case VK_LEFT: return SDL_SCANCODE_LEFT;
    case VK_UP: return SDL_SCANCODE_UP;
    case VK_RIGHT: return SDL_SCANCODE_RIGHT;
    case VK_DOWN: return SDL_SCANCODE_DOWN;
    case VK_PRINT: return SDL_SCANCODE_PRINTSCREEN;
    case VK_INSERT: return SDL_SCANCODE_INSERT;
    case VK_DELETE: return SDL_SCANCODE_DELETE;
    case VK_MULTIPLY: return SDL_SCANCODE_KP_MULTIPLY;
    case VK_ADD: return SDL_SCANCODE_KP_PLUS;
    case VK_SUBTRACT: return SDL_SCANCODE_KP_MINUS;
    case VK_DECIMAL: return SDL_SCANCODE_KP_PERIOD;
    case VK_DIVIDE: return SDL_SCANCODE_KP_DIVIDE;
    case VK_LSHIFT: return SDL_SCANCODE_LSHIFT;
    case VK_RSHIFT: return SDL_SCANCODE_RSHIFT;
    case VK_LCONTROL: return SDL_SCANCODE_LCTRL;
    case VK_RCONTROL: return SDL_SCANCODE_RCTRL;
    case 0xA4: return SDL_SCANCODE_LALT;
    case 0xA5: return SDL_SCANCODE_RALT;
    case 0xBA: return SDL_SCANCODE_SEMICOLON;
    case 0xBB: return SDL_SCANCODE_EQUALS;
    case 0xBC: return SDL_SCANCODE_COMMA;
    case 0xBD: return SDL_SCANCODE_MINUS;
    case 0xBE: return SDL_SCANCODE_PERIOD;
    case 0xBF: return SDL_SCANCODE_SLASH;
    case 0xC0: return SDL_SCANCODE_GRAVE;
    case 0xDB: return SDL_SCANCODE_LEFTBRACKET;
    case 0xDC: return SDL_SCANCODE_BACKSLASH;
    case 0xDD: return SDL_SCANCODE_RIGHTBRACKET;
    case 0xDE: return SDL_SCANCODE_APOSTROPHE;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

// The keys behind a virtual key: the generic shift, control, alt and enter
// keys stand for both of theirs.
struct Scancodes {
    SDL_Scancode codes[2] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
    bool Has(SDL_Scancode code) const { return code != SDL_SCANCODE_UNKNOWN && (codes[0] == code || codes[1] == code); }
};

Scancodes ScancodesOf(int vk) {
    switch (vk) {
    case VK_SHIFT: return {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}};
    case VK_CONTROL: return {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}};
    case VK_MENU: return {{SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}};
    case VK_RETURN: return {{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}};
    default: return {{ScancodeOf(vk), SDL_SCANCODE_UNKNOWN}};
    }
}

void NoteKeyDown(SDL_Scancode code) {
    for (int vk = 1; vk < 256; ++vk) {
        if (ScancodesOf(vk).Has(code)) {
            keyPressed[vk] = true;
        }
    }
}

bool IsRealKeyDown(int vk) {
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            return false;
        }
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        Uint32 mask = vk == VK_LBUTTON ? SDL_BUTTON_LMASK : vk == VK_RBUTTON ? SDL_BUTTON_RMASK : SDL_BUTTON_MMASK;
        return (buttons & mask) != 0;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) {
        return false;
    }
    auto down = [&](SDL_Scancode code) { return code != SDL_SCANCODE_UNKNOWN && code < count && keys[code] != 0; };
    const Scancodes codes = ScancodesOf(vk);
    return down(codes.codes[0]) || down(codes.codes[1]);
}

}  // namespace

HINSTANCE GetModuleHandleA(LPCSTR) { return &moduleInstance; }

WORD RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        classes.count(windowClass->lpszClassName)) {
        return 0;
    }
    classes[windowClass->lpszClassName] = *windowClass;
    return static_cast<WORD>(classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    return className && classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, void*) {
    auto found = className ? classes.find(className) : classes.end();
    if (found == classes.end() || width <= 0 || height <= 0) {
        return nullptr;
    }
    if (!Win32_StartWindowSystem()) {
        return nullptr;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl) {
        return nullptr;
    }
    HWND window = new HWND__;
    windows->push_back(window);
    window->sdl = sdl;
    window->procedure = found->second.lpfnWndProc;
    SDL_SetWindowData(sdl, "hwnd", window);
    WatchSystemWindow(window);
    return window;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The game's executable answers XGetGeometry for the libraries it loads (its
// link exports this one symbol); the query itself is libX11's. The software
// GL driver asks its window's size this way at every frame after a swap,
// ignores a failure and takes its own variables as they were: once another
// client destroyed the window, garbage sizes, buffers made to them, and a
// smashed heap. A query that fails leaves the last answer for that drawable
// (or zeros) instead, so that the frames left until the close draw to
// buffers of the size they had.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned* width, unsigned* height, unsigned* border, unsigned* depth) {
    using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static const Query query = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XGetGeometry"));
    Geometry answer;
    const Status status = query ? query(display, drawable, &answer.root, &answer.x, &answer.y, &answer.width,
                                        &answer.height, &answer.border, &answer.depth)
                                : 0;
    {
        std::lock_guard<std::mutex> hold(geometryLock);
        const auto key = std::make_pair(display, drawable);
        if (status) {
            (*geometries)[key] = answer;
        } else if (auto known = geometries->find(key); known != geometries->end()) {
            answer = known->second;
        } else {
            answer = Geometry{};
        }
    }
    *root = answer.root;
    *x = answer.x;
    *y = answer.y;
    *width = answer.width;
    *height = answer.height;
    *border = answer.border;
    *depth = answer.depth;
    return status;
}
#endif

HWND GetDesktopWindow() { return &desktopWindow; }

BOOL ShowWindow(HWND window, int) {
    if (!window || !window->sdl || window->gone) {
        return FALSE;
    }
    SDL_ShowWindow(window->sdl);
    window->focused = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0 || SDL_GetKeyboardFocus() == window->sdl;
    return FALSE;
}

BOOL UpdateWindow(HWND window) { return window && window->sdl ? TRUE : FALSE; }

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    if (messages.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        PumpWindowEvents();
    }
    if (!messages.empty()) {
        *message = messages.front();
        if (removeFlags & PM_REMOVE) {
            messages.pop_front();
        }
        return TRUE;
    }
    if (quitPosted) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(quitCode);
        if (removeFlags & PM_REMOVE) {
            quitPosted = false;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd || !message->hwnd->procedure) {
        return 0;
    }
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && window && !window->destroyed) {
        // Closing destroys the window: it disappears and hears WM_DESTROY.
        window->destroyed = true;
        if (window->sdl && !window->gone) {
            SDL_HideWindow(window->sdl);
        }
        if (window->procedure) {
            window->procedure(window, WM_DESTROY, 0, 0);
        }
    }
    return 0;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

int ShowCursor(BOOL show) {
    cursorCount += show ? 1 : -1;
    // SDL sets the cursor on every window it has, a gone one too.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !AnyWindowGone()) {
        SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorCount;
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFE) {
        return 0;
    }
    bool down = false;
    bool pressed = std::exchange(keyPressed[virtualKey], false);
    if (harness::IsKeyboardScripted()) {
        down = harness::IsKeyScriptedDown(virtualKey);
        pressed = harness::TakeScriptedKeyPress(virtualKey);
    } else {
        down = IsRealKeyDown(virtualKey);
    }
    return static_cast<SHORT>((down ? 0x8000 : 0) | (pressed ? 0x0001 : 0));
}

void Sleep(DWORD milliseconds) {
    if (harness::IsClockManual()) {
        harness::AdvanceClock(milliseconds);
    } else if (milliseconds > 0) {
        SDL_Delay(milliseconds);
    }
}

bool Win32_StartWindowSystem() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return true;
    }
    windowSystemError.clear();
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen && *chosen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            return true;
        }
        windowSystemError = SDL_GetError();
        return false;
    }
    // Left to itself SDL falls back on its offscreen driver when no display
    // answers, and the game would run unseen: only the drivers that show
    // windows are tried, in SDL's order.
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || ShowsNothing(driver) || (std::strcmp(driver, "wayland") == 0 && !WaylandCanConnect())) {
            continue;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) {
            return true;
        }
    }
    windowSystemError = "no display could be opened (SDL_VIDEODRIVER=offscreen runs the game without one)";
    return false;
}

const std::string& Win32_WindowSystemError() { return windowSystemError; }

SDL_Window* Win32_SdlWindow(HWND window) { return window && !window->gone ? window->sdl : nullptr; }

bool Win32_HasFocus(HWND window) { return window && !window->destroyed && window->focused; }

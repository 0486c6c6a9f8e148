// The message pump over SDL's event queue: whatever kinds of events arrive,
// the queue is emptied each turn, so the window's own events still get in.
#include "MessageLoopStep.h"
#include "platform/win32/Win32.h"
#include "platform/xinput/PadHarness.h"
#include "platform/xinput/XInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

int QueuedEvents() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(MessagePump, PadEventsNeverCrowdOutTheCloseBox) {
    ASSERT_NE(RegisterQuitOnDestroyClass("PumpTest"), 0);
    HWND window = CreateWindowExA(0, "PumpTest", "PumpTest", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                  GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);

    pad_harness::VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    XINPUT_STATE state{};
    ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);

    // Each change queues a joystick and a controller event; SDL's queue
    // holds 65535. A frame reads the pad, then pumps the messages.
    int peak = 0;
    for (int change = 0; change < 50000; ++change) {
        pad.SetLeftStick(change % 2 ? 20000 : -20000, 0);
        ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
        ASSERT_FALSE(PumpMessages());
        if (change % 1000 == 0) {
            peak = std::max(peak, QueuedEvents());
        }
    }
    EXPECT_EQ(state.Gamepad.sThumbLX, 20000) << "the pad layer still saw the last change";
    EXPECT_LT(peak, 100);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(destroyedWindows, 1);
    EXPECT_LT(QueuedEvents(), 100);
}

}  // namespace

// Presses shorter than a frame: a key or button that went down and up again
// between two frames is pressed for one frame and up the next, for every
// action bound to it, from the harness's keys, SDL's key events, the pad
// and the joystick.
#include "InputTestSupport.h"

#include "platform/dinput/JoystickHarness.h"
#include "platform/harness/Harness.h"
#include "platform/xinput/PadHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using joystick_harness::VirtualJoystick;
using pad_harness::VirtualPad;

// Enter starts, selects and enters options, as the game's controls.xml has it.
void BindMenuKeys(IOStatus& io) {
    io.start.bindings = {Key(VK_RETURN, "ENTER")};
    io.select_option.bindings = {Key(VK_RETURN, "ENTER"), Key(VK_SPACE, "SPACE")};
    io.enter_options.bindings = {Key(VK_RETURN, "ENTER")};
    io.walk_down.bindings = {Key(VK_DOWN, "DOWN")};
    io.walk_slow.bindings = {Key(VK_SHIFT, "SHIFT")};
    io.kick.bindings = {Key(VK_LBUTTON, "MOUSE1")};
}

// One press: just pressed in the first frame, up in the second.
void ExpectOnePress(IOStatus& io, const std::vector<const InputAction*>& actions) {
    RunFrame(io);
    for (const InputAction* action : actions) {
        EXPECT_TRUE(IsJustPressed(*action));
    }
    RunFrame(io);
    for (const InputAction* action : actions) {
        EXPECT_FALSE(action->pressed);
        EXPECT_TRUE(action->pressedLastFrame);
    }
    RunFrame(io);
    for (const InputAction* action : actions) {
        EXPECT_FALSE(action->pressedLastFrame);
    }
}

TEST(ShortPress, ATappedKeyPressesEveryActionBoundToItForOneFrame) {
    IOStatus io;
    BindMenuKeys(io);
    RunFrame(io);
    harness::TapKey(VK_RETURN);
    harness::TapKey(VK_DOWN);
    RunFrame(io);
    EXPECT_TRUE(IsJustPressed(io.start));
    EXPECT_TRUE(IsJustPressed(io.select_option));
    EXPECT_TRUE(IsJustPressed(io.enter_options));
    EXPECT_EQ(io.moveY, -1.0f);
    EXPECT_TRUE(IsDownJustPushed(io.directionFlags));
    RunFrame(io);
    EXPECT_FALSE(io.start.pressed);
    EXPECT_FALSE(io.select_option.pressed);
    EXPECT_FALSE(io.enter_options.pressed);
    EXPECT_EQ(io.moveY, 0.0f);
    EXPECT_FALSE(io.directionFlags.down);
}

TEST(ShortPress, ATapIsCapturedInItsFrameAndNotLater) {
    IOStatus io;
    BindMenuKeys(io);
    std::string name = "unchanged";
    harness::TapKey('J');
    RunFrame(io);
    EXPECT_TRUE(io.CaptureKey(DEVICE_KEYBOARD, name));
    EXPECT_EQ(name, "J");
    // A key nobody is bound to is still read every frame: an old tap does
    // not wait for a capture that starts later.
    harness::TapKey('Q');
    RunFrame(io);
    RunFrame(io);
    name = "unchanged";
    EXPECT_FALSE(io.CaptureKey(DEVICE_KEYBOARD, name));
    EXPECT_EQ(name, "unchanged");
}

// Real key events in SDL's queue, taken by the main loop's message step.
class ShortPressEvents : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Win32_StartWindowSystem()) << SDL_GetError();
        BindMenuKeys(io);
        Frame();
    }
    static void PumpMessages() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    }
    void Frame() {
        PumpMessages();
        RunFrame(io);
    }
    static void Push(Uint32 type, SDL_Scancode code) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushButton(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.button = button;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    IOStatus io;
};

TEST_F(ShortPressEvents, KeyDownAndUpInOneFrameIsOnePress) {
    const struct {
        SDL_Scancode code;
        const InputAction* action;
    } cases[] = {
        {SDL_SCANCODE_RETURN, &io.start},
        {SDL_SCANCODE_KP_ENTER, &io.enter_options},
        {SDL_SCANCODE_DOWN, &io.walk_down},
        {SDL_SCANCODE_RSHIFT, &io.walk_slow},
        {SDL_SCANCODE_SPACE, &io.select_option},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        Push(SDL_KEYDOWN, c.code);
        Push(SDL_KEYUP, c.code);
        PumpMessages();
        ExpectOnePress(io, {c.action});
    }
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Frame();
    EXPECT_TRUE(IsJustPressed(io.kick));
    Frame();
    EXPECT_FALSE(io.kick.pressed);
}

TEST(ShortPressPad, AButtonTappedBetweenTwoFramesIsOnePress) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    IOStatus io;
    io.InitDevices(nullptr);
    ASSERT_EQ(io.padCount, 1);
    io.jump.bindings = {InputBinding{DEVICE_XBOX360_GAMEPAD, Xbox360ButtonFromName("A"), "A"}};
    io.start.bindings = {InputBinding{DEVICE_XBOX360_GAMEPAD, Xbox360ButtonFromName("START"), "START"}};
    io.kick.bindings = {InputBinding{DEVICE_XBOX360_GAMEPAD, Xbox360ButtonFromName("RIGHT_TRIGGER"), "RIGHT_TRIGGER"}};
    RunFrame(io);
    pad.TapButton(SDL_CONTROLLER_BUTTON_A);
    pad.TapButton(SDL_CONTROLLER_BUTTON_START);
    ExpectOnePress(io, {&io.jump, &io.start});
    // A trigger pulled all the way and let go within a frame.
    pad.SetRightTrigger(32767);
    SDL_JoystickUpdate();
    pad.SetRightTrigger(0);
    ExpectOnePress(io, {&io.kick});
}

TEST(ShortPressJoystick, AButtonTappedBetweenTwoFramesIsOnePress) {
    joystick_harness::SetFocus(true);
    VirtualJoystick joystick(2, 16);
    ASSERT_TRUE(joystick.Attached()) << SDL_GetError();
    IOStatus io;
    io.InitDevices(nullptr);
    ASSERT_TRUE(io.HasJoystick());
    io.jump.bindings = {InputBinding{DEVICE_GAMEPAD, 0, "BUTTON0"}};
    io.exit_options.bindings = {InputBinding{DEVICE_GAMEPAD, 1, "BUTTON1"}};
    RunFrame(io);  // acquires
    RunFrame(io);
    ASSERT_EQ(io.joystickCount, 1);
    joystick.TapButton(0);
    joystick.TapButton(1);
    ExpectOnePress(io, {&io.jump, &io.exit_options});
    joystick_harness::ClearFocus();
}

}  // namespace

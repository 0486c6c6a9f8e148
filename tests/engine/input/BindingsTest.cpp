// Rebinding an action, capturing a key or button, and the options screen's
// view of the bindings.
#include "InputTestSupport.h"

#include "platform/dinput/JoystickHarness.h"
#include "platform/harness/Harness.h"
#include "platform/xinput/PadHarness.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Action numbers 0 to 3 pick jump, kick, walk_slow and start. 4 and -1 match no action and bind
// nothing.
TEST(SetBinding, ActionNumbersAndDevices) {
    IOStatus io;
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    io.SetBinding("BUTTON2", DEVICE_GAMEPAD, 1);
    io.SetBinding("SHIFT", DEVICE_KEYBOARD, 2);
    io.SetBinding("START", DEVICE_XBOX360_GAMEPAD, 3);
    io.SetBinding("K", DEVICE_KEYBOARD, 4);   // no such action number
    io.SetBinding("K", DEVICE_KEYBOARD, -1);
    EXPECT_EQ(Bindings(io.jump), (Strings{"keyboard:J(74)"}));
    EXPECT_EQ(Bindings(io.kick), (Strings{"gamepad:BUTTON2(2)"}));
    EXPECT_EQ(Bindings(io.walk_slow), (Strings{"keyboard:SHIFT(16)"}));
    // START on the pad is the button bit 0x0010, that is 16, the same number as SHIFT's key code.
    EXPECT_EQ(Bindings(io.start), (Strings{"xbox360_gamepad:START(16)"}));
    // None of the other actions received the two unmatched bindings.
    for (const InputAction* action : {&io.select_option, &io.enter_options, &io.exit_options, &io.walk_up}) {
        EXPECT_TRUE(action->bindings.empty());
    }
}

TEST(ReplaceBinding, FirstOfTheDeviceOrAppended) {
    IOStatus io;
    io.jump.bindings = {InputBinding{DEVICE_XBOX360_GAMEPAD, XINPUT_GAMEPAD_A, "A"},
                        InputBinding{DEVICE_KEYBOARD, VK_SPACE, "SPACE"},
                        InputBinding{DEVICE_KEYBOARD, VK_RETURN, "ENTER"}};
    // The first keyboard binding, SPACE, is replaced in place and ENTER stays. Since there is no
    // gamepad binding, BUTTON7 is appended at the end.
    io.ReplaceBinding(io.jump, DEVICE_KEYBOARD, "J");
    EXPECT_EQ(Bindings(io.jump), (Strings{"xbox360_gamepad:A(4096)", "keyboard:J(74)", "keyboard:ENTER(13)"}));
    io.ReplaceBinding(io.jump, DEVICE_GAMEPAD, "BUTTON7");
    EXPECT_EQ(Bindings(io.jump).back(), "gamepad:BUTTON7(7)");
    // Unknown names and devices change nothing: the old binding is kept.
    io.ReplaceBinding(io.jump, DEVICE_KEYBOARD, "space");
    // BUTTON16 lies outside 0 to 15, and 5 is not a device.
    io.ReplaceBinding(io.jump, DEVICE_GAMEPAD, "BUTTON16");
    io.ReplaceBinding(io.jump, 5, "A");
    EXPECT_EQ(Bindings(io.jump),
              (Strings{"xbox360_gamepad:A(4096)", "keyboard:J(74)", "keyboard:ENTER(13)", "gamepad:BUTTON7(7)"}));
}

TEST(ReplaceBinding, NewBindingWorksAtOnce) {
    IOStatus io;
    io.kick.bindings = {InputBinding{DEVICE_KEYBOARD, 'K', "K"}};
    // SetBinding replaces kick's keyboard binding K with L. On the next frames K no longer presses
    // kick while L does at once, with no reload.
    io.SetBinding("L", DEVICE_KEYBOARD, 1);
    harness::SetKey('K', true);
    RunFrame(io);
    EXPECT_FALSE(io.kick.pressed);
    harness::SetKey('L', true);
    RunFrame(io);
    EXPECT_TRUE(io.kick.pressed);
}

TEST(BindingQueries, FirstBindingOfEachDevice) {
    IOStatus io;
    io.jump.bindings = {InputBinding{DEVICE_GAMEPAD, 4, "BUTTON4"}, InputBinding{DEVICE_KEYBOARD, VK_SPACE, "SPACE"},
                        InputBinding{DEVICE_XBOX360_GAMEPAD, kLeftTriggerCode, "LEFT_TRIGGER"},
                        InputBinding{DEVICE_KEYBOARD, 'J', "J"}, InputBinding{DEVICE_GAMEPAD, 1, "BUTTON1"}};
    io.kick.bindings = {InputBinding{DEVICE_KEYBOARD, 'K', "K"},
                        InputBinding{DEVICE_XBOX360_GAMEPAD, XINPUT_GAMEPAD_BACK, "BACK"}};
    const std::string jumpKey = GetKeyboardBindingName(io.jump);
    const std::string kickKey = GetKeyboardBindingName(io.kick);
    EXPECT_EQ(jumpKey, "SPACE");  // each result is its own: the second call does not change the first
    EXPECT_EQ(kickKey, "K");
    // The first gamepad binding is BUTTON4, even though BUTTON1 is bound too. kick has no gamepad
    // binding, so the result is -1.
    EXPECT_EQ(GetGamepadBindingButton(io.jump), 4);
    EXPECT_EQ(GetGamepadBindingButton(io.kick), -1);
    // LEFT_TRIGGER shows as the glyph letter l. start has no bindings, so both queries on it give
    // empty strings.
    EXPECT_EQ(GetXbox360BindingGlyph(io.jump), "l");
    EXPECT_EQ(GetXbox360BindingGlyph(io.kick), "");  // BACK has no glyph
    EXPECT_EQ(GetKeyboardBindingName(io.start), "");
    EXPECT_EQ(GetXbox360BindingGlyph(io.start), "");
}

TEST(CaptureKey, KeyboardInItsOrder) {
    const struct {
        std::vector<int> held;
        const char* name;  // null: nothing captured
    } cases[] = {
        {{}, nullptr},
        {{'B', VK_SPACE}, "B"},
        {{VK_SPACE, '7'}, "7"},
        {{'W'}, nullptr},  // movement keys cannot be captured
        {{'A', 'S', 'D'}, nullptr},
        {{'W', 'Q'}, "Q"},
        {{VK_LBUTTON}, "MOUSE1"},
        {{VK_MBUTTON, VK_TAB}, "MOUSE3"},
        {{VK_RSHIFT, VK_SHIFT}, "RSHIFT"},
        {{VK_MENU}, "ALT"},
        {{VK_RETURN}, nullptr},  // not offered
        {{VK_ESCAPE}, nullptr},
    };
    // Each row holds its keys from a released state with a fresh IOStatus. With SPACE held beside
    // B or 7, the other key is captured. Of the right and generic shift keys, RSHIFT wins. W, A, S
    // and D are skipped, but Q held beside W is taken.
    for (const auto& c : cases) {
        // The harness key state is global, so the keys held by the previous row are released
        // first.
        harness::ReleaseAllKeys();
        for (int key : c.held) {
            harness::SetKey(key, true);
        }
        IOStatus io;
        std::string name = "unchanged";
        // Returns true only when something is captured; on failure name keeps its old value.
        EXPECT_EQ(io.CaptureKey(DEVICE_KEYBOARD, name), c.name != nullptr);
        EXPECT_EQ(name, c.name != nullptr ? c.name : "unchanged");
    }
    IOStatus io;
    std::string name = "unchanged";
    harness::SetKey('B', true);
    // 7 is no device, so nothing is captured even with B held.
    EXPECT_FALSE(io.CaptureKey(7, name));
    EXPECT_EQ(name, "unchanged");
}

TEST(CaptureKey, JoystickButtonOnceAcquired) {
    joystick_harness::SetFocus(true);
    joystick_harness::VirtualJoystick joystick(2, 16);
    ASSERT_TRUE(joystick.Attached()) << SDL_GetError();
    IOStatus io;
    io.InitDevices(nullptr);
    joystick.SetButton(12, true);
    joystick.SetButton(15, true);
    std::string name = "unchanged";
    RunFrame(io);
    // The first frame acquires the joystick, and its buttons are read only from the second frame
    // on.
    EXPECT_FALSE(io.CaptureKey(DEVICE_GAMEPAD, name)) << "not read before it is acquired";
    RunFrame(io);
    ASSERT_TRUE(io.CaptureKey(DEVICE_GAMEPAD, name));
    // Buttons 12 and 15 are both held, and the lower number is reported.
    EXPECT_EQ(name, "BUTTON12");
    EXPECT_FALSE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));  // no pad
}

TEST(CaptureKey, NextPadPress) {
    pad_harness::VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    IOStatus io;
    io.InitDevices(nullptr);
    // InitDevices found the virtual pad.
    ASSERT_EQ(io.padCount, 1);
    std::string name = "unchanged";
    EXPECT_FALSE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));

    // A press and release before the capture, as when the capture was
    // opened with a button: the release does not count.
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    RunFrame(io);
    XINPUT_KEYSTROKE stale{};
    ASSERT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &stale), ERROR_SUCCESS);  // the options screen drains the press
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    RunFrame(io);
    // The release of A after its press was drained is not taken as a new capture.
    EXPECT_FALSE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));
    EXPECT_EQ(name, "unchanged");

    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);  // no name: dropped
    pad.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    RunFrame(io);
    // DPAD_UP has no keystroke name and is dropped; Y, pressed in the same frame, is captured.
    ASSERT_TRUE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));
    EXPECT_EQ(name, "Y");

    pad.SetRightTrigger(32767);
    // The trigger is captured without a RunFrame, so CaptureKey reads the pad itself. The held
    // trigger is reported once, and the next call finds nothing new.
    ASSERT_TRUE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));
    EXPECT_EQ(name, "RIGHT_TRIGGER");
    EXPECT_FALSE(io.CaptureKey(DEVICE_XBOX360_GAMEPAD, name));
}

}  // namespace

/*
 * Each test plugs in virtual pads and plain joysticks through the harnesses and reads them with
 * XInputGetState. The tests check the not-connected and bad-argument results and the button masks.
 * They check that a press or trigger pull made between reads is still seen once. They check that
 * the stick's Y axis is flipped to point up and that triggers are scaled to 0..255. They check
 * user numbering, unplugging and replugging, and recovery after SDL_Quit. One test checks that
 * reading every frame does not grow the bytes in use.
 */
#include "platform/dinput/JoystickHarness.h"
#include "platform/xinput/PadHarness.h"
#include "platform/xinput/XInput.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>

namespace {

using pad_harness::VirtualPad;

// Uses EXPECT, not ASSERT, so a failed read is recorded and the caller goes on with a zeroed
// state.
XINPUT_STATE ReadPad(DWORD user = 0) {
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(user, &state), ERROR_SUCCESS);
    return state;
}

TEST(XInputGetState, NoPadIsNotConnectedAndLeavesTheStateAlone) {
    XINPUT_STATE state{};
    state.Gamepad.wButtons = 0x1234;
    // On not connected, the caller's struct must keep its marker buttons.
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(state.Gamepad.wButtons, 0x1234);
}

TEST(XInputGetState, PlainJoystickIsNotAPad) {
    joystick_harness::VirtualJoystick joystick;
    ASSERT_TRUE(joystick.Attached()) << SDL_GetError();
    XINPUT_STATE state{};
    // A plain joystick must not be taken as a pad at user 0.
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
}

// Every frame reads the pads: with a pad and a plain joystick plugged in,
// reading costs no memory (SDL's pad test leaks a little on each call for
// some devices), and a pad plugged in later is still found.
TEST(XInputGetState, ReadingEveryFrameTakesNoMoreMemory) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    joystick_harness::VirtualJoystick joystick;
    ASSERT_TRUE(joystick.Attached()) << SDL_GetError();
    // The first read comes before the measurement, so any one-time setup falls outside it.
    ReadPad();
    const size_t before = mallinfo2().uordblks;
    // Reading user 1, which has no pad, is also exercised, and its result is ignored. The 256 KiB
    // allowance over 20000 frames is about 13 bytes a frame.
    for (int frame = 0; frame < 20000; ++frame) {
        XINPUT_STATE state{};
        ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
        XInputGetState(1, &state);
    }
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 256 * 1024) << "bytes in use grew from " << before << " to " << after;

    // A pad plugged in after the loop must still be found, as user 1.
    VirtualPad second;
    ASSERT_TRUE(second.Attached()) << SDL_GetError();
    second.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(ReadPad(1).Gamepad.wButtons, XINPUT_GAMEPAD_Y);
}

TEST(XInputGetState, RejectsBadArguments) {
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(XUSER_MAX_COUNT, &state), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputGetState(0, nullptr), ERROR_BAD_ARGUMENTS);
}

TEST(XInputGetState, RestingPadReadsZero) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    const XINPUT_STATE state = ReadPad();
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 0);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 0);
    EXPECT_EQ(state.Gamepad.sThumbLX, 0);
    EXPECT_EQ(state.Gamepad.sThumbLY, 0);
}

TEST(XInputGetState, EachButtonSetsItsOwnMask) {
    const struct {
        SDL_GameControllerButton button;
        WORD mask;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    for (const auto& c : cases) {
        pad.SetButton(c.button, true);
        // Each button alone must give exactly its own mask, and the release must give back 0.
        EXPECT_EQ(ReadPad().Gamepad.wButtons, c.mask) << "SDL button " << c.button;
        pad.SetButton(c.button, false);
        EXPECT_EQ(ReadPad().Gamepad.wButtons, 0) << "SDL button " << c.button;
    }
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    // Two held buttons OR their masks together.
    EXPECT_EQ(ReadPad().Gamepad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_START);
}

TEST(XInputGetState, APressBetweenTwoReadsReadsPressedOnce) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    ReadPad();
    // The test expects a press that came and went between two reads to show on the next read only,
    // then clear.
    pad.TapButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ReadPad().Gamepad.wButtons, XINPUT_GAMEPAD_A);
    EXPECT_EQ(ReadPad().Gamepad.wButtons, 0);
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    pad.TapButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // A held button stays, while the tapped one is seen once alongside it.
    EXPECT_EQ(ReadPad().Gamepad.wButtons, XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_EQ(ReadPad().Gamepad.wButtons, XINPUT_GAMEPAD_B);
    // A trigger pulled and let go between two reads reads its furthest once.
    pad.SetLeftTrigger(32767);
    // Each SDL_JoystickUpdate makes SDL take in the value, so the layer sees 32767 and 16384
    // before the trigger drops to 0.
    SDL_JoystickUpdate();
    pad.SetLeftTrigger(16384);
    SDL_JoystickUpdate();
    pad.SetLeftTrigger(0);
    // The read reports the furthest pull, 32767, as 255, and the read after it reports 0.
    EXPECT_EQ(ReadPad().Gamepad.bLeftTrigger, 255);
    EXPECT_EQ(ReadPad().Gamepad.bLeftTrigger, 0);
}

TEST(XInputGetState, StickUpIsPositiveY) {
    const struct {
        Sint16 sdlX, sdlY;
        SHORT x, y;
    } cases[] = {
        {0, -32768, 0, 32767},    // pushed fully up: SDL's Y grows downwards
        {0, 32767, 0, -32767},    // fully down
        {-32768, 0, -32768, 0},   // fully left
        {32767, 0, 32767, 0},     // fully right
        {12345, -20000, 12345, 20000},
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    for (const auto& c : cases) {
        // X passes through unchanged. Y is negated and clamped: -32768 becomes 32767 and 32767
        // becomes -32767.
        pad.SetLeftStick(c.sdlX, c.sdlY);
        const XINPUT_STATE state = ReadPad();
        EXPECT_EQ(state.Gamepad.sThumbLX, c.x) << c.sdlX << "," << c.sdlY;
        EXPECT_EQ(state.Gamepad.sThumbLY, c.y) << c.sdlX << "," << c.sdlY;
    }
}

TEST(XInputGetState, TriggersSpanZeroTo255) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    ReadPad();  // SDL reads a trigger already pulled when first seen as 0
    pad.SetLeftTrigger(32767);
    pad.SetRightTrigger(16384);
    XINPUT_STATE state = ReadPad();
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 255);
    // 16384 of 32767 scaled to 255 is about 127.5, hence the tolerance of 1.
    EXPECT_NEAR(state.Gamepad.bRightTrigger, 128, 1);
    pad.SetLeftTrigger(0);
    pad.SetRightTrigger(32767);
    state = ReadPad();
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 0);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 255);
}

TEST(XInputGetState, UnpluggedPadIsNotConnectedAndAReturningOneIsFound) {
    // Held in a unique_ptr so that the pad can be unplugged and replaced within one test.
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    ReadPad();
    pad->Detach();
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    pad->SetButton(SDL_CONTROLLER_BUTTON_B, true);
    // The replacement pad takes user 0 again.
    EXPECT_EQ(ReadPad(0).Gamepad.wButtons, XINPUT_GAMEPAD_B);
}

TEST(XInputGetState, SurvivesSdlShuttingDown) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    ReadPad();
    // SDL is shut down while the layer has a pad open. The reads after it must neither fail hard
    // nor keep the old pad.
    SDL_Quit();
    // The pad goes while SDL is down, so that it gives back no share of a
    // subsystem that later pads and the layer take again.
    pad.reset();
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    ReadPad();
    pad->SetButton(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(ReadPad().Gamepad.wButtons, XINPUT_GAMEPAD_X);
    XINPUT_KEYSTROKE keystroke{};
    // The X press seen by ReadPad must also reach the keystroke queue, so the queue must work
    // after the restart as well.
    ASSERT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_SUCCESS);
    EXPECT_EQ(keystroke.VirtualKey, VK_PAD_X);
}

TEST(XInputGetState, SecondPadIsUserOne) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(first.Attached() && second.Attached()) << SDL_GetError();
    second.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    // Only the second pad's Y is pressed. User 0 must read nothing, user 1 must read Y, and user 2
    // has no pad.
    EXPECT_EQ(ReadPad(0).Gamepad.wButtons, 0);
    EXPECT_EQ(ReadPad(1).Gamepad.wButtons, XINPUT_GAMEPAD_Y);
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(2, &state), ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace

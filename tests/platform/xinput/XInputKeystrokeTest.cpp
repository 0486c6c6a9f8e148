/*
 * Each test plugs in virtual pads through the harness, changes their buttons and triggers, lets
 * the layer see the change with a state read, and then drains keystrokes with XInputGetKeystroke.
 * The tests check the error codes for no pad, bad arguments and an empty queue. They also check
 * the press-then-release order, the virtual key for each button, triggers that act as keys once
 * past a threshold, a full queue, queries for one user, and a pad that is unplugged.
 */
#include "platform/xinput/PadHarness.h"
#include "platform/xinput/XInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pad_harness::VirtualPad;

// Lets the layer see what the harness changed (its events fill the queue).
void Update() {
    // The result is ignored, so this also works when user 0 has no pad; only the read's side
    // effect matters.
    XINPUT_STATE state{};
    XInputGetState(0, &state);
}

// Reads until any result other than ERROR_SUCCESS, whether empty or not connected, so the vector
// keeps the queue's order; the default takes every user's keystrokes.
std::vector<XINPUT_KEYSTROKE> Drain(DWORD user = XUSER_INDEX_ANY) {
    std::vector<XINPUT_KEYSTROKE> strokes;
    XINPUT_KEYSTROKE keystroke{};
    while (XInputGetKeystroke(user, 0, &keystroke) == ERROR_SUCCESS) {
        strokes.push_back(keystroke);
    }
    return strokes;
}

// No VirtualPad exists here, so both the any-user query and the user 0 query must say not
// connected rather than empty.
TEST(XInputGetKeystroke, NoPadIsNotConnected) {
    XINPUT_KEYSTROKE keystroke{};
    EXPECT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputGetKeystroke(0, 0, &keystroke), ERROR_DEVICE_NOT_CONNECTED);
}

// XUSER_MAX_COUNT is one past the last valid user index.
TEST(XInputGetKeystroke, RejectsBadArguments) {
    XINPUT_KEYSTROKE keystroke{};
    EXPECT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, nullptr), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputGetKeystroke(XUSER_MAX_COUNT, 0, &keystroke), ERROR_BAD_ARGUMENTS);
}

// The marker shows that an empty queue leaves the caller's struct unwritten.
TEST(XInputGetKeystroke, NothingWaitingIsEmptyNotAKeystroke) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    XINPUT_KEYSTROKE keystroke{};
    keystroke.VirtualKey = 0xBEEF;
    EXPECT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_EMPTY);
    EXPECT_EQ(XInputGetKeystroke(0, 0, &keystroke), ERROR_EMPTY);
    EXPECT_EQ(keystroke.VirtualKey, 0xBEEF);
}

TEST(XInputGetKeystroke, PressThenReleaseInOrder) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    // The first read lets the layer see the pad at rest, so that the press counts as a change.
    Update();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Update();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    Update();
    const auto strokes = Drain();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].VirtualKey, VK_PAD_A);
    EXPECT_EQ(strokes[0].Flags, XINPUT_KEYSTROKE_KEYDOWN);
    EXPECT_EQ(strokes[0].UserIndex, 0);
    EXPECT_EQ(strokes[1].VirtualKey, VK_PAD_A);
    EXPECT_EQ(strokes[1].Flags, XINPUT_KEYSTROKE_KEYUP);
}

TEST(XInputGetKeystroke, EachButtonHasItsVirtualKey) {
    const struct {
        SDL_GameControllerButton button;
        WORD key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 0x5800},
        {SDL_CONTROLLER_BUTTON_B, 0x5801},
        {SDL_CONTROLLER_BUTTON_X, 0x5802},
        {SDL_CONTROLLER_BUTTON_Y, 0x5803},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x5804},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x5805},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x5810},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x5811},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x5812},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x5813},
        {SDL_CONTROLLER_BUTTON_START, 0x5814},
        {SDL_CONTROLLER_BUTTON_BACK, 0x5815},
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Update();
    // Each release is drained and dropped, so each pass starts with an empty queue and expects
    // exactly one key-down.
    for (const auto& c : cases) {
        pad.SetButton(c.button, true);
        Update();
        const auto strokes = Drain();
        ASSERT_EQ(strokes.size(), 1u) << "SDL button " << c.button;
        EXPECT_EQ(strokes[0].VirtualKey, c.key) << "SDL button " << c.button;
        EXPECT_EQ(strokes[0].Flags, XINPUT_KEYSTROKE_KEYDOWN);
        pad.SetButton(c.button, false);
        Update();
        Drain();
    }
}

TEST(XInputGetKeystroke, TriggersCrossingTheThresholdAreKeys) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Update();
    // The threshold lies between 2000 and 20000; going from 20000 to 30000 stays above it, so
    // there is no second key-down.
    pad.SetLeftTrigger(2000);  // under the threshold: no key
    Update();
    EXPECT_TRUE(Drain().empty());
    pad.SetLeftTrigger(20000);
    Update();
    pad.SetLeftTrigger(30000);  // still pulled: no second press
    Update();
    pad.SetRightTrigger(32767);
    Update();
    pad.SetLeftTrigger(0);
    Update();
    // The strokes come in time order: left down, right down, left up.
    const auto strokes = Drain();
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].VirtualKey, VK_PAD_LTRIGGER);
    EXPECT_EQ(strokes[0].Flags, XINPUT_KEYSTROKE_KEYDOWN);
    EXPECT_EQ(strokes[1].VirtualKey, VK_PAD_RTRIGGER);
    EXPECT_EQ(strokes[1].Flags, XINPUT_KEYSTROKE_KEYDOWN);
    EXPECT_EQ(strokes[2].VirtualKey, VK_PAD_LTRIGGER);
    EXPECT_EQ(strokes[2].Flags, XINPUT_KEYSTROKE_KEYUP);
}

// No Update is called, so the keystroke query itself must notice the press of START.
TEST(XInputGetKeystroke, KeystrokesCountWithoutAStateRead) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    XINPUT_KEYSTROKE keystroke{};
    EXPECT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_EMPTY);
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    ASSERT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_SUCCESS);
    EXPECT_EQ(keystroke.VirtualKey, VK_PAD_START);
}

TEST(XInputGetKeystroke, FullQueueKeepsTheNewest) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Update();
    // For a queue size N this makes 2N A strokes, alternating down and up, plus one B down, so
    // 2N+1 strokes in all. The queue keeps strokes N+2 to 2N+1. For N = 16 it keeps strokes 18 to
    // 33, and stroke 18 is an A up, which needs an even N.
    const unsigned presses = XInput_KeystrokeQueueSize;  // twice as many keystrokes
    for (unsigned i = 0; i < presses; ++i) {
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        Update();
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
        Update();
    }
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Update();
    const auto strokes = Drain();
    ASSERT_EQ(strokes.size(), XInput_KeystrokeQueueSize);
    EXPECT_EQ(strokes.back().VirtualKey, VK_PAD_B);
    EXPECT_EQ(strokes.front().VirtualKey, VK_PAD_A);
    EXPECT_EQ(strokes.front().Flags, XINPUT_KEYSTROKE_KEYUP);
}

TEST(XInputGetKeystroke, PerUserQueries) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(first.Attached() && second.Attached()) << SDL_GetError();
    Update();
    second.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    Update();
    first.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    Update();
    XINPUT_KEYSTROKE keystroke{};
    // The test expects the first pad to be user 0. Asking for user 0 yields its Y and then empty,
    // even though the second pad's earlier X is still waiting.
    ASSERT_EQ(XInputGetKeystroke(0, 0, &keystroke), ERROR_SUCCESS);
    EXPECT_EQ(keystroke.VirtualKey, VK_PAD_Y);
    EXPECT_EQ(keystroke.UserIndex, 0);
    EXPECT_EQ(XInputGetKeystroke(0, 0, &keystroke), ERROR_EMPTY);
    // The any-user query then hands out the X that the user 0 query left, tagged with user 1.
    ASSERT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_SUCCESS);
    EXPECT_EQ(keystroke.VirtualKey, VK_PAD_X);
    EXPECT_EQ(keystroke.UserIndex, 1);
}

TEST(XInputGetKeystroke, UnpluggedPadTakesItsKeystrokesAlong) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Update();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Update();
    // The A press is already queued, yet after Detach the any-user query must report not connected
    // instead of returning it.
    pad.Detach();
    XINPUT_KEYSTROKE keystroke{};
    EXPECT_EQ(XInputGetKeystroke(XUSER_INDEX_ANY, 0, &keystroke), ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace

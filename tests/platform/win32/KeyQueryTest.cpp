// The key query's two bits: down now (high), and went down since the last
// query of that key (low), so a press that began and ended between two
// queries is still seen once.
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests compare whole return values, so a read that has any bit other than kDown (high) and
// kPressed (low) set fails them.
constexpr SHORT kDown = static_cast<SHORT>(0x8000);
constexpr SHORT kPressed = 0x0001;

// A main loop's message step.
void DrainMessages() {
    MSG message;
    // Tests push SDL events and then drain, and only after draining do they expect the key state
    // to show those events, so each check needs a drain between the push and the query.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

// A keydown with repeat set is an auto-repeat, which the second test expects to add no press.
// ASSERT_EQ inside a void helper returns only from the helper, so a failed push does not stop the
// calling test.
void PushKey(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushMouseButton(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = button;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class KeyQuery : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Win32_StartWindowSystem()) << SDL_GetError();
        // Draining first lets any queued events reach the key state before the loop below reads
        // them away.
        DrainMessages();
        // Each query clears that key's low bit, so after this pass a test sees only presses of its
        // own. The loop covers keys 1 through 254.
        for (int vk = 1; vk < 255; ++vk) GetAsyncKeyState(vk);  // nothing waiting
    }
    void TearDown() override { harness::Reset(); }
};

// Each case states which virtual keys see the press and which do not. Both Enter scancodes answer
// VK_RETURN, and a left or right modifier answers its sided key and the generic one, but never the
// other side.
TEST_F(KeyQuery, AKeyDownAndUpBetweenTwoQueriesReadsPressedOnce) {
    const struct {
        SDL_Scancode code;
        std::vector<int> pressed;  // the virtual keys that see it
        std::vector<int> notPressed;
    } cases[] = {
        {SDL_SCANCODE_RETURN, {VK_RETURN}, {VK_SPACE}},
        {SDL_SCANCODE_KP_ENTER, {VK_RETURN}, {}},
        {SDL_SCANCODE_DOWN, {VK_DOWN}, {VK_UP}},
        {SDL_SCANCODE_J, {'J'}, {'K'}},
        {SDL_SCANCODE_LSHIFT, {VK_LSHIFT, VK_SHIFT}, {VK_RSHIFT}},
        {SDL_SCANCODE_RCTRL, {VK_RCONTROL, VK_CONTROL}, {VK_LCONTROL}},
        {SDL_SCANCODE_ESCAPE, {VK_ESCAPE}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        PushKey(c.code, true);
        PushKey(c.code, false);
        DrainMessages();
        for (int vk : c.pressed) {
            // Reading exactly kPressed means the key is up now but went down since the last query.
            // The second read gives 0 because the first one consumed the bit.
            EXPECT_EQ(GetAsyncKeyState(vk), kPressed) << vk << ": pressed, and up again";
            EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk << ": seen once";
        }
        for (int vk : c.notPressed) {
            EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
        }
    }
}

TEST_F(KeyQuery, MouseButtonsAndRepeatsAndTwoPressesInOneFrame) {
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PushMouseButton(SDL_BUTTON_LEFT, false);
    // The X1 press is left held, and VK_RBUTTON must still read 0.
    PushMouseButton(SDL_BUTTON_X1, true);  // no virtual key of the game's
    DrainMessages();
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
    // A repeat is no new press.
    PushKey(SDL_SCANCODE_SPACE, true, true);
    DrainMessages();
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    // Two presses between two queries are one.
    for (int i = 0; i < 2; ++i) {
        PushKey(SDL_SCANCODE_TAB, true);
        PushKey(SDL_SCANCODE_TAB, false);
    }
    DrainMessages();
    EXPECT_EQ(GetAsyncKeyState(VK_TAB), kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_TAB), 0);
}

TEST_F(KeyQuery, ScriptedKeysAnswerTheSameWay) {
    harness::TapKey(VK_RETURN);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), kPressed);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    harness::SetKey('K', true);
    // The value is 0x8001 here and 0x8000 on the next read: the held key keeps its high bit after
    // the low bit is consumed.
    EXPECT_EQ(GetAsyncKeyState('K'), kDown | kPressed) << "the press that put it down";
    EXPECT_EQ(GetAsyncKeyState('K'), kDown);
    // The expected 0 afterwards shows that the tap also leaves K up.
    harness::TapKey('K');  // already down: no new press
    EXPECT_EQ(GetAsyncKeyState('K'), 0);
    harness::TapKey(VK_SPACE);
    harness::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0) << "nothing waits after a release of every key";
    // Codes 0 and 0xFF lie outside the SetUp loop and still read 0.
    EXPECT_EQ(GetAsyncKeyState(0), 0);
    EXPECT_EQ(GetAsyncKeyState(0xFF), 0);
}

}  // namespace

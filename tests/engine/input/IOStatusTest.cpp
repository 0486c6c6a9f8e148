// The per-frame input state: actions and their edges, the movement vector,
// the direction flags, and the pad and joystick behind them.
#include "InputTestSupport.h"

#include "platform/dinput/JoystickHarness.h"
#include "platform/harness/Harness.h"
#include "platform/xinput/PadHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using joystick_harness::VirtualJoystick;
using pad_harness::VirtualPad;

// Key text stays the given name; the code comes from Xbox360ButtonFromName.
InputBinding Pad(const char* name) {
    return InputBinding{DEVICE_XBOX360_GAMEPAD, Xbox360ButtonFromName(name), name};
}
// Gamepad bindings are named BUTTON plus the index, so Button(3) gives BUTTON3.
InputBinding Button(int index) { return InputBinding{DEVICE_GAMEPAD, index, "BUTTON" + std::to_string(index)}; }

// Arrows and W/A/S/D walk, space jumps.
void BindKeyboard(IOStatus& io) {
    io.jump.bindings = {Key(VK_SPACE, "SPACE")};
    // Two keys per direction let the cases mix arrows with letters or press one action twice.
    io.walk_up.bindings = {Key(VK_UP, "UP"), Key('W', "W")};
    io.walk_down.bindings = {Key(VK_DOWN, "DOWN"), Key('S', "S")};
    io.walk_right.bindings = {Key(VK_RIGHT, "RIGHT"), Key('D', "D")};
    io.walk_left.bindings = {Key(VK_LEFT, "LEFT"), Key('A', "A")};
}

// The pad's stick value (-32768..32767) on the -1..1 scale.
float PadScale(int value) { return -1.0f + 2.0f * (value + 32768.0f) / 65535.0f; }

// IsJustPressed holds only on the frame an action turns from released to pressed, and
// pressedLastFrame trails pressed by one frame.
TEST(IOStatusKeys, JustPressedOnlyInTheFirstFrame) {
    IOStatus io;
    io.jump.bindings = {Key(VK_SPACE, "SPACE"), Key(VK_RETURN, "ENTER")};
    harness::SetKey(VK_SPACE, true);
    RunFrame(io);
    EXPECT_TRUE(io.jump.pressed);
    EXPECT_TRUE(IsJustPressed(io.jump));
    RunFrame(io);
    EXPECT_TRUE(io.jump.pressed);
    EXPECT_FALSE(IsJustPressed(io.jump));
    harness::SetKey(VK_SPACE, false);
    RunFrame(io);
    EXPECT_FALSE(io.jump.pressed);
    // The frame of the release still carries the previous press; a frame later it is gone too.
    EXPECT_TRUE(io.jump.pressedLastFrame);
    RunFrame(io);
    EXPECT_FALSE(io.jump.pressedLastFrame);
    // Any binding presses the action.
    harness::SetKey(VK_RETURN, true);
    // The previous frame had jump released, so Enter alone makes a new press.
    RunFrame(io);
    EXPECT_TRUE(IsJustPressed(io.jump));
    EXPECT_FALSE(io.kick.pressed);  // no bindings: never pressed
}

// Opposite keys cancel to zero and leave both flags clear.
TEST(IOStatusKeys, MovementVectorAndDirectionFlags) {
    const struct {
        std::vector<int> keys;
        float x, y;
        bool up, down, right, left;
    } cases[] = {
        {{}, 0, 0, false, false, false, false},
        {{'W', 'D'}, 1, 1, true, false, true, false},
        {{VK_UP, VK_RIGHT}, 1, 1, true, false, true, false},
        {{'S'}, 0, -1, false, true, false, false},
        {{'A', VK_DOWN}, -1, -1, false, true, false, true},
        {{'W', 'S'}, 0, 0, false, false, false, false},
        {{'W', VK_UP}, 0, 1, true, false, false, false},  // two keys of one action still give 1
    };
    for (const auto& c : cases) {
        IOStatus io;
        BindKeyboard(io);
        // Key state lives in the harness, not the IOStatus, so the previous case's keys are
        // released first.
        harness::ReleaseAllKeys();
        for (int key : c.keys) {
            harness::SetKey(key, true);
        }
        RunFrame(io);
        EXPECT_EQ(io.moveX, c.x);
        EXPECT_EQ(io.moveY, c.y);
        EXPECT_EQ(io.directionFlags.up, c.up);
        EXPECT_EQ(io.directionFlags.down, c.down);
        EXPECT_EQ(io.directionFlags.right, c.right);
        EXPECT_EQ(io.directionFlags.left, c.left);
        EXPECT_FALSE(io.walk_slow.pressed) << "keys alone never walk slowly";
    }
}

// Edges compare each flag with its Last copy, so swapping W for S in one frame gives a down edge
// while upLast still holds the previous up.
TEST(IOStatusKeys, DirectionEdges) {
    IOStatus io;
    BindKeyboard(io);
    harness::SetKey('W', true);
    RunFrame(io);
    EXPECT_TRUE(IsUpJustPushed(io.directionFlags));
    RunFrame(io);
    EXPECT_FALSE(IsUpJustPushed(io.directionFlags));
    EXPECT_TRUE(io.directionFlags.upLast);
    harness::SetKey('W', false);
    harness::SetKey('S', true);
    RunFrame(io);
    EXPECT_TRUE(IsDownJustPushed(io.directionFlags));
    EXPECT_FALSE(io.directionFlags.up);
    EXPECT_TRUE(io.directionFlags.upLast);
    RunFrame(io);
    EXPECT_FALSE(IsDownJustPushed(io.directionFlags));
}

// With no device counted, none of these bindings press, even button 500 and the pad fields filled
// in by hand.
TEST(IOStatusKeys, BindingsOfAbsentDevicesNeverPress) {
    IOStatus io;
    io.jump.bindings = {Button(0), Pad("A"), Pad("LEFT_TRIGGER"), InputBinding{DEVICE_GAMEPAD, 500, "BUTTON500"}};
    io.joystickButtons[0] = 0x80;  // stale bytes are not read while no joystick counts
    io.padButtons = XINPUT_GAMEPAD_A;
    io.padLeftTrigger = 1.0f;
    RunFrame(io);
    EXPECT_EQ(io.padCount, 0);
    EXPECT_EQ(io.joystickCount, 0);
    EXPECT_FALSE(io.jump.pressed);
}

// The virtual pad exists before InitDevices, so it is found at start; a failed assertion here
// stops the test with SDL's error.
class IOStatusPad : public ::testing::Test {
protected:
    void SetUp() override {
        pad = std::make_unique<VirtualPad>();
        ASSERT_TRUE(pad->Attached()) << SDL_GetError();
        io.InitDevices(nullptr);
        ASSERT_EQ(io.padCount, 1);
    }

    std::unique_ptr<VirtualPad> pad;
    IOStatus io;
};

// Both axes stay zero only while both lie in the dead zone; Y is flipped so up is positive, and
// walk_slow marks a partial, not a full, push.
TEST_F(IOStatusPad, StickWithTheJointDeadZone) {
    const struct {
        Sint16 sdlX, sdlY;  // SDL's Y grows downwards
        float x, y;
        bool slow;
    } cases[] = {
        {0, 0, 0, 0, false},
        {10000, 0, 0, 0, false},                                     // inside the zone
        {11468, -11468, 0, 0, false},                                // both inside
        {10000, -20000, PadScale(10000), PadScale(20000), true},    // only Y outside: both kept
        {20000, 10000, PadScale(20000), PadScale(-10000), true},
        {16384, 0, PadScale(16384), 0, true},                        // half right: walks slowly
        {32767, 0, 1, 0, false},                                     // fully right
        {0, -32768, 0, 1, false},                                    // fully up is +1
        {0, 32767, 0, PadScale(-32767), false},                      // fully down
    };
    // For example, PadScale(10000) is about 0.305 and PadScale(20000) about 0.610: only Y leaves
    // the zone, yet X keeps its 0.305; fully down flips 32767 to -32767, about -0.99997.
    for (const auto& c : cases) {
        pad->SetLeftStick(c.sdlX, c.sdlY);
        RunFrame(io);
        EXPECT_NEAR(io.moveX, c.x, 1e-5) << c.sdlX << "," << c.sdlY;
        EXPECT_NEAR(io.moveY, c.y, 1e-5) << c.sdlX << "," << c.sdlY;
        EXPECT_EQ(io.walk_slow.pressed, c.slow) << c.sdlX << "," << c.sdlY;
    }
    // That is -1 + 2 * 49152 / 65535, about 0.50004.
    EXPECT_NEAR(PadScale(16384), 0.5f, 1e-3);
}

// D plus the half-right stick gives 1.5, clamped to 1, and the key clears walk_slow; A with the
// same stick gives about -0.49996.
TEST_F(IOStatusPad, StickAndKeyAddUpAndAreClamped) {
    BindKeyboard(io);
    harness::SetKey('D', true);
    pad->SetLeftStick(16384, 0);
    RunFrame(io);
    EXPECT_EQ(io.moveX, 1.0f);
    EXPECT_TRUE(io.directionFlags.right);
    EXPECT_FALSE(io.walk_slow.pressed);
    harness::SetKey('D', false);
    harness::SetKey('A', true);
    RunFrame(io);
    EXPECT_NEAR(io.moveX, PadScale(16384) - 1.0f, 1e-5);
}

// A trigger presses its action only above a level lying between the right trigger's 0.6 and the
// left's 0.757; D-pad up moves Y by a full 1.
TEST_F(IOStatusPad, ButtonsAndTriggersPressTheirActions) {
    io.jump.bindings = {Pad("A")};
    io.kick.bindings = {Pad("LEFT_TRIGGER")};
    io.start.bindings = {Pad("RIGHT_TRIGGER")};
    io.walk_up.bindings = {Pad("DPAD_UP")};
    RunFrame(io);
    EXPECT_EQ(io.padLeftTrigger, -1.0f);  // a released trigger reads -1
    EXPECT_FALSE(io.kick.pressed);
    EXPECT_FALSE(io.start.pressed);

    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad->SetLeftTrigger(28784);   // 224 of 255: 0.757
    pad->SetRightTrigger(26214);  // 204 of 255: 0.6, not enough
    RunFrame(io);
    EXPECT_TRUE(io.jump.pressed);
    EXPECT_EQ(io.moveY, 1.0f);
    // The byte maps linearly from -1 at 0 to +1 at 255, as the released and full triggers show.
    EXPECT_NEAR(io.padLeftTrigger, 224 * 2.0f / 255 - 1, 1e-6);
    EXPECT_TRUE(io.kick.pressed);
    EXPECT_FALSE(io.start.pressed);
    pad->SetRightTrigger(32767);
    RunFrame(io);
    EXPECT_EQ(io.padRightTrigger, 1.0f);
    EXPECT_TRUE(io.start.pressed);
}

// Detaching drops padCount and releases pad bindings at once; a new pad is seen only on the fourth
// one-second frame after it appears, not every frame.
TEST_F(IOStatusPad, UnpluggedPadStopsCountingAndIsLookedForEveryThreeSeconds) {
    io.jump.bindings = {Pad("A")};
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    RunFrame(io);
    EXPECT_TRUE(io.jump.pressed);
    pad->Detach();
    RunFrame(io, 1.0f);
    EXPECT_EQ(io.padCount, 0);
    EXPECT_FALSE(io.jump.pressed);

    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Attached());
    for (int second = 1; second <= 3; ++second) {
        RunFrame(io, 1.0f);
        EXPECT_EQ(io.padCount, 0) << "after " << second << " s";
    }
    RunFrame(io, 1.0f);
    EXPECT_EQ(io.padCount, 1);
}

// A pad present at initialisation wins over the attached, focused joystick.
TEST_F(IOStatusPad, PadAtStartMeansNoJoystick) {
    VirtualJoystick joystick;
    ASSERT_TRUE(joystick.Attached());
    joystick_harness::SetFocus(true);
    IOStatus other;
    other.InitDevices(nullptr);
    EXPECT_EQ(other.padCount, 1);
    EXPECT_FALSE(other.HasJoystick());
}

// Focus comes before the joystick and InitDevices, with no pad attached, so only the joystick path
// is tested.
class IOStatusJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        joystick_harness::SetFocus(true);
        joystick = std::make_unique<VirtualJoystick>(2, 16);
        ASSERT_TRUE(joystick->Attached()) << SDL_GetError();
        io.InitDevices(nullptr);
        ASSERT_EQ(io.padCount, 0);
        ASSERT_TRUE(io.HasJoystick());
    }

    std::unique_ptr<VirtualJoystick> joystick;
    IOStatus io;
};

// Button 3 is held before the first frame, yet jump becomes pressed only once the joystick is
// read.
TEST_F(IOStatusJoystick, ReadOnlyAfterAcquisition) {
    io.jump.bindings = {Button(3)};
    joystick->SetButton(3, true);
    RunFrame(io);
    EXPECT_EQ(io.joystickCount, 0) << "the first frame acquires, it does not read";
    EXPECT_FALSE(io.jump.pressed);
    RunFrame(io);
    EXPECT_EQ(io.joystickCount, 1);
    EXPECT_TRUE(IsJustPressed(io.jump));
}

TEST_F(IOStatusJoystick, StickWithTheJointDeadZone) {
    // Raw SDL values; the layer scales them to -1000..1000.
    const auto scaled = [](int raw) { return std::lround(-1000 + (raw + 32768.0) * 2000 / 65535) / 1000.0f; };
    const struct {
        Sint16 sdlX, sdlY;
        float x, y;
    } cases[] = {
        {8000, 0, 0, 0},                                   // 244 of 1000: inside
        {8000, -8000, 0, 0},
        {8000, 16384, scaled(8000), -scaled(16384)},       // Y outside: both kept, down is negative
        {0, -32768, 0, 1},                                 // fully up is +1
        {-32768, 0, -1, 0},
    };
    // Acquires the joystick, so every case below is read.
    RunFrame(io);
    for (const auto& c : cases) {
        joystick->SetAxis(0, c.sdlX);
        joystick->SetAxis(1, c.sdlY);
        RunFrame(io);
        ASSERT_EQ(io.joystickCount, 1);
        EXPECT_NEAR(io.moveX, c.x, 1e-5) << c.sdlX << "," << c.sdlY;
        EXPECT_NEAR(io.moveY, c.y, 1e-5) << c.sdlX << "," << c.sdlY;
    }
}

// Losing focus releases the joystick's bindings on the next frame; regained focus costs one
// acquiring frame before the held button counts again.
TEST_F(IOStatusJoystick, LosingTheFocusStopsTheJoystickUntilReacquired) {
    io.jump.bindings = {Button(0)};
    joystick->SetButton(0, true);
    RunFrame(io);
    RunFrame(io);
    ASSERT_TRUE(io.jump.pressed);
    joystick_harness::SetFocus(false);
    RunFrame(io);
    EXPECT_EQ(io.joystickCount, 0);
    EXPECT_FALSE(io.jump.pressed);
    RunFrame(io);
    EXPECT_EQ(io.joystickCount, 0);
    joystick_harness::SetFocus(true);
    RunFrame(io);  // acquires again
    EXPECT_EQ(io.joystickCount, 0);
    RunFrame(io);
    EXPECT_EQ(io.joystickCount, 1);
    EXPECT_TRUE(io.jump.pressed);
}

// A 3.5-second frame lets the pad search run; from the next frame the pad is counted and the
// joystick is no longer read.
TEST_F(IOStatusJoystick, APadThatAppearsTakesOver) {
    io.jump.bindings = {Button(0)};
    joystick->SetButton(0, true);
    RunFrame(io);
    RunFrame(io);
    ASSERT_TRUE(io.jump.pressed);
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached());
    RunFrame(io, 3.5f);  // the pad is looked for again
    RunFrame(io);
    EXPECT_EQ(io.padCount, 1);
    EXPECT_EQ(io.joystickCount, 0);
    EXPECT_FALSE(io.jump.pressed);
}

}  // namespace

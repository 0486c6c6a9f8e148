/*
 * Walks tables of cases through the input name lookups. CodeFromName turns a control name into a
 * code for each device, and DeviceFromName and DeviceName convert between device words and
 * numbers. PadKeyName turns pad keystroke codes into button names, and ButtonGlyphLetter turns
 * those names into glyph letters. An unknown name or device gives -1 from the two lookups that
 * return numbers, and an empty string from the three that return names. Each failure message
 * carries its input, so one run reports every row that does not match.
 */
#include "engine/input/ControlNames.h"
#include "engine/input/PadNames.h"

#include <gtest/gtest.h>

namespace {

// One expected lookup: the code CodeFromName must return for name on device, or -1 for none.
struct NameCase {
    int device;
    const char* name;
    int code;
};

TEST(ControlNames, EachDeviceHasItsOwnTable) {
    // Keyboard single characters map to their byte as an unsigned value, and named keys map to
    // Windows virtual-key codes such as UP 38 and F1 112, with F keys only up to F12. Joystick
    // buttons take BUTTON followed by 0 to 15, with no sign or leading zero. Pad buttons map to
    // button bits, and the two triggers, which have no bit, map to the keystroke codes 0x5806 and
    // 0x5807 that PadKeyName names below.
    const NameCase cases[] = {
        // Keyboard: one character gives its byte; words give their keys.
        {DEVICE_KEYBOARD, "A", 'A'},
        {DEVICE_KEYBOARD, "Z", 'Z'},
        {DEVICE_KEYBOARD, "0", '0'},
        {DEVICE_KEYBOARD, "a", 97},      // the byte of a lower-case a: a numeric-pad code
        {DEVICE_KEYBOARD, "\xE9", 0xE9},  // a byte above 0x7F stays positive
        {DEVICE_KEYBOARD, "UP", 38},
        {DEVICE_KEYBOARD, "DOWN", 40},
        {DEVICE_KEYBOARD, "RIGHT", 39},
        {DEVICE_KEYBOARD, "LEFT", 37},
        {DEVICE_KEYBOARD, "MOUSE1", 1},
        {DEVICE_KEYBOARD, "MOUSE2", 2},
        {DEVICE_KEYBOARD, "MOUSE3", 4},
        {DEVICE_KEYBOARD, "ENTER", 13},
        {DEVICE_KEYBOARD, "SPACE", 32},
        {DEVICE_KEYBOARD, "ESCAPE", 27},
        {DEVICE_KEYBOARD, "TAB", 9},
        {DEVICE_KEYBOARD, "BACK", 8},
        {DEVICE_KEYBOARD, "CAPITAL", 20},
        {DEVICE_KEYBOARD, "SHIFT", 16},
        {DEVICE_KEYBOARD, "CONTROL", 17},
        {DEVICE_KEYBOARD, "ALT", 18},
        {DEVICE_KEYBOARD, "LSHIFT", 160},
        {DEVICE_KEYBOARD, "RSHIFT", 161},
        {DEVICE_KEYBOARD, "LCONTROL", 162},
        {DEVICE_KEYBOARD, "RCONTROL", 163},
        {DEVICE_KEYBOARD, "INSERT", 45},
        {DEVICE_KEYBOARD, "DELETE", 46},
        {DEVICE_KEYBOARD, "PRIOR", 33},
        {DEVICE_KEYBOARD, "NEXT", 34},
        {DEVICE_KEYBOARD, "END", 35},
        {DEVICE_KEYBOARD, "HOME", 36},
        {DEVICE_KEYBOARD, "PRINT", 42},
        {DEVICE_KEYBOARD, "F1", 112},
        {DEVICE_KEYBOARD, "F7", 118},
        {DEVICE_KEYBOARD, "F12", 123},
        {DEVICE_KEYBOARD, "F13", -1},
        {DEVICE_KEYBOARD, "space", -1},  // names are case-sensitive
        {DEVICE_KEYBOARD, "", -1},
        {DEVICE_KEYBOARD, "BUTTON1", -1},
        // Joystick buttons.
        {DEVICE_GAMEPAD, "BUTTON0", 0},
        {DEVICE_GAMEPAD, "BUTTON9", 9},
        {DEVICE_GAMEPAD, "BUTTON10", 10},
        {DEVICE_GAMEPAD, "BUTTON15", 15},
        {DEVICE_GAMEPAD, "BUTTON16", -1},
        {DEVICE_GAMEPAD, "BUTTON", -1},
        {DEVICE_GAMEPAD, "BUTTON-1", -1},
        {DEVICE_GAMEPAD, "BUTTON05", -1},
        {DEVICE_GAMEPAD, "BUTTON1x", -1},
        {DEVICE_GAMEPAD, "button1", -1},
        {DEVICE_GAMEPAD, "SPACE", -1},
        // Pad buttons and triggers.
        {DEVICE_XBOX360_GAMEPAD, "A", 0x1000},
        {DEVICE_XBOX360_GAMEPAD, "B", 0x2000},
        {DEVICE_XBOX360_GAMEPAD, "X", 0x4000},
        {DEVICE_XBOX360_GAMEPAD, "Y", 0x8000},
        {DEVICE_XBOX360_GAMEPAD, "LEFT_SHOULDER", 0x0100},
        {DEVICE_XBOX360_GAMEPAD, "RIGHT_SHOULDER", 0x0200},
        {DEVICE_XBOX360_GAMEPAD, "START", 0x0010},
        {DEVICE_XBOX360_GAMEPAD, "BACK", 0x0020},
        {DEVICE_XBOX360_GAMEPAD, "DPAD_UP", 0x0001},
        {DEVICE_XBOX360_GAMEPAD, "DPAD_DOWN", 0x0002},
        {DEVICE_XBOX360_GAMEPAD, "DPAD_LEFT", 0x0004},
        {DEVICE_XBOX360_GAMEPAD, "DPAD_RIGHT", 0x0008},
        {DEVICE_XBOX360_GAMEPAD, "LEFT_TRIGGER", 0x5806},
        {DEVICE_XBOX360_GAMEPAD, "RIGHT_TRIGGER", 0x5807},
        {DEVICE_XBOX360_GAMEPAD, "a", -1},
        {DEVICE_XBOX360_GAMEPAD, "GUIDE", -1},
        // No such device.
        {3, "A", -1},
        {-1, "A", -1},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(CodeFromName(c.device, c.name), c.code) << "device " << c.device << " name \"" << c.name << "\"";
    }
}

TEST(ControlNames, DeviceNames) {
    EXPECT_EQ(DeviceFromName("keyboard"), DEVICE_KEYBOARD);
    EXPECT_EQ(DeviceFromName("gamepad"), DEVICE_GAMEPAD);
    EXPECT_EQ(DeviceFromName("xbox360_gamepad"), DEVICE_XBOX360_GAMEPAD);
    // Device words are case-sensitive.
    EXPECT_EQ(DeviceFromName("Keyboard"), -1);
    EXPECT_EQ(DeviceFromName(""), -1);
    // Every device number below kInputDeviceCount has a name that reads back to it, and the count
    // itself has no name.
    for (int device = 0; device < kInputDeviceCount; ++device) {
        EXPECT_EQ(DeviceFromName(DeviceName(device)), device);
    }
    EXPECT_EQ(DeviceName(kInputDeviceCount), "");
}

// Keystroke codes run upward from 0x5800, with RIGHT_SHOULDER at 0x5804 before LEFT_SHOULDER at
// 0x5805. Only the low 16 bits are compared, so 0x15814 reads as START, and -1 names nothing.
TEST(PadNames, KeystrokeCodesToButtonNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0x5800, "A"},
        {0x5801, "B"},
        {0x5802, "X"},
        {0x5803, "Y"},
        {0x5804, "RIGHT_SHOULDER"},
        {0x5805, "LEFT_SHOULDER"},
        {0x5806, "LEFT_TRIGGER"},
        {0x5807, "RIGHT_TRIGGER"},
        {0x5814, "START"},
        {0x15814, "START"},  // the low 16 bits are compared
        {0x5808, ""},
        {0x5810, ""},        // the D-pad has no name here
        {0x5815, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        // std::hex prints the code in the same base as the table.
        EXPECT_EQ(PadKeyName(c.code), c.name) << std::hex << c.code;
    }
}

// Face buttons keep their own letter and the others map to lower-case letters; BACK and the D-pad
// have no glyph.
TEST(PadNames, ButtonNamesToGlyphLetters) {
    const struct {
        const char* name;
        const char* glyph;
    } cases[] = {
        {"A", "A"},           {"B", "B"},           {"X", "X"},          {"Y", "Y"},
        {"LEFT_SHOULDER", "n"}, {"RIGHT_SHOULDER", "m"}, {"LEFT_TRIGGER", "l"}, {"RIGHT_TRIGGER", "r"},
        {"START", "s"},       {"BACK", ""},         {"DPAD_UP", ""},     {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonGlyphLetter(c.name), c.glyph) << c.name;
    }
}

}  // namespace

/*
 * Turns the names controls.xml uses into numeric codes for each input device, and device names
 * into InputDevice indices. Keyboard names come from a single character's byte or from a word
 * table, joystick names are parsed from "BUTTON<n>", and pad names come from a table of button
 * masks plus the two trigger codes. CodeFromName picks the lookup by device. Every lookup gives -1
 * when nothing matches, so callers test a single value.
 */
#include "engine/input/ControlNames.h"

#include "platform/win32/Win32.h"
#include "platform/xinput/XInput.h"

#include <cstddef>
#include <string_view>

namespace {

struct NamedCode {
    std::string_view name;
    int code;
};

// Searched linearly with an exact, case-sensitive comparison. F2 to F11 are offsets from VK_F1, so
// "F5" gives VK_F1 + 4.
constexpr NamedCode kKeys[] = {
    {"UP", VK_UP},           {"DOWN", VK_DOWN},         {"RIGHT", VK_RIGHT},       {"LEFT", VK_LEFT},
    {"MOUSE1", VK_LBUTTON},  {"MOUSE2", VK_RBUTTON},    {"MOUSE3", VK_MBUTTON},    {"ENTER", VK_RETURN},
    {"SPACE", VK_SPACE},     {"ESCAPE", VK_ESCAPE},     {"TAB", VK_TAB},           {"BACK", VK_BACK},
    {"CAPITAL", VK_CAPITAL}, {"SHIFT", VK_SHIFT},       {"CONTROL", VK_CONTROL},   {"ALT", VK_MENU},
    {"LSHIFT", VK_LSHIFT},   {"RSHIFT", VK_RSHIFT},     {"LCONTROL", VK_LCONTROL}, {"RCONTROL", VK_RCONTROL},
    {"INSERT", VK_INSERT},   {"DELETE", VK_DELETE},     {"PRIOR", VK_PRIOR},       {"NEXT", VK_NEXT},
    {"END", VK_END},         {"HOME", VK_HOME},         {"PRINT", VK_PRINT},       {"F1", VK_F1},
    {"F2", VK_F1 + 1},       {"F3", VK_F1 + 2},         {"F4", VK_F1 + 3},         {"F5", VK_F1 + 4},
    {"F6", VK_F1 + 5},       {"F7", VK_F1 + 6},         {"F8", VK_F1 + 7},         {"F9", VK_F1 + 8},
    {"F10", VK_F1 + 9},      {"F11", VK_F1 + 10},       {"F12", VK_F12},
};

// The two trigger entries are not button bits, so code that tests a pad code must check for them
// before masking the button word.
constexpr NamedCode kPadButtons[] = {
    {"A", XINPUT_GAMEPAD_A},
    {"B", XINPUT_GAMEPAD_B},
    {"X", XINPUT_GAMEPAD_X},
    {"Y", XINPUT_GAMEPAD_Y},
    {"LEFT_SHOULDER", XINPUT_GAMEPAD_LEFT_SHOULDER},
    {"RIGHT_SHOULDER", XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"START", XINPUT_GAMEPAD_START},
    {"BACK", XINPUT_GAMEPAD_BACK},
    {"DPAD_UP", XINPUT_GAMEPAD_DPAD_UP},
    {"DPAD_DOWN", XINPUT_GAMEPAD_DPAD_DOWN},
    {"DPAD_LEFT", XINPUT_GAMEPAD_DPAD_LEFT},
    {"DPAD_RIGHT", XINPUT_GAMEPAD_DPAD_RIGHT},
    {"LEFT_TRIGGER", kLeftTriggerCode},
    {"RIGHT_TRIGGER", kRightTriggerCode},
};

// Indexed by InputDevice value, so this order must stay the same as the enum's.
constexpr std::string_view kDeviceNames[kInputDeviceCount] = {"keyboard", "gamepad", "xbox360_gamepad"};

template <size_t N>
int Find(const NamedCode (&table)[N], const std::string& name) {
    for (const NamedCode& entry : table) {
        if (entry.name == name) {
            return entry.code;
        }
    }
    return -1;
}

}  // namespace

int DeviceFromName(const std::string& name) {
    for (int device = 0; device < kInputDeviceCount; ++device) {
        if (kDeviceNames[device] == name) {
            return device;
        }
    }
    return -1;
}

std::string DeviceName(int device) {
    return device >= 0 && device < kInputDeviceCount ? std::string(kDeviceNames[device]) : std::string();
}

int KeyCodeFromName(const std::string& name) {
    // This check runs before the table, so every one-character name is taken as its byte: "Z"
    // gives 90, "1" gives 49 and lowercase "z" gives 122.
    if (name.size() == 1) {
        return static_cast<unsigned char>(name[0]);
    }
    return Find(kKeys, name);
}

int GamepadButtonFromName(const std::string& name) {
    constexpr std::string_view prefix = "BUTTON";
    // Only "BUTTON" followed by one or two characters gets past here. "BUTTON" alone and
    // "BUTTON123" both give -1.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    const std::string digits = name.substr(prefix.size());
    if (digits.size() == 2 && digits[0] == '0') {
        return -1;  // "BUTTON05" is not a name
    }
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    // "BUTTON15" gives 15. "BUTTON16" and "BUTTON99" parse, but they are out of range and give -1.
    return number <= 15 ? number : -1;
}

int Xbox360ButtonFromName(const std::string& name) { return Find(kPadButtons, name); }

int CodeFromName(int device, const std::string& name) {
    switch (device) {
        case DEVICE_KEYBOARD: return KeyCodeFromName(name);
        case DEVICE_GAMEPAD: return GamepadButtonFromName(name);
        case DEVICE_XBOX360_GAMEPAD: return Xbox360ButtonFromName(name);
        default: return -1;
    }
}

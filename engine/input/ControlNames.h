// The names controls.xml gives keys and buttons, per device, and the devices'
// own names. Names are case-sensitive; an unknown name gives -1.
#pragma once

#include <string>

enum InputDevice {
    DEVICE_KEYBOARD = 0,         // "keyboard": keys and mouse buttons
    DEVICE_GAMEPAD = 1,          // "gamepad": the DirectInput joystick
    DEVICE_XBOX360_GAMEPAD = 2,  // "xbox360_gamepad": pad 0
};
constexpr int kInputDeviceCount = 3;

// The device of a name, or -1.
int DeviceFromName(const std::string& name);
// The name of a device, or "" for an unknown one.
std::string DeviceName(int device);

// A virtual-key code: a one-character name gives that character's byte
// (0..255), the words ("SPACE", "F1", ...) their keys.
int KeyCodeFromName(const std::string& name);
// "BUTTON0" to "BUTTON15": 0 to 15.
int GamepadButtonFromName(const std::string& name);
// A pad button mask, or 0x5806 / 0x5807 for the left / right trigger.
int Xbox360ButtonFromName(const std::string& name);

// The code of a name on a device (one of the three above), or -1.
int CodeFromName(int device, const std::string& name);

// Pad binding codes of the triggers.
constexpr int kLeftTriggerCode = 0x5806;
constexpr int kRightTriggerCode = 0x5807;

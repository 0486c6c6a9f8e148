// The Xbox 360 pad interface the game reads: the state of a pad and the queue
// of its button presses and releases. Backed by SDL2 game controllers: the
// attached game controllers fill users 0..3 in the order they are found.
#pragma once

#include "platform/win32/Win32.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD ERROR_EMPTY = 4306;

constexpr DWORD XUSER_MAX_COUNT = 4;
constexpr DWORD XUSER_INDEX_ANY = 0x000000FF;

// Button masks of XINPUT_GAMEPAD::wButtons.
constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

// A trigger pulled beyond this (of 255) counts as a key press in the queue.
constexpr BYTE XINPUT_GAMEPAD_TRIGGER_THRESHOLD = 30;

// Virtual keys of the keystroke queue.
constexpr WORD VK_PAD_A = 0x5800;
constexpr WORD VK_PAD_B = 0x5801;
constexpr WORD VK_PAD_X = 0x5802;
constexpr WORD VK_PAD_Y = 0x5803;
constexpr WORD VK_PAD_RSHOULDER = 0x5804;
constexpr WORD VK_PAD_LSHOULDER = 0x5805;
constexpr WORD VK_PAD_LTRIGGER = 0x5806;
constexpr WORD VK_PAD_RTRIGGER = 0x5807;
constexpr WORD VK_PAD_DPAD_UP = 0x5810;
constexpr WORD VK_PAD_DPAD_DOWN = 0x5811;
constexpr WORD VK_PAD_DPAD_LEFT = 0x5812;
constexpr WORD VK_PAD_DPAD_RIGHT = 0x5813;
constexpr WORD VK_PAD_START = 0x5814;
constexpr WORD VK_PAD_BACK = 0x5815;
constexpr WORD VK_PAD_LTHUMB_PRESS = 0x5816;
constexpr WORD VK_PAD_RTHUMB_PRESS = 0x5817;

// XINPUT_KEYSTROKE::Flags.
constexpr WORD XINPUT_KEYSTROKE_KEYDOWN = 0x0001;
constexpr WORD XINPUT_KEYSTROKE_KEYUP = 0x0002;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;   // 0..255
    BYTE bRightTrigger;  // 0..255
    SHORT sThumbLX;      // -32768..32767, right positive
    SHORT sThumbLY;      // -32768..32767, up positive
};

struct XINPUT_STATE {
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_KEYSTROKE {
    WORD VirtualKey;
    WORD Flags;
    BYTE UserIndex;
};

// ERROR_SUCCESS and the pad's state, or ERROR_DEVICE_NOT_CONNECTED (the
// state is left as it was). A button that went down since the last read
// reads pressed even when it is up again, and a trigger reads the furthest
// it was pulled since then: a press between two reads is seen once.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);

// Takes the oldest waiting keystroke of the user (or of any user with
// XUSER_INDEX_ANY): ERROR_SUCCESS, ERROR_EMPTY when none is waiting, or
// ERROR_DEVICE_NOT_CONNECTED when none is waiting and no such pad is there.
DWORD XInputGetKeystroke(DWORD userIndex, DWORD reserved, XINPUT_KEYSTROKE* keystroke);

// Linux glue (not XInput): how many keystrokes the queue holds; when nobody
// takes them, the oldest make room for the newest.
constexpr unsigned XInput_KeystrokeQueueSize = 64;

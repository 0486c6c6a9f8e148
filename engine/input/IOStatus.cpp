/*
 * Holds the global input state and reads it each frame. Init loads the bindings and asks for pad
 * 0; only when no pad answers does it open the first attached DirectInput game controller and
 * range its axes to ±1000. Each frame, the Poll calls update which devices are present, the Read
 * calls turn raw state into dead-zoned -1..1 values and button bits, and Update combines keys and
 * sticks into actions and the movement vector. While the pad answers, PollJoystick reports no
 * joystick. ReleaseDirectInput runs on each setup failure and in the destructor.
 */
#include "engine/input/IOStatus.h"

#include "engine/data/DataLocatorManager.h"
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

IOStatus ioStatus;

namespace {

constexpr float kPadDeadZone = 11468.45f;  // 35 % of 32767
// The axis ranges are set to ±1000 below, so this dead zone is 35 % of full travel, the same share
// as the pad's.
constexpr LONG kJoystickDeadZone = 350;
constexpr LONG kJoystickRange = 1000;
// Triggers are mapped to -1..1, so a value above 0.7 needs a raw byte of at least 217 out of 255:
// 217 gives 0.702 and 216 gives 0.694.
constexpr float kTriggerPressed = 0.7f;
constexpr float kDirectionThreshold = 0.8f;
constexpr float kSlowWalkLength = 0.95f;

float SnapToZero(float value) { return std::fabs(value) < 0.0001f ? 0.0f : value; }

struct EnumContext {
    LPDIRECTINPUT8 input;
    LPDIRECTINPUTDEVICE8 device;
};

// Enumeration stops at the first controller that opens. A controller that fails to open resets
// device, so device ends up null when none opens.
BOOL CreateFirstDevice(const DIDEVICEINSTANCEA* instance, void* context) {
    EnumContext* enumContext = static_cast<EnumContext*>(context);
    if (SUCCEEDED(enumContext->input->CreateDevice(instance->guidInstance, &enumContext->device, nullptr))) {
        return DIENUM_STOP;
    }
    enumContext->device = nullptr;
    return DIENUM_CONTINUE;
}

struct RangeContext {
    LPDIRECTINPUTDEVICE8 device;
    bool failed;
};

BOOL SetAxisRange(const DIDEVICEOBJECTINSTANCEA* object, void* context) {
    RangeContext* rangeContext = static_cast<RangeContext*>(context);
    // Objects that are not axes are passed over. A failed axis stops the walk and sets failed,
    // since EnumObjects itself can still report success.
    if ((DIDFT_GETTYPE(object->dwType) & DIDFT_AXIS) == 0) {
        return DIENUM_CONTINUE;
    }
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = -kJoystickRange;
    range.lMax = kJoystickRange;
    if (FAILED(rangeContext->device->SetProperty(DIPROP_RANGE, &range.diph))) {
        rangeContext->failed = true;
        return DIENUM_STOP;
    }
    return DIENUM_CONTINUE;
}

}  // namespace

IOStatus::IOStatus() = default;

IOStatus::~IOStatus() { ReleaseDirectInput(); }

void IOStatus::Init(HWND window) {
    // GetPath gives the folder with no separator added, so a folder "data/xml/" yields
    // "data/xml/controls.xml". An unlisted "xml" type gives plain "controls.xml".
    LoadControls(DataLocatorManager::Instance()->GetPath("xml") + "controls.xml");
    InitDevices(window);
}

void IOStatus::InitDevices(HWND window) {
    // forcePadPoll skips the throttle in PollXInput, so pad 0 is asked at once.
    forcePadPoll = true;
    PollXInput(0.0f);
    if (padCount > 0) {
        return;  // a pad at start: no joystick for this run
    }
    ReleaseDirectInput();
    void* object = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &object,
                                  nullptr)) ||
        object == nullptr) {
        ReleaseDirectInput();
        return;
    }
    directInput = static_cast<LPDIRECTINPUT8>(object);
    EnumContext enumContext{directInput, nullptr};
    if (FAILED(directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, CreateFirstDevice, &enumContext,
                                        DIEDFL_ATTACHEDONLY)) ||
        enumContext.device == nullptr) {
        ReleaseDirectInput();
        return;
    }
    joystickDevice = enumContext.device;
    RangeContext rangeContext{joystickDevice, false};
    // Any failed step releases everything, which leaves joystickDevice null and HasJoystick false
    // for the rest of the run. With foreground exclusive access, the device can be acquired only
    // while the window is in front, and PollJoystick acquires it again.
    if (FAILED(joystickDevice->SetDataFormat(&c_dfDIJoystick2)) ||
        FAILED(joystickDevice->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(joystickDevice->EnumObjects(SetAxisRange, &rangeContext, DIDFT_ALL)) || rangeContext.failed) {
        ReleaseDirectInput();
    }
}

void IOStatus::ReleaseDirectInput() {
    if (joystickDevice != nullptr) {
        joystickDevice->Unacquire();
        joystickDevice->Release();
        joystickDevice = nullptr;
    }
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
    joystickCount = 0;
}

void IOStatus::PollXInput(float dt) {
    // While no pad answers, the probe waits until dt adds up to padPollPeriod. At dt 0.016 and 3
    // s, about 188 frames pass between probes; while a pad is present it is read every frame.
    if (padCount == 0 && !forcePadPoll && padPollTimer < padPollPeriod) {
        padPollTimer += dt;
        return;
    }
    padPollTimer = 0.0f;
    forcePadPoll = false;
    padCount = 0;
    if (XInputGetState(0, &padState) == ERROR_SUCCESS) {
        padCount = 1;
        padConnected = true;
    } else {
        padConnected = false;
    }
}

void IOStatus::PollJoystick() {
    if (joystickDevice == nullptr || padCount != 0) {
        joystickCount = 0;
        return;
    }
    if (SUCCEEDED(joystickDevice->Poll())) {
        joystickCount = 1;
        return;
    }
    // Acquisition is retried once when the device reports lost input. The count stays 0 this frame
    // either way, so joystick data is used only after a later Poll succeeds.
    if (joystickDevice->Acquire() == DIERR_INPUTLOST) {
        joystickDevice->Acquire();
    }
    joystickCount = 0;
}

void IOStatus::ReadXInput() {
    // Without a pad the previous values stay, but the code that reads them checks padCount first.
    if (padCount < 1 || !padConnected) {
        return;
    }
    const XINPUT_GAMEPAD& gamepad = padState.Gamepad;
    padButtons = gamepad.wButtons;
    padLeftTrigger = SnapToZero(gamepad.bLeftTrigger * 2.0f / 255.0f - 1.0f);
    padRightTrigger = SnapToZero(gamepad.bRightTrigger * 2.0f / 255.0f - 1.0f);
    float stick[2] = {static_cast<float>(gamepad.sThumbLX), static_cast<float>(gamepad.sThumbLY)};
    // The dead zone is a square: both axes must be inside it. So (20000, 5000) stays as it is,
    // while (5000, 5000) becomes (0, 0).
    if (std::fabs(stick[0]) < kPadDeadZone && std::fabs(stick[1]) < kPadDeadZone) {
        stick[0] = 0.0f;
        stick[1] = 0.0f;
    }
    Remap2(padStick, stick, -1.0f, 1.0f, -32768.0f, 32767.0f);
}

void IOStatus::ReadJoystick() {
    if (joystickCount <= 0 || joystickDevice == nullptr) {
        return;
    }
    DIJOYSTATE2 state{};
    if (FAILED(joystickDevice->GetDeviceState(sizeof state, &state))) {
        // A failed read clears joystickCount, so BindingPressed and Update skip the joystick this
        // frame.
        joystickCount = 0;
        return;
    }
    LONG x = state.lX;
    LONG y = state.lY;
    if (std::labs(x) < kJoystickDeadZone && std::labs(y) < kJoystickDeadZone) {
        x = 0;
        y = 0;
    }
    std::memcpy(joystickButtons, state.rgbButtons, sizeof joystickButtons);
    // DirectInput's Y grows downwards.
    const float stick[2] = {static_cast<float>(x), static_cast<float>(-y)};
    Remap2(joystickStick, stick, -1.0f, 1.0f, static_cast<float>(-kJoystickRange), static_cast<float>(kJoystickRange));
}

bool IOStatus::BindingPressed(const InputBinding& binding) const {
    switch (binding.device) {
        case DEVICE_KEYBOARD:
            return KeyOfFrame(binding.code);
        case DEVICE_GAMEPAD:
            return joystickCount > 0 && binding.code >= 0 && binding.code < static_cast<int>(sizeof joystickButtons) &&
                   (joystickButtons[binding.code] & 0x80) != 0;
        case DEVICE_XBOX360_GAMEPAD:
            if (padCount <= 0) {
                return false;
            }
            // The trigger codes are compared first because they are not bits of padButtons.
            if (binding.code == kLeftTriggerCode) {
                return padLeftTrigger > kTriggerPressed;
            }
            if (binding.code == kRightTriggerCode) {
                return padRightTrigger > kTriggerPressed;
            }
            return (padButtons & static_cast<DWORD>(binding.code)) != 0;
        default:
            return false;
    }
}

void IOStatus::ReadKeyboard() {
    // Each of the 256 keys is queried once per frame. The query uses up the "pressed since the
    // last query" state, so a press shorter than a frame still shows up in this snapshot.
    for (int code = 0; code < static_cast<int>(std::size(keys)); ++code) {
        keys[code] = KeyDownOrPressed(code);
    }
}

bool IOStatus::KeyOfFrame(int code) const { return code >= 0 && code < static_cast<int>(std::size(keys)) && keys[code]; }

void IOStatus::UpdateAction(InputAction& action) {
    bool pressed = false;
    for (const InputBinding& binding : action.bindings) {
        if (BindingPressed(binding)) {
            pressed = true;
            break;
        }
    }
    action.pressedLastFrame = action.pressed;
    action.pressed = pressed;
}

void IOStatus::UpdateDirectionFlags() {
    DirectionFlags& f = directionFlags;
    f.upLast = f.up;
    f.downLast = f.down;
    f.rightLast = f.right;
    f.leftLast = f.left;
    f.up = moveY > kDirectionThreshold;
    f.down = moveY < -kDirectionThreshold;
    f.right = moveX > kDirectionThreshold;
    f.left = moveX < -kDirectionThreshold;
}

void IOStatus::Update(float /*dt*/) {
    ReadKeyboard();
    for (InputAction* action : {&jump, &kick, &start, &select_option, &enter_options, &exit_options, &walk_slow,
                                &walk_up, &walk_down, &walk_right, &walk_left}) {
        UpdateAction(*action);
    }
    // Opposite keys cancel out, and the sticks are added before the clamp. Holding walk_right with
    // the stick at x 0.5 gives 1.5, which is clamped to 1.
    float y = (walk_up.pressed ? 1.0f : 0.0f) - (walk_down.pressed ? 1.0f : 0.0f);
    float x = (walk_right.pressed ? 1.0f : 0.0f) - (walk_left.pressed ? 1.0f : 0.0f);
    if (padCount > 0) {
        x += padStick[0];
        y += padStick[1];
    }
    if (joystickCount > 0) {
        x += joystickStick[0];
        y += joystickStick[1];
    }
    moveX = std::clamp(x, -1.0f, 1.0f);
    moveY = std::clamp(y, -1.0f, 1.0f);
    UpdateDirectionFlags();
    // A stick pushed part of the way walks slowly, as the walk_slow key does.
    const float length = std::sqrt(moveX * moveX + moveY * moveY);
    // A stick at (0.6, 0) has length 0.6 and sets walk_slow. A single key gives length 1 and a
    // diagonal pair about 1.41, so keys alone never set it.
    if (length > 0.0f && length < kSlowWalkLength) {
        walk_slow.pressedLastFrame = walk_slow.pressed;
        walk_slow.pressed = true;
    }
}

// Bit 0x8000 is set while the key is down, and bit 0x0001 when the key was pressed since the
// previous call.
bool KeyDownOrPressed(int virtualKey) { return (static_cast<uint16_t>(GetAsyncKeyState(virtualKey)) & 0x8001u) != 0; }

bool IsJustPressed(const InputAction& action) { return action.pressed && !action.pressedLastFrame; }
bool IsUpJustPushed(const DirectionFlags& flags) { return flags.up && !flags.upLast; }
bool IsDownJustPushed(const DirectionFlags& flags) { return flags.down && !flags.downLast; }

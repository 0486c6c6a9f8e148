/*
 * Backs the DirectInput 8 joystick interfaces with SDL2 joysticks. DirectInput8Create starts SDL's
 * game-controller subsystem and returns a DirectInput object. Its EnumDevices lists the joysticks
 * SDL does not class as game controllers, each under a GUID that carries its SDL instance id;
 * CreateDevice turns such a GUID back into a device index and opens the joystick in a Device. A
 * Device needs SetDataFormat before Acquire and takes a cooperative level or axis ranges only
 * while unacquired. GetDeviceState reads SDL's axes, hats and buttons and merges in the presses
 * that an SDL event watch noted since the previous read.
 */
#include "platform/dinput/DInput.h"

#include "platform/dinput/JoystickHarness.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

const GUID IID_IDirectInput8A = {0xBF798030u, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID DIPROP_RANGE = {4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE2)};

namespace {

// These bounds match DIJOYSTATE2: eight axis fields (lX through rglSlider[1]), four POVs and 128
// buttons. The counts a device reports are clamped to them.
constexpr int kMaxAxes = 8;
constexpr int kMaxPovs = 4;
constexpr int kMaxButtons = 128;
// The range every axis has until SetProperty changes it.
constexpr LONG kDefaultMin = 0;
constexpr LONG kDefaultMax = 65535;

// An instance GUID is a tag and the SDL joystick's instance id.
constexpr uint8_t kInstanceTag[8] = {'S', 'D', 'L', 'J', 'O', 'Y', 0, 1};

// Data2 and Data3 stay zero from the value-initialisation, which InstanceFromGuid checks. Data1
// holds the id's bits, so a negative id survives the round trip through uint32_t.
GUID InstanceGuid(SDL_JoystickID id) {
    GUID guid{};
    guid.Data1 = static_cast<uint32_t>(id);
    std::memcpy(guid.Data4, kInstanceTag, sizeof kInstanceTag);
    return guid;
}

bool InstanceFromGuid(const GUID& guid, SDL_JoystickID& id) {
    // Rejects any GUID that InstanceGuid did not build, so CreateDevice fails such a GUID with
    // DIERR_DEVICENOTREG.
    if (guid.Data2 != 0 || guid.Data3 != 0 || std::memcmp(guid.Data4, kInstanceTag, sizeof kInstanceTag) != 0) {
        return false;
    }
    id = static_cast<SDL_JoystickID>(guid.Data1);
    return true;
}

// The instance id stays with a joystick while device indices shift as joysticks come and go, so
// the index is looked up afresh on each call. The result is -1 when the joystick is no longer
// attached.
int DeviceIndexOf(SDL_JoystickID id) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            return index;
        }
    }
    return -1;
}

bool WindowHasFocus(HWND window) {
    bool focused = false;
    // When the harness supplies a focus value, that value is used in place of Win32_HasFocus.
    if (joystick_harness::FocusOverride(focused)) {
        return focused;
    }
    return Win32_HasFocus(window);
}

void CopyName(char (&target)[260], const char* name) {
    // A null name gives an empty string. snprintf cuts longer names to 259 characters and always
    // ends them with a terminator.
    std::snprintf(target, sizeof target, "%s", name != nullptr ? name : "");
}

// Maps axis numbers 0..7 onto the DIJOYSTATE2 fields in DirectInput order. The axis must be below
// kMaxAxes, and callers keep it below axes_.
LONG* AxisField(DIJOYSTATE2& state, int axis) {
    LONG* fields[kMaxAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                              &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    return fields[axis];
}

// Converts SDL hat bits to hundredths of degrees clockwise from up; for example, SDL_HAT_RIGHTDOWN
// gives 13500, which is 135 degrees. Centred and any other combination read 0xFFFFFFFF.
DWORD PovFromHat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

class Device final : public IDirectInputDevice8A {
public:
    explicit Device(SDL_Joystick* joystick) : joystick_(joystick), id_(SDL_JoystickInstanceID(joystick)) {
        // A negative count, which SDL gives on error, becomes 0. A joystick with ten axes exposes
        // only eight.
        axes_ = std::clamp(SDL_JoystickNumAxes(joystick), 0, kMaxAxes);
        buttons_ = std::clamp(SDL_JoystickNumButtons(joystick), 0, kMaxButtons);
        povs_ = std::clamp(SDL_JoystickNumHats(joystick), 0, kMaxPovs);
        std::fill(std::begin(min_), std::end(min_), kDefaultMin);
        std::fill(std::begin(max_), std::end(max_), kDefaultMax);
        // The watch holds this pointer until the destructor removes it.
        SDL_AddEventWatch(OnEvent, this);
    }

    // The count starts at 1 for the creator; Release deletes the device at zero.
    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (acquired_) {
            return DIERR_ACQUIRED;
        }
        // A format is accepted by its two sizes alone. formatSet_ is the only thing Acquire
        // checks.
        if (format == nullptr || format->dwSize != sizeof(DIDATAFORMAT) ||
            format->dwDataSize != sizeof(DIJOYSTATE2)) {
            return DIERR_INVALIDPARAM;
        }
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (acquired_) {
            return DIERR_ACQUIRED;
        }
        const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool nonexclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        const bool background = (flags & DISCL_BACKGROUND) != 0;
        // Exactly one of exclusive/nonexclusive and exactly one of foreground/background must be
        // set. For example, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND passes, but DISCL_FOREGROUND
        // alone fails. Exclusivity is checked but not kept.
        if ((flags & ~known) != 0 || exclusive == nonexclusive || foreground == background) {
            return DIERR_INVALIDPARAM;
        }
        window_ = window;
        foreground_ = foreground;
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) override {
        if (callback == nullptr) {
            return DIERR_INVALIDPARAM;
        }
        static const char* const kAxisNames[kMaxAxes] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                                         "Y Rotation", "Z Rotation", "Slider", "Slider"};
        DIJOYSTATE2 layout{};
        // The pointer difference from the local layout gives each field's byte offset within
        // DIJOYSTATE2.
        const auto offset = [&layout](const void* field) {
            return static_cast<DWORD>(static_cast<const BYTE*>(field) - reinterpret_cast<const BYTE*>(&layout));
        };
        std::vector<DIDEVICEOBJECTINSTANCEA> objects;
        const auto add = [&objects](DWORD type, DWORD ofs, const char* name) {
            DIDEVICEOBJECTINSTANCEA object{};
            object.dwSize = sizeof object;
            object.dwOfs = ofs;
            object.dwType = type;
            CopyName(object.tszName, name);
            objects.push_back(object);
        };
        char name[32];
        for (int axis = 0; axis < axes_; ++axis) {
            add(DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis), offset(AxisField(layout, axis)), kAxisNames[axis]);
        }
        for (int button = 0; button < buttons_; ++button) {
            std::snprintf(name, sizeof name, "Button %d", button);
            add(DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(button), offset(&layout.rgbButtons[button]), name);
        }
        for (int pov = 0; pov < povs_; ++pov) {
            std::snprintf(name, sizeof name, "Hat Switch %d", pov);
            add(DIDFT_POV | DIDFT_MAKEINSTANCE(pov), offset(&layout.rgdwPOV[pov]), name);
        }
        for (const DIDEVICEOBJECTINSTANCEA& object : objects) {
            // DIDFT_ALL passes every object. Otherwise the object's type byte must share a bit
            // with flags: DIDFT_AXIS (3) matches absolute axes (2), and DIDFT_BUTTON (0xC) matches
            // push buttons (4).
            if (flags != DIDFT_ALL && (DIDFT_GETTYPE(object.dwType) & flags) == 0) {
                continue;
            }
            // Stopping early still returns DI_OK.
            if (callback(&object, context) == DIENUM_STOP) {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override {
        if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
            return DIERR_INVALIDPARAM;
        }
        if (!(property == DIPROP_RANGE) || header->dwHow != DIPH_BYID) {
            return DIERR_UNSUPPORTED;
        }
        if (header->dwSize != sizeof(DIPROPRANGE)) {
            return DIERR_INVALIDPARAM;
        }
        if (acquired_) {
            return DIERR_ACQUIRED;
        }
        // The id must be exactly an absolute axis with an existing instance. Axis 1 is 0x102,
        // while axis 8 on an eight-axis device is not found.
        const int axis = static_cast<int>(DIDFT_GETINSTANCE(header->dwObj));
        if ((DIDFT_GETTYPE(header->dwObj) & DIDFT_AXIS) == 0 || axis >= axes_ ||
            header->dwObj != (DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis))) {
            return DIERR_OBJECTNOTFOUND;
        }
        // This cast holds because dwSize equals sizeof(DIPROPRANGE) and the header is the range's
        // first member.
        const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // Rejecting lMin == lMax keeps Scale's span positive.
        if (range->lMin >= range->lMax) {
            return DIERR_INVALIDPARAM;
        }
        min_[axis] = range->lMin;
        max_[axis] = range->lMax;
        return DI_OK;
    }

    HRESULT Acquire() override {
        if (!formatSet_) {
            return DIERR_INVALIDPARAM;
        }
        // The refresh lets a joystick that was just unplugged be seen before the attachment check.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(joystick_)) {
            acquired_ = false;
            return DIERR_UNPLUGGED;
        }
        // Missing focus fails without changing acquired_, whereas an unplugged joystick clears it.
        if (foreground_ && !WindowHasFocus(window_)) {
            return DIERR_OTHERAPPHASPRIORITY;
        }
        if (acquired_) {
            return DI_NOEFFECT;
        }
        acquired_ = true;
        // The event watch records presses even while the device is unacquired.
        std::fill(std::begin(pressed_), std::end(pressed_), false);  // presses from before count no more
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!acquired_) {
            return DI_NOEFFECT;
        }
        acquired_ = false;
        return DI_OK;
    }

    HRESULT Poll() override {
        SDL_JoystickUpdate();
        // Refreshes SDL's state before CheckAcquired, so a lost focus or unplug is noticed here.
        return CheckAcquired();
    }

    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (data == nullptr || size != sizeof(DIJOYSTATE2)) {
            return DIERR_INVALIDPARAM;
        }
        const HRESULT result = CheckAcquired();
        if (FAILED(result)) {
            return result;
        }
        DIJOYSTATE2 state{};
        // Reads the values SDL last stored; Poll refreshes them. Axes beyond axes_ stay 0 from the
        // value-initialisation.
        for (int axis = 0; axis < axes_; ++axis) {
            *AxisField(state, axis) = Scale(axis, SDL_JoystickGetAxis(joystick_, axis));
        }
        for (int pov = 0; pov < kMaxPovs; ++pov) {
            state.rgdwPOV[pov] = pov < povs_ ? PovFromHat(SDL_JoystickGetHat(joystick_, pov)) : 0xFFFFFFFFu;
        }
        for (int button = 0; button < buttons_; ++button) {
            // exchange both reads and clears the latched press, so a press that came and went
            // between two reads counts once.
            const bool pressed = std::exchange(pressed_[button], false);
            state.rgbButtons[button] = pressed || SDL_JoystickGetButton(joystick_, button) != 0 ? 0x80 : 0;
        }
        // The velocity, acceleration and force fields are always copied as zero.
        std::memcpy(data, &state, sizeof state);
        return DI_OK;
    }

private:
    ~Device() override {
        // The watch is removed first, so OnEvent never sees a device that is being deleted.
        // Closing balances the SDL_InitSubSystem in CreateDevice.
        SDL_DelEventWatch(OnEvent, this);
        // After SDL_Quit the joystick is already gone.
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
            SDL_JoystickClose(joystick_);
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }

    // Drops the acquisition once the window lost the focus or the joystick
    // went away, and says so once.
    HRESULT CheckAcquired() {
        // Once the acquisition is lost, acquired_ is false, so later calls give DIERR_NOTACQUIRED.
        if (acquired_ && (!SDL_JoystickGetAttached(joystick_) || (foreground_ && !WindowHasFocus(window_)))) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        return acquired_ ? DI_OK : DIERR_NOTACQUIRED;
    }

    // Notes the presses of this joystick's buttons as SDL queues them.
    static int SDLCALL OnEvent(void* device, SDL_Event* event) {
        Device* self = static_cast<Device*>(device);
        // Events from other joysticks and button numbers past 127 are ignored. SDL ignores the
        // return value of a watch.
        if (event->type == SDL_JOYBUTTONDOWN && event->jbutton.which == self->id_ && event->jbutton.button < kMaxButtons) {
            self->pressed_[event->jbutton.button] = true;
        }
        return 0;
    }

    // SDL's -32768..32767 onto the axis range, rounded.
    LONG Scale(int axis, Sint16 raw) const {
        // Computed in double, so even the widest LONG range cannot overflow. With the default
        // 0..65535, raw -32768 gives 0, raw 0 gives 32768 and raw 32767 gives 65535. With
        // -1000..1000, raw 0 gives -1000 + 32768 * 2000 / 65535 = 0.015, which rounds to 0.
        const double span = static_cast<double>(max_[axis]) - static_cast<double>(min_[axis]);
        return static_cast<LONG>(std::llround(min_[axis] + (raw + 32768.0) * span / 65535.0));
    }

    ULONG refs_ = 1;
    SDL_Joystick* joystick_;
    SDL_JoystickID id_;
    // Buttons that went down since the last state read.
    bool pressed_[kMaxButtons] = {};
    int axes_ = 0;
    int buttons_ = 0;
    int povs_ = 0;
    // Filled with the default range by the constructor; changed per axis by SetProperty.
    LONG min_[kMaxAxes];
    LONG max_[kMaxAxes];
    bool formatSet_ = false;
    HWND window_ = nullptr;
    bool foreground_ = false;
    bool acquired_ = false;
};

class DirectInput final : public IDirectInput8A {
public:
    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD /*flags*/) override {
        if (callback == nullptr) {
            return DIERR_INVALIDPARAM;
        }
        // Other classes enumerate nothing but still succeed.
        if (deviceClass != DI8DEVCLASS_GAMECTRL) {
            return DI_OK;  // the layer has game controllers only
        }
        // SDL_NumJoysticks only counts joysticks attached at the last update, so the flags
        // argument changes nothing.
        SDL_JoystickUpdate();  // notices devices plugged in since
        std::vector<DIDEVICEINSTANCEA> instances;
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            // This test relies on the game-controller subsystem that DirectInput8Create started.
            if (SDL_IsGameController(index)) {
                continue;  // a pad: it belongs to the pad layer
            }
            DIDEVICEINSTANCEA instance{};
            instance.dwSize = sizeof instance;
            instance.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(index));
            CopyName(instance.tszInstanceName, SDL_JoystickNameForIndex(index));
            CopyName(instance.tszProductName, SDL_JoystickNameForIndex(index));
            instances.push_back(instance);
        }
        // The list is complete before the first callback runs.
        for (const DIDEVICEINSTANCEA& instance : instances) {
            if (callback(&instance, context) == DIENUM_STOP) {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override {
        if (device == nullptr) {
            return DIERR_INVALIDPARAM;
        }
        *device = nullptr;
        if (outer != nullptr) {
            return DIERR_INVALIDPARAM;
        }
        SDL_JoystickID id = -1;
        if (!InstanceFromGuid(instance, id)) {
            return DIERR_DEVICENOTREG;
        }
        const int index = DeviceIndexOf(id);
        if (index < 0 || SDL_IsGameController(index)) {
            return DIERR_DEVICENOTREG;
        }
        // Each Device takes its own reference on the joystick subsystem. The failure path below or
        // the Device's destructor gives it back.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            return DIERR_GENERIC;
        }
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            return DIERR_GENERIC;
        }
        *device = new Device(joystick);
        return DI_OK;
    }

private:
    // The game-controller subsystem knows which joysticks are pads.
    ~DirectInput() override {
        // Balances the SDL_InitSubSystem in DirectInput8Create, unless SDL was already shut down.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    }

    ULONG refs_ = 1;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE /*instance*/, DWORD version, REFIID interfaceId, void** object,
                           LPUNKNOWN outer) {
    if (object == nullptr) {
        return DIERR_INVALIDPARAM;
    }
    *object = nullptr;
    // Only version 0x0800 itself is accepted: a lower one is reported as old, a higher one as
    // beta.
    if (version < DIRECTINPUT_VERSION) {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (version > DIRECTINPUT_VERSION) {
        return DIERR_BETADIRECTINPUTVERSION;
    }
    if (!(interfaceId == IID_IDirectInput8A)) {
        return DIERR_NOINTERFACE;
    }
    if (outer != nullptr) {
        return DIERR_INVALIDPARAM;
    }
    // SDL starts the joystick subsystem along with the game-controller one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return DIERR_GENERIC;
    }
    *object = static_cast<IDirectInput8A*>(new DirectInput());
    return DI_OK;
}

/*
 * Drives an SDL virtual joystick for tests and holds a focus value that tests choose. The
 * constructor starts SDL's joystick subsystem, attaches a virtual device with the requested axis,
 * button and hat counts, opens it and keeps its instance ID. The setters write to that open device
 * and do nothing once it is gone. Detach, also run by the destructor, unplugs it. The focus pair
 * is reported by FocusOverride only after SetFocus and until ClearFocus.
 */
#include "platform/dinput/JoystickHarness.h"

namespace joystick_harness {
namespace {

// focusSet says whether a test chose a focus; focusValue counts only while it is true.
bool focusSet = false;
bool focusValue = false;

}  // namespace

VirtualJoystick::VirtualJoystick(int axes, int buttons, int hats) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return;
    }
    // Set only after init succeeds, so the destructor quits only a subsystem this object started.
    subsystem_ = true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = "Virtual joystick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        return;
    }
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) {
        // An attached device that could not be opened is unplugged again rather than left behind.
        SDL_JoystickDetachVirtual(index);
        return;
    }
    id_ = SDL_JoystickInstanceID(joystick_);
}

VirtualJoystick::~VirtualJoystick() {
    Detach();
    if (subsystem_ && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

void VirtualJoystick::Detach() {
    if (joystick_ == nullptr) {
        return;
    }
    // With the subsystem down, the handle is only forgotten and no SDL call touches it.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        joystick_ = nullptr;  // SDL was shut down, and the joystick with it
        id_ = -1;
        return;
    }
    // Device indexes shift as devices come and go, so the index is found again by instance ID.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    id_ = -1;
}

void VirtualJoystick::SetAxis(int axis, Sint16 value) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
}

void VirtualJoystick::SetButton(int button, bool down) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void VirtualJoystick::TapButton(int button) {
    SetButton(button, true);
    // The update between down and up lets SDL queue the press before the release.
    SDL_JoystickUpdate();
    SetButton(button, false);
}

void VirtualJoystick::SetHat(int hat, Uint8 value) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualHat(joystick_, hat, value);
    }
}

void SetFocus(bool focused) {
    focusSet = true;
    focusValue = focused;
}

void ClearFocus() { focusSet = false; }

// focused is left untouched when no test set a focus.
bool FocusOverride(bool& focused) {
    if (focusSet) {
        focused = focusValue;
    }
    return focusSet;
}

}  // namespace joystick_harness

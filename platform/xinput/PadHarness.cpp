#include "platform/xinput/PadHarness.h"

#include <algorithm>
#include <string>

namespace pad_harness {
namespace {

int DeviceIndexOf(SDL_JoystickID id) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            return index;
        }
    }
    return -1;
}

// The virtual driver lays out buttons and axes in SDL's controller order;
// spell that out as a mapping when this SDL does not do it by itself.
void EnsureMapping(int index) {
    if (SDL_IsGameController(index)) {
        return;
    }
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Virtual pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,"
                                "leftstick:b7,rightstick:b8,leftshoulder:b9,rightshoulder:b10,"
                                "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,"
                                "rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
    SDL_GameControllerAddMapping(mapping.c_str());
}

}  // namespace

VirtualPad::VirtualPad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return;
    }
    subsystem_ = true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        return;
    }
    EnsureMapping(index);
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) {
        SDL_JoystickDetachVirtual(index);
        return;
    }
    id_ = SDL_JoystickInstanceID(joystick_);
    // Released triggers: the raw axis rests at its minimum. SDL takes the
    // first value it sees for the resting one, so let it see them now.
    SetLeftTrigger(0);
    SetRightTrigger(0);
    SDL_JoystickUpdate();
}

VirtualPad::~VirtualPad() {
    Detach();
    if (subsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void VirtualPad::Detach() {
    if (joystick_ == nullptr) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        joystick_ = nullptr;  // SDL was shut down, and the joystick with it
        id_ = -1;
        return;
    }
    const int index = DeviceIndexOf(id_);
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    id_ = -1;
}

void VirtualPad::SetButton(SDL_GameControllerButton button, bool down) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void VirtualPad::TapButton(SDL_GameControllerButton button) {
    SetButton(button, true);
    SDL_JoystickUpdate();
    SetButton(button, false);
}

void VirtualPad::SetLeftStick(Sint16 x, Sint16 y) {
    if (joystick_ != nullptr) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
    }
}

void VirtualPad::SetLeftTrigger(Sint16 value) { SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, value); }
void VirtualPad::SetRightTrigger(Sint16 value) { SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value); }

void VirtualPad::SetTrigger(SDL_GameControllerAxis axis, Sint16 value) {
    if (joystick_ == nullptr) {
        return;
    }
    // The controller layer maps the raw axis -32768..32767 onto 0..32767.
    const int raw = std::clamp(std::clamp<int>(value, 0, 32767) * 2 - 32768, -32768, 32767);
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(raw));
}

}  // namespace pad_harness

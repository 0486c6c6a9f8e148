// Test harness: a virtual game pad on SDL's virtual joystick driver, which
// SDL's game-controller layer (and so the pad layer) sees as a real pad.
// Values are in SDL's terms, so tests state what the device reports.
#pragma once

#include <SDL.h>

namespace pad_harness {

class VirtualPad {
public:
    // Attaches the pad; Attached() tells whether SDL accepted it.
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    // Unplugs the pad (also done by the destructor).
    void Detach();

    // The new values reach the pad layer at its next call.
    void SetButton(SDL_GameControllerButton button, bool down);
    // Down and up again before the pad layer's next call, as SDL sees a
    // press shorter than a frame: both events are queued, the state reads up.
    void TapButton(SDL_GameControllerButton button);
    // Sticks: -32768..32767, X grows rightwards and Y downwards.
    void SetLeftStick(Sint16 x, Sint16 y);
    // Triggers: 0 released .. 32767 fully pulled.
    void SetLeftTrigger(Sint16 value);
    void SetRightTrigger(Sint16 value);

private:
    void SetTrigger(SDL_GameControllerAxis axis, Sint16 value);

    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
    bool subsystem_ = false;
};

}  // namespace pad_harness

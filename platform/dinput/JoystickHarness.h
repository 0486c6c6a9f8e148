// Test harness: a plain virtual joystick on SDL's virtual joystick driver
// (SDL does not take it for a game controller, so the DirectInput layer
// offers it), and the window focus as the DirectInput layer sees it.
#pragma once

#include <SDL.h>

namespace joystick_harness {

class VirtualJoystick {
public:
    // Attaches the joystick; Attached() tells whether SDL accepted it.
    explicit VirtualJoystick(int axes = 2, int buttons = 16, int hats = 0);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    // Unplugs the joystick (also done by the destructor).
    void Detach();

    // In SDL's terms: axes -32768..32767 (Y grows downwards), hats SDL_HAT_*.
    // The new values are read at the DirectInput layer's next Poll.
    void SetAxis(int axis, Sint16 value);
    void SetButton(int button, bool down);
    // Down and up again before the next Poll, as SDL sees a press shorter
    // than a frame: both events are queued, the state reads up.
    void TapButton(int button);
    void SetHat(int hat, Uint8 value);

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
    bool subsystem_ = false;
};

// A headless test window never has the focus: tests decide it here.
void SetFocus(bool focused);
// Back to asking the window.
void ClearFocus();
// For the DirectInput layer: true and the focus when a test set one.
bool FocusOverride(bool& focused);

}  // namespace joystick_harness

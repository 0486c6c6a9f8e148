/*
 * Stands in for the Xbox 360 pad interface on top of SDL game controllers, holding up to four pads
 * in a fixed array of user slots. Each public call runs Start, which sets SDL up once and again
 * after SDL is shut down, then Refresh, which pumps the controllers, frees unplugged slots and
 * fills free ones. Pumping makes SDL call OnEvent on this same thread, which queues keystrokes and
 * records buttons pressed and trigger peaks in the pads. XInputGetState merges those records with
 * the live state and clears them, while XInputGetKeystroke takes from the queue.
 */
#include "platform/xinput/XInput.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {

// One user slot: a null controller means the slot is free, and id is SDL's instance id of the
// joystick it holds.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // The side of the threshold each trigger was last queued as, so a keystroke is pushed only
    // when the trigger crosses it.
    bool leftTriggerDown = false;
    bool rightTriggerDown = false;
    // Since the last state read: the buttons that went down and the
    // furthest each trigger was pulled, so that a press shorter than the
    // time between two reads is still seen by one.
    WORD buttonsPressed = 0;
    BYTE leftTriggerPeak = 0;
    BYTE rightTriggerPeak = 0;
};

// SDL delivers controller events on the thread that updates the joysticks,
// which is the thread calling this layer.
Pad pads[XUSER_MAX_COUNT];
// Waiting keystrokes of all users, oldest first; Push keeps it at XInput_KeystrokeQueueSize
// entries at most.
std::deque<XINPUT_KEYSTROKE> keystrokes;
// Joysticks found not to be pads (or that would not open): SDL's pad test
// costs memory on every call for some devices, so each is asked once.
std::vector<SDL_JoystickID> notPads;
// True once the event watch is added; Start checks it against SDL_WasInit to notice an SDL
// shutdown.
bool started = false;

struct ButtonInfo {
    SDL_GameControllerButton button;
    WORD mask;
    WORD key;
};

// Each SDL button the pad has, with its wButtons mask and queue key; every button appears once, so
// the first match in FindButton is the only one.
constexpr ButtonInfo kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A, VK_PAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B, VK_PAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X, VK_PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y, VK_PAD_Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER, VK_PAD_LSHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, VK_PAD_RSHOULDER},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START, VK_PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK, VK_PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB, VK_PAD_LTHUMB_PRESS},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB, VK_PAD_RTHUMB_PRESS},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP, VK_PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN, VK_PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT, VK_PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT, VK_PAD_DPAD_RIGHT},
};

// Linear search of the 14 entries.
const ButtonInfo* FindButton(int button) {
    for (const ButtonInfo& info : kButtons) {
        if (info.button == button) {
            return &info;
        }
    }
    return nullptr;  // guide, paddles and the like have no pad equivalent
}

// SDL's trigger 0..32767 to 0..255, rounded.
BYTE TriggerByte(Sint16 value) {
    // The controller layer can still hand over negative values; those read as released.
    const int clamped = std::clamp<int>(value, 0, 32767);
    // Adding half of 32767 rounds to the nearest byte: 0 gives 0, 16384 gives 128, and 32767 gives
    // 255.
    return static_cast<BYTE>((clamped * 255 + 16383) / 32767);
}

// Strictly above 30 of 255: raw 3920 reads 31 and counts as pulled, while raw 3919 reads 30 and
// does not.
bool TriggerPulled(Sint16 value) { return TriggerByte(value) > XINPUT_GAMEPAD_TRIGGER_THRESHOLD; }

// SDL's Y grows downwards; the pad's grows upwards.
SHORT FlipY(Sint16 value) { return static_cast<SHORT>(std::min(32767, -static_cast<int>(value))); }

// Gives -1 for a joystick that holds no slot; free slots never match, because their controller is
// null.
int UserOf(SDL_JoystickID id) {
    for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
        if (pads[user].controller != nullptr && pads[user].id == id) {
            return static_cast<int>(user);
        }
    }
    return -1;
}

// When the queue is full, the oldest keystroke is dropped so that the newest always gets in.
void Push(int user, WORD key, bool down) {
    if (keystrokes.size() >= XInput_KeystrokeQueueSize) {
        keystrokes.pop_front();
    }
    XINPUT_KEYSTROKE keystroke{};
    keystroke.VirtualKey = key;
    keystroke.Flags = down ? XINPUT_KEYSTROKE_KEYDOWN : XINPUT_KEYSTROKE_KEYUP;
    // user is a slot number, 0..3, so it fits the byte.
    keystroke.UserIndex = static_cast<BYTE>(user);
    keystrokes.push_back(keystroke);
}

// Event watch: SDL calls it while Refresh pumps the controllers, before any state is read in the
// same call.
int SDLCALL OnEvent(void*, SDL_Event* event) {
    if (event->type == SDL_CONTROLLERBUTTONDOWN || event->type == SDL_CONTROLLERBUTTONUP) {
        const int user = UserOf(event->cbutton.which);
        // Buttons outside kButtons, and joysticks that hold no slot, are ignored.
        const ButtonInfo* info = FindButton(event->cbutton.button);
        if (user >= 0 && info != nullptr) {
            Push(user, info->key, event->cbutton.state == SDL_PRESSED);
            // Only the press is latched: a button released before the next XInputGetState still
            // reads down once.
            if (event->cbutton.state == SDL_PRESSED) {
                pads[user].buttonsPressed |= info->mask;
            }
        }
    } else if (event->type == SDL_CONTROLLERAXISMOTION) {
        // Axis events of joysticks that hold no slot are dropped.
        const int user = UserOf(event->caxis.which);
        if (user < 0) {
            return 0;
        }
        bool* down = nullptr;
        BYTE* peak = nullptr;
        WORD key = 0;
        // Only the two triggers choose targets; stick motion leaves down null and queues nothing.
        if (event->caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
            down = &pads[user].leftTriggerDown;
            peak = &pads[user].leftTriggerPeak;
            key = VK_PAD_LTRIGGER;
        } else if (event->caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            down = &pads[user].rightTriggerDown;
            peak = &pads[user].rightTriggerPeak;
            key = VK_PAD_RTRIGGER;
        }
        if (down != nullptr) {
            *peak = std::max(*peak, TriggerByte(event->caxis.value));
            const bool pulled = TriggerPulled(event->caxis.value);
            // For example, raw 2000 going to 5000 (byte 16 to 39) queues a key down, while 5000
            // going to 6000 queues nothing.
            if (pulled != *down) {
                *down = pulled;
                Push(user, key, pulled);
            }
        }
    }
    return 0;
}

bool Start() {
    // The controller pointers kept in the pads are dropped, not closed, since SDL already freed
    // them.
    if (started && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // SDL was shut down since: its controllers and our event watch are gone.
        for (Pad& pad : pads) {
            pad = Pad();
        }
        keystrokes.clear();
        notPads.clear();
        started = false;
    }
    if (started) {
        return true;
    }
    // Pads answer whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // On failure started stays false, so the next call tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return false;
    }
    // Added once per start; the started flag keeps a second watch from doubling every keystroke.
    SDL_AddEventWatch(OnEvent, nullptr);
    started = true;
    return true;
}

// The user's waiting keystrokes go with the pad, so a pad that later takes the slot does not
// receive them.
void ClosePad(DWORD user) {
    SDL_GameControllerClose(pads[user].controller);
    pads[user] = Pad();
    keystrokes.erase(std::remove_if(keystrokes.begin(), keystrokes.end(),
                                    [user](const XINPUT_KEYSTROKE& k) { return k.UserIndex == user; }),
                     keystrokes.end());
}

// Brings the controllers up to date (their events fill the queue), lets go
// of unplugged ones and gives new ones the free users.
void Refresh() {
    // Must come before the slot checks: the events it pumps fill the queue and the latches through
    // OnEvent.
    SDL_GameControllerUpdate();
    for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
        // Unplugged pads are freed first, so a pad plugged back in can take the freed user in the
        // same call.
        if (pads[user].controller != nullptr && !SDL_GameControllerGetAttached(pads[user].controller)) {
            ClosePad(user);
        }
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // Negative ids, joysticks that already hold a slot, and known non-pads are skipped.
        if (id < 0 || UserOf(id) >= 0 || std::find(notPads.begin(), notPads.end(), id) != notPads.end()) {
            continue;
        }
        DWORD user = 0;
        // New pads take the lowest free user.
        while (user < XUSER_MAX_COUNT && pads[user].controller != nullptr) {
            ++user;
        }
        // With all four users taken, the remaining joysticks are not marked as non-pads; a later
        // call retries them.
        if (user == XUSER_MAX_COUNT) {
            return;
        }
        // A joystick that is not a game controller, or that fails to open, is remembered under its
        // instance id and never asked again.
        SDL_GameController* controller = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
        if (controller == nullptr) {
            notPads.push_back(id);
            continue;
        }
        Pad& pad = pads[user];
        pad.controller = controller;
        pad.id = id;
        // Seeded from the axis at open, so a trigger already held does not queue a key down until
        // it is released and pulled again.
        pad.leftTriggerDown = TriggerPulled(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.rightTriggerDown = TriggerPulled(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
}

}  // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    // Bad arguments are rejected before Start, so they never bring SDL up.
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr) {
        return ERROR_BAD_ARGUMENTS;
    }
    if (!Start()) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    Refresh();
    SDL_GameController* controller = pads[userIndex].controller;
    // A slot with no pad leaves *state untouched.
    if (controller == nullptr) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    Pad& pad = pads[userIndex];
    XINPUT_GAMEPAD& gamepad = state->Gamepad;
    // Buttons pressed since the last read, cleared by the exchange, joined with those down now.
    gamepad.wButtons = std::exchange(pad.buttonsPressed, 0);
    for (const ButtonInfo& info : kButtons) {
        if (SDL_GameControllerGetButton(controller, info.button) == SDL_PRESSED) {
            gamepad.wButtons |= info.mask;
        }
    }
    // A trigger pulled to 200 and released before this read reads 200 now, and 0 on the next read.
    gamepad.bLeftTrigger = std::max(std::exchange(pad.leftTriggerPeak, 0),
                                    TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    gamepad.bRightTrigger = std::max(std::exchange(pad.rightTriggerPeak, 0),
                                     TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    // X needs no change: it grows rightwards on both sides.
    gamepad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    // The sign is flipped with a clamp: SDL's -32768 (fully up) becomes 32767, not 32768.
    gamepad.sThumbLY = FlipY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    return ERROR_SUCCESS;
}

DWORD XInputGetKeystroke(DWORD userIndex, DWORD /*reserved*/, XINPUT_KEYSTROKE* keystroke) {
    const bool anyUser = userIndex == XUSER_INDEX_ANY;
    if (keystroke == nullptr || (!anyUser && userIndex >= XUSER_MAX_COUNT)) {
        return ERROR_BAD_ARGUMENTS;
    }
    if (!Start()) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    Refresh();
    // The oldest keystroke of the user, or of any user, is copied out and then erased.
    for (auto it = keystrokes.begin(); it != keystrokes.end(); ++it) {
        if (anyUser || it->UserIndex == userIndex) {
            *keystroke = *it;
            keystrokes.erase(it);
            return ERROR_SUCCESS;
        }
    }
    // Reached only with no matching keystroke; that tells ERROR_EMPTY apart from no pad being
    // there.
    bool connected = false;
    for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
        if ((anyUser || user == userIndex) && pads[user].controller != nullptr) {
            connected = true;
        }
    }
    return connected ? ERROR_EMPTY : ERROR_DEVICE_NOT_CONNECTED;
}

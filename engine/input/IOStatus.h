// The player's input as the game sees it: eleven actions, each pressed or not
// in this frame and the last, a movement vector from keys and sticks, and
// four direction flags for menus. Reads the keyboard and mouse buttons, one
// DirectInput joystick ("gamepad") and pad 0 ("xbox360_gamepad"); which keys
// and buttons drive which action comes from controls.xml, which the options
// screen can rebind and write back.
#pragma once

#include "engine/data/CXMLParser.h"
#include "engine/input/ControlNames.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Win32.h"
#include "platform/xinput/XInput.h"

#include <sstream>
#include <string>
#include <vector>

struct InputBinding {
    int device = DEVICE_KEYBOARD;
    // Keyboard: a virtual-key code; gamepad: a button 0..15; pad: a button
    // mask, or kLeftTriggerCode / kRightTriggerCode.
    int code = 0;
    std::string key;  // the name as controls.xml writes it
};

struct InputAction {
    bool pressed = false;           // in this frame: any binding held
    bool pressedLastFrame = false;
    std::vector<InputBinding> bindings;
};

// Each flag is set while the movement vector is beyond 0.8 that way.
struct DirectionFlags {
    bool up = false;
    bool upLast = false;
    bool down = false;
    bool downLast = false;
    bool right = false;
    bool rightLast = false;
    bool left = false;
    bool leftLast = false;
};

class IOStatus : public CXMLParser {
public:
    IOStatus();
    ~IOStatus() override;
    IOStatus(const IOStatus&) = delete;
    IOStatus& operator=(const IOStatus&) = delete;

    InputAction jump, kick, start, select_option, enter_options, exit_options, walk_slow;
    float moveX = 0.0f;  // -1..1, right positive
    float moveY = 0.0f;  // -1..1, up positive
    DirectionFlags directionFlags;
    InputAction walk_up, walk_down, walk_right, walk_left;

    // What the devices said this frame.
    XINPUT_STATE padState{};
    bool padConnected = false;
    DWORD padButtons = 0;
    float padLeftTrigger = 0.0f;   // -1 released .. 1 fully pulled
    float padRightTrigger = 0.0f;
    float padStick[2] = {0.0f, 0.0f};       // after the dead zone, -1..1
    // Per virtual key: down when read, or went down since the last frame, so
    // that a press shorter than a frame still counts for one frame.
    bool keys[256] = {};
    BYTE joystickButtons[128] = {};
    float joystickStick[2] = {0.0f, 0.0f};  // after the dead zone, -1..1, up positive
    int padCount = 0;       // 1 while pad 0 answers
    int joystickCount = 0;  // 1 when the joystick was polled this frame

    // Start-up: reads <xml folder>controls.xml, asks for pad 0 at once and,
    // when it does not answer, opens the first DirectInput joystick for the
    // rest of the run.
    void Init(HWND window);
    // The two halves of Init. LoadControls replaces every binding with those
    // of the file, which SaveControls then rewrites; false when it could not
    // be read in full. Both remove the temporary files that saves killed
    // before their end left next to the file.
    bool LoadControls(const std::string& path);
    void InitDevices(HWND window);
    bool HasJoystick() const { return joystickDevice != nullptr; }

    // Once per frame, in this order.
    void PollXInput(float dt);  // pad 0 each frame while present, every 3 s while absent
    void PollJoystick();        // re-acquires a joystick that lost its acquisition
    void ReadXInput();
    void ReadJoystick();
    void Update(float dt);

    // Rewrites controls.xml from the bindings in memory, keeping the file's
    // layout, and only after the old file was read in full: the i-th config
    // element of a device carries the action's i-th binding of that device
    // (the elements of a device the action has no binding of are kept as
    // they are), bindings without an element are appended, the walk
    // actions' movement keys stay. Written
    // through a temporary file next to the file (the target of a symbolic
    // link) and renamed over it; in a folder that takes no new file, in
    // place. False on any failure, which leaves the old file untouched
    // except when a write in place fails part-way.
    bool SaveControls();
    // action 0 jump, 1 kick, 2 walk_slow, 3 start (others: nothing).
    void SetBinding(const std::string& key, int device, int action);
    // The action's first binding of the device takes the key, or a new
    // binding is appended; an unknown device or key name changes nothing.
    void ReplaceBinding(InputAction& action, int device, const std::string& key);
    // The name of the first key or button held on the device right now; on
    // the pad, of the next button pressed (releases are skipped). False when
    // there is none; the name is then left as it was.
    bool CaptureKey(int device, std::string& name);

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

private:
    void ReadBinding(const std::string& name, XMLAttributes& attributes);
    void WriteBinding(XMLAttributes& attributes);
    void WriteUnsavedBindings(int action);
    void ReadKeyboard();
    bool KeyOfFrame(int code) const;  // keys[code], false out of range
    void UpdateAction(InputAction& action);
    void UpdateDirectionFlags();
    void ReleaseDirectInput();
    bool BindingPressed(const InputBinding& binding) const;

    std::ostringstream rewriteStream;
    bool rewrite = false;
    InputAction* readingAction = nullptr;
    int writingAction = -1;            // the action of the control being rewritten
    std::vector<bool> actionWritten;   // per action: its control was rewritten
    std::vector<std::vector<size_t>> bindingsWritten;  // per action and device
    std::string controlsPath;

    LPDIRECTINPUT8 directInput = nullptr;
    LPDIRECTINPUTDEVICE8 joystickDevice = nullptr;
    bool forcePadPoll = true;
    float padPollPeriod = 3.0f;
    float padPollTimer = 0.0f;
};

extern IOStatus ioStatus;

// The key query: down now, or went down since the last query of the key.
bool KeyDownOrPressed(int virtualKey);
bool IsJustPressed(const InputAction& action);
bool IsUpJustPushed(const DirectionFlags& flags);
bool IsDownJustPushed(const DirectionFlags& flags);

// Writes the text next to the file (the target of a symbolic link) and
// renames it over the file, so the old content stays whole until the new one
// is complete; where no file can be made next to it, the file is rewritten in
// place (said on stderr). False on any failure; a file that does not exist
// is not made.
bool ReplaceFile(const std::string& path, const std::string& text);

// The options screen's view of an action's bindings.
std::string GetKeyboardBindingName(const InputAction& action);  // first keyboard key, or ""
int GetGamepadBindingButton(const InputAction& action);         // first joystick button, or -1
std::string GetXbox360BindingGlyph(const InputAction& action);  // glyph of the first pad button, or ""

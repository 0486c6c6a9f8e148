/*
 * Keeps the harness state in file-level variables that tests set and the platform layers read
 * back; each Take call consumes a one-shot flag, press or count. The manual clock moves only
 * through AdvanceClock and OnFramePresented, at the per-frame step. The scripted keyboard tracks
 * held keys and presses not yet taken. Frames read from GL are flipped to top row first and can be
 * kept as the last frame or written as PNG. Reset returns every variable to its starting value.
 */
#include "platform/harness/Harness.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <set>

namespace harness {
namespace {

bool manualClock = false;
uint32_t clockNow = 0;
uint32_t millisecondsPerFrame = 0;
int presentedFrames = 0;
bool keyboardScripted = false;
std::set<int> keysDown;
std::set<int> keysPressed;  // went down since the key query last asked
bool closeRequested = false;
int deviceFailures = 0;
bool drawing = true;
bool capturing = false;
Frame lastFrame;

}  // namespace

void UseManualClock(uint32_t startMilliseconds) {
    manualClock = true;
    clockNow = startMilliseconds;
}

void AdvanceClock(uint32_t milliseconds) { clockNow += milliseconds; }
bool IsClockManual() { return manualClock; }
uint32_t ManualClockNow() { return clockNow; }
void SetMillisecondsPerFrame(uint32_t milliseconds) { millisecondsPerFrame = milliseconds; }

void OnFramePresented() {
    ++presentedFrames;
    if (manualClock) {
        // With 16 ms per frame, three presents move a manual clock from 1000 to 1048; at 0 it
        // stays put.
        clockNow += millisecondsPerFrame;
    }
}

int PresentedFrames() { return presentedFrames; }

void SetKey(int virtualKey, bool down) {
    keyboardScripted = true;
    if (down) {
        // insert reports false for a key already down, so a repeated down queues no second press.
        if (keysDown.insert(virtualKey).second) {
            keysPressed.insert(virtualKey);
        }
    } else {
        keysDown.erase(virtualKey);
    }
}

void TapKey(int virtualKey) {
    SetKey(virtualKey, true);
    // The release leaves the queued press, so a tap reads up yet is still taken once.
    SetKey(virtualKey, false);
}

// keyboardScripted stays true, so queries still ignore the real keyboard.
void ReleaseAllKeys() {
    keysDown.clear();
    keysPressed.clear();
}

bool IsKeyboardScripted() { return keyboardScripted; }
bool IsKeyScriptedDown(int virtualKey) { return keysDown.count(virtualKey) != 0; }
bool TakeScriptedKeyPress(int virtualKey) { return keysPressed.erase(virtualKey) != 0; }

void RequestClose() { closeRequested = true; }

bool TakeCloseRequest() {
    bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

void FailNextDeviceCreations(int count) { deviceFailures = count; }

bool TakeDeviceCreationFailure() {
    if (deviceFailures <= 0) {
        return false;
    }
    // After FailNextDeviceCreations(2), two calls return true, then false; zero or negative fails
    // none.
    --deviceFailures;
    return true;
}

void SetDrawing(bool on) { drawing = on; }
// Capture forces drawing so captured frames have content.
bool IsDrawing() { return drawing || capturing; }

void CaptureFrames(bool on) { capturing = on; }
bool IsCapturingFrames() { return capturing; }

Frame ReadBackBuffer(int width, int height) {
    Frame frame;
    if (width <= 0 || height <= 0) {
        // A non-positive size gives an empty frame, which WritePng refuses.
        return frame;
    }
    frame.width = width;
    frame.height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Alignment 1 keeps rows packed at width * 4 bytes, matching the buffer size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first: with height 4, frame row 0 takes read row 3.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + (height - 1 - y) * row, row, frame.rgba.data() + y * row);
    }
    return frame;
}

void StoreFrame(Frame frame) { lastFrame = std::move(frame); }
const Frame& LastFrame() { return lastFrame; }

bool WritePng(const Frame& frame, const std::string& path) {
    if (frame.Empty()) {
        return false;
    }
    return stbi_write_png(path.c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4) != 0;
}

void Reset() {
    manualClock = false;
    clockNow = 0;
    millisecondsPerFrame = 0;
    presentedFrames = 0;
    keyboardScripted = false;
    keysDown.clear();
    keysPressed.clear();
    closeRequested = false;
    deviceFailures = 0;
    drawing = true;
    capturing = false;
    lastFrame = Frame();
}

}  // namespace harness

// Test harness of the platform layer: a clock that tests drive, keyboard
// state that tests set, window events tests inject, device failures on
// demand, and a read-back of the frame that was just presented. The game
// never calls these; the platform layers consult them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// Clock: once manual, timeGetTime returns this clock, which only moves when
// a test moves it.
void UseManualClock(uint32_t startMilliseconds);
void AdvanceClock(uint32_t milliseconds);
bool IsClockManual();
uint32_t ManualClockNow();
// Called by the presenting layer after every Present; a test can make each
// frame take a fixed time (0 = off).
void SetMillisecondsPerFrame(uint32_t milliseconds);
void OnFramePresented();
int PresentedFrames();

// Keyboard: once a test sets a key, the key query answers from this table
// alone (the real keyboard is ignored). A key that goes down is also
// pressed until the key query next asks about it, as a real press is.
void SetKey(int virtualKey, bool down);
// Down and up again before the next read: a press shorter than a frame.
void TapKey(int virtualKey);
// Every key up, and no press waiting.
void ReleaseAllKeys();
bool IsKeyboardScripted();
bool IsKeyScriptedDown(int virtualKey);
// Whether the key went down since the last call for it.
bool TakeScriptedKeyPress(int virtualKey);

// Window: a close-box click as the window system would deliver it.
void RequestClose();
bool TakeCloseRequest();

// Device creation: the next `count` device creations fail.
void FailNextDeviceCreations(int count);
bool TakeDeviceCreationFailure();

// Drawing: while off, frames are drawn only while they are captured (see
// below); the others skip their clears, draws and copies between surfaces
// (still counted), and their Present shows nothing. Everything up to the GL
// call still runs, so a test that looks at no picture skips only the
// rasterising.
void SetDrawing(bool on);
bool IsDrawing();

// Frame read-back: while capture is on, every Present keeps a copy of the
// back buffer before it is shown.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
    bool Empty() const { return rgba.empty(); }
    // Channel values of the pixel at (x, y), x from the left, y from the top.
    uint8_t R(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 0]; }
    uint8_t G(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 1]; }
    uint8_t B(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 2]; }
};
void CaptureFrames(bool on);
bool IsCapturingFrames();
// Reads the bound draw framebuffer (the back buffer) into a frame.
Frame ReadBackBuffer(int width, int height);
void StoreFrame(Frame frame);
const Frame& LastFrame();
bool WritePng(const Frame& frame, const std::string& path);

// Forget everything above (between tests in one process).
void Reset();

}  // namespace harness

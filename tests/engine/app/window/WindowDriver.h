// A second X client beside the game, doing what a player and a desktop do
// to its window: finds it, watches its frames being presented (DAMAGE),
// reads its picture, presses keys through XTEST, asks it to close
// (WM_DELETE_WINDOW) and destroys it.
#pragma once

#include "Deadline.h"
#include "platform/harness/Harness.h"

#include <sys/types.h>

#include <string>

class WindowDriver {
public:
    // Connects to the display; every wait also ends when `endDescriptor`
    // (the game's end) becomes readable.
    WindowDriver(const std::string& display, int endDescriptor);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Connected, with the XTEST and DAMAGE extensions.
    bool Ready() const { return ready; }
    // Waits for the mapped top-level window of process `pid`.
    bool FindWindow(pid_t pid, int milliseconds);
    // Waits for a frame presented after the last capture (or key press).
    bool WaitForFrame(int milliseconds);
    // The window's picture as it is now.
    harness::Frame Capture();
    // A key held over one presented frame, then let go.
    void Press(const char* keyName);
    // The close request a window manager sends for the close box.
    bool AcceptsCloseRequest();
    void RequestClose();
    // As another client would: the window is gone from the server.
    void Destroy();
    bool HasFocus();
    // The game's window was destroyed (by whoever).
    bool WindowGone() const { return gone; }
    // Frames seen presented so far.
    int Frames() const { return frames; }

private:
    // Takes the events queued; true when one is a frame after `since`.
    bool TakeEvents(unsigned long since);
    // Waits for X events; false at the deadline, or when the game ended
    // with none queued.
    bool WaitForEvents(Deadline deadline);

    struct _XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long damage = 0;
    int damageEvent = 0;
    int endDescriptor = -1;
    unsigned long mark = 0;  // the serial frames must come after
    int frames = 0;
    bool ready = false;
    bool gone = false;
};

// Holds the frame rate to the display's where the swap does not wait for
// the refresh (drivers and X servers that ignore the swap interval): after
// a swap that asked for one frame per refresh and came back early, waits
// until one refresh period has passed since the previous frame was let go.
#pragma once

#include "platform/win32/Win32.h"

class FramePacer {
public:
    // After each swap: the present interval asked for, how long the swap
    // took, and the display's refresh rate in Hz (0 or less: unknown, 60).
    // Waits through the platform's Sleep and returns the milliseconds it
    // waited. A swap that took half a period or more waited by itself, and
    // a frame later than a period starts the count again: no catching up.
    DWORD AfterSwap(UINT interval, DWORD swapMilliseconds, int refreshRate);

private:
    bool started = false;
    DWORD last = 0;      // when the previous frame was let go
    double carry = 0.0;  // what the rounding of the waits owes, -0.5..0.5 ms
};

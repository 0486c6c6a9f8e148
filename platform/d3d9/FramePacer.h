// Holds the frame rate to the display's where the swap does not wait for
// the refresh (drivers and X servers that refuse or ignore the swap
// interval): waits after the swap until one refresh period has passed since
// the previous frame was let go. A swap that does wait is left alone, so
// that no wait of the pacer's can make a frame miss its refresh.
#pragma once

#include "platform/win32/Win32.h"

class FramePacer {
public:
    // What is known of a swap before it is paced.
    enum class Swap {
        // The driver took one frame per refresh: whether it keeps to it, the
        // frames show. A long run of frames closer together than a refresh
        // shows that it does not, and from then on its swaps are paced,
        // until a paced frame comes half a period late or more.
        MayWait,
        // The driver refused the swap interval, or nothing was swapped.
        DoesNotWait,
    };

    // After each swap: the present interval asked for, what is known of the
    // swap, and the display's refresh rate as its mode reads, in whole Hz
    // (0 or less: unknown, 60). Waits through the platform's Sleep and
    // returns the milliseconds it waited. A frame later than a period starts
    // the count again: no catching up.
    DWORD AfterSwap(UINT interval, Swap swap, int refreshRate);

    // The period in ms that frames are paced to on a display whose rate
    // reads refreshRate. A reading just below a rate of the 1000/1001 family
    // (59 for 59.94 Hz, 119, 143, 23, 29, ...) is taken as that rate: a
    // reading truncates it, and pacing a little fast shows every refresh
    // where pacing a little slow would miss some.
    static double RefreshPeriod(int refreshRate);

private:
    bool started = false;
    DWORD last = 0;      // when the previous frame was let go
    double carry = 0.0;  // what the rounding of the waits owes, -0.5..0.5 ms
    // What the frames of a swap that may wait have shown so far.
    bool swapSeenNotWaiting = false;
    bool sawSwap = false;
    DWORD lastSwap = 0;  // when the previous such swap came back
    int earlyFrames = 0;  // frames in a row that came well within a period
};

#include "platform/d3d9/FramePacer.h"

#include "platform/d3d9/D3D9.h"
#include "platform/winmm/WinMM.h"

#include <cmath>

namespace {

constexpr int kUnknownRefreshRate = 60;
// A swap that waits for the refresh lets no two frames come much closer
// than a period, but for a frame or two the driver may queue: this many
// frames in a row, each well within a period, show that it does not wait.
constexpr int kEarlyRun = 30;
// Well within: the whole frame, with the millisecond clock's reading short
// by up to 1 ms, under this share of the period.
constexpr double kEarlyShare = 0.9;
// A paced frame later than this share of a period past its time.
constexpr double kLateShare = 0.5;

}  // namespace

double FramePacer::RefreshPeriod(int refreshRate) {
    const int rate = refreshRate > 0 ? refreshRate : kUnknownRefreshRate;
    const int whole = rate + 1;
    if (whole % 24 == 0 || whole % 30 == 0) {
        return 1001.0 / whole;  // whole * 1000 / 1001 Hz
    }
    return 1000.0 / rate;
}

DWORD FramePacer::AfterSwap(UINT interval, Swap swap, int refreshRate) {
    if (interval != D3DPRESENT_INTERVAL_ONE && interval != D3DPRESENT_INTERVAL_DEFAULT) {
        started = false;  // free running
        sawSwap = false;
        earlyFrames = 0;
        return 0;
    }
    const DWORD now = timeGetTime();
    const double period = RefreshPeriod(refreshRate);
    if (swap == Swap::MayWait && !swapSeenNotWaiting) {
        const bool early = sawSwap && static_cast<DWORD>(now - lastSwap) + 1.0 < period * kEarlyShare;
        earlyFrames = early ? earlyFrames + 1 : 0;
        sawSwap = true;
        lastSwap = now;
        if (earlyFrames < kEarlyRun) {
            started = false;  // the swap is its own pace
            return 0;
        }
        swapSeenNotWaiting = true;
    }
    const double ahead = started ? period + carry - static_cast<double>(static_cast<DWORD>(now - last)) : 0.0;
    // Where a swap that may wait has begun to (a window shown again after
    // it was hidden), a wait of the pacer's makes the next frame miss its
    // refresh: after a frame that late the frames are watched again.
    if (swap == Swap::MayWait && ahead < -period * kLateShare) {
        swapSeenNotWaiting = false;
        earlyFrames = 0;
        lastSwap = now;
    }
    // The first paced frame or a late one: the count starts again from now.
    if (ahead <= 0.0) {
        started = true;
        last = now;
        carry = 0.0;
        return 0;
    }
    const DWORD wait = static_cast<DWORD>(std::lround(ahead));
    carry = ahead - static_cast<double>(wait);
    last = now + wait;
    Sleep(wait);
    return wait;
}

#include "platform/d3d9/FramePacer.h"

#include "platform/d3d9/D3D9.h"
#include "platform/winmm/WinMM.h"

#include <cmath>

namespace {

constexpr int kUnknownRefreshRate = 60;

}  // namespace

DWORD FramePacer::AfterSwap(UINT interval, DWORD swapMilliseconds, int refreshRate) {
    if (interval != D3DPRESENT_INTERVAL_ONE && interval != D3DPRESENT_INTERVAL_DEFAULT) {
        started = false;  // free running
        return 0;
    }
    const DWORD now = timeGetTime();
    const double period = 1000.0 / (refreshRate > 0 ? refreshRate : kUnknownRefreshRate);
    const double ahead = started ? period + carry - static_cast<double>(static_cast<DWORD>(now - last)) : 0.0;
    // The first frame, a late one, or a swap that waited for the refresh
    // itself: the count starts again from now.
    if (ahead <= 0.0 || swapMilliseconds * 2.0 >= period) {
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

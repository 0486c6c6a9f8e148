// The multimedia timer the frame clock reads: milliseconds as an unsigned
// 32-bit count that wraps.
#pragma once

#include "platform/win32/Win32.h"

typedef UINT MMRESULT;
constexpr MMRESULT TIMERR_NOERROR = 0;

// Timer resolution request; the clock here is always millisecond-exact.
MMRESULT timeBeginPeriod(UINT period);
// Milliseconds since the clock started (or the test harness clock).
DWORD timeGetTime();

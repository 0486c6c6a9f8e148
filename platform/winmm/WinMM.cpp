/*
 * Serves the game's timer calls from SDL's tick count, or from the harness's manual clock while a
 * test drives it.
 */
#include "platform/winmm/WinMM.h"

#include "platform/harness/Harness.h"

#include <SDL2/SDL.h>

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }

DWORD timeGetTime() {
    if (harness::IsClockManual()) {
        return harness::ManualClockNow();
    }
    if (!SDL_WasInit(SDL_INIT_TIMER)) {
        SDL_InitSubSystem(SDL_INIT_TIMER);
    }
    return static_cast<DWORD>(SDL_GetTicks64());
}

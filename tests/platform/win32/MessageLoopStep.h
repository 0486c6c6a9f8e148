// One turn of a main loop's message step, for the window layer's tests.
#pragma once

#include "platform/win32/Win32.h"

// Takes every message waiting and dispatches it; true when WM_QUIT came.
inline bool PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return false;
}

// One turn of a main loop's message step, and a window class whose
// procedure ends the loop as a game's does, for the window layer's tests.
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

// Windows of the class below destroyed so far; a test sets it back.
inline int destroyedWindows = 0;

// WM_DESTROY is counted and posts WM_QUIT.
inline LRESULT QuitOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ++destroyedWindows;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers a window class of that procedure under `name`.
inline WORD RegisterQuitOnDestroyClass(const char* name) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = QuitOnDestroy;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass);
}

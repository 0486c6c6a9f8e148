// The spine of the program: the window, the Direct3D device, the fixed
// order in which everything comes to life and is torn down, and the main
// loop with its variable time step. Game also reads config.xml.
#pragma once

#include "engine/data/CXMLParser.h"
#include "platform/win32/Win32.h"

#include <string>

class Game : public CXMLParser {
public:
    Game() = default;
    ~Game() override;

    // Start-up; false on the first failing step (see FailedStep).
    bool Init();
    // The main loop: returns on the window's quit message or `quitRequested`.
    void Run();
    // One turn of it (messages, input, update, drawing, clock); false when
    // the loop ends. Run starts the clock; a caller driving frames itself
    // calls StartClock once first.
    bool RunFrame();
    void StartClock();
    // Tears down every manager and the device; safe after a failed Init.
    void Shutdown();

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateMainWindow();
    bool CreateDevice();
    bool Start();
    bool LoadResources();
    void ReleaseManagers();
    static void ReloadEffects();

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

    // The step that failed Init, for the one line a failed start prints.
    const std::string& FailedStep() const { return failedStep; }

    float frameTime = 0;
    WNDCLASSEXA windowClass{};
    HWND window = nullptr;
    bool classRegistered = false;

private:
    bool Fail(const std::string& step);
    std::string failedStep;
    DWORD previousFrameStart = 0;
};

// Seconds since the main loop started.
extern float totalTime;
// Set by the menu's exit choice: ends the main loop.
extern bool quitRequested;
// Init completed; ReloadEffects does nothing before.
extern bool gameInitialized;

// The process entry: 0 after a clean run, 1 when the start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);

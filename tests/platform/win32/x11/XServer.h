// An X server of a test's own: Xvfb on the first free display (held by a
// DisplayLock while it runs), with one screen, for tests that need a real
// window. It dies with the process that started it.
#pragma once

#include "DisplayLock.h"

#include <sys/types.h>

#include <string>

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with a screen of this size and returns once it takes
    // connections; false when it cannot (see Error). A number that another
    // server takes meanwhile is left for the next free one.
    bool Start(int width, int height);
    // Terminates it and waits for it to end.
    void Stop();
    // ":N", for DISPLAY.
    const std::string& Name() const { return name; }
    // Why the start failed: the display tried and what Xvfb said.
    const std::string& Error() const { return error; }

private:
    // Xvfb on the display held; true once it takes connections.
    bool Launch(int width, int height);
    // Terminates Xvfb, keeping the display.
    void End();

    DisplayLock display;
    pid_t pid = -1;
    std::string name;
    std::string error;
};

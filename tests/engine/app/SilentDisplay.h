// An X display of a test's own that no server answers: its number held by a
// DisplayLock, its abstract socket name and its TCP port (6000 + N on the
// loopback addresses) bound but never listened on. Every way an X client
// tries (the abstract socket, the socket file, TCP to localhost) is refused
// at once, and no other server can start on the number meanwhile.
#pragma once

#include "DisplayLock.h"

#include <string>
#include <vector>

class SilentDisplay {
public:
    SilentDisplay() = default;
    ~SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // Takes the first number from :1 on that is free in every way; false
    // when none is.
    bool Take();
    // ":N", for DISPLAY.
    std::string Name() const { return lock.Name(); }

private:
    // Binds the number's abstract name and ports; false when one is taken.
    bool Bind();
    void Close();

    DisplayLock lock;
    std::vector<int> sockets;
};

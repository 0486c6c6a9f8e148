// An X display number of this process's own, held as an X server holds
// one: by the lock file /tmp/.X<N>-lock with the holder's pid, which an X
// server starting on that number takes for a live server's. A number is
// taken only where no socket of it is seen either (the file
// /tmp/.X11-unix/X<N>, or that path's abstract name).
#pragma once

#include <string>

class DisplayLock {
public:
    DisplayLock() = default;
    ~DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

    // Takes the first free number from `first` on (a few hundred are
    // tried); false when none is free.
    bool Take(int first);
    // Removes the lock file, if it is still this process's.
    void Release();
    // The number held, -1 when none is.
    int Number() const { return number; }
    // ":N", for DISPLAY.
    std::string Name() const { return ":" + std::to_string(number); }
    // The lock file of display `number`, and the path of its socket (a
    // file, or the same path as an abstract name).
    static std::string LockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
    static std::string SocketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }
    // A unix socket bound to the abstract name of display `number`'s socket
    // (never listened on); -1 when the name is taken.
    static int BindAbstractSocket(int number);

private:
    bool TakeNumber(int candidate);
    int number = -1;
};

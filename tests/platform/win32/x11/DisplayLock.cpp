#include "DisplayLock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kTried = 500;

// The pid a lock file holds, as X servers write it ("%10d\n").
std::string PidText(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// Linux lists every unix socket in /proc/net/unix, its path last on the
// line, an abstract one with '@' in front.
bool AbstractNameBound(const std::string& path) {
    std::ifstream sockets("/proc/net/unix");
    for (std::string line; std::getline(sockets, line);) {
        if (line.substr(line.rfind(' ') + 1) == "@" + path) {
            return true;
        }
    }
    return false;
}

}  // namespace

DisplayLock::~DisplayLock() { Release(); }

int DisplayLock::BindAbstractSocket(int number) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    const std::string path = SocketPath(number);
    std::memcpy(name.sun_path + 1, path.data(), path.size());  // abstract: a zero byte first
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&name), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool DisplayLock::Take(int first) {
    Release();
    for (int candidate = first; candidate < first + kTried; ++candidate) {
        if (TakeNumber(candidate)) {
            return true;
        }
    }
    return false;
}

// As an X server does: the whole lock written under a name of its own, then
// linked to the lock's name, which fails when the lock is there.
bool DisplayLock::TakeNumber(int candidate) {
    std::string written = LockPath(candidate) + ".XXXXXX";
    const int fd = mkstemp(written.data());
    if (fd < 0) {
        return false;
    }
    const std::string pid = PidText(getpid());
    const bool whole = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size()) && fchmod(fd, 0444) == 0;
    close(fd);
    const bool linked = whole && link(written.c_str(), LockPath(candidate).c_str()) == 0;
    unlink(written.c_str());
    if (!linked) {
        return false;
    }
    number = candidate;
    struct stat socketFile;
    if (lstat(SocketPath(candidate).c_str(), &socketFile) == 0 || AbstractNameBound(SocketPath(candidate))) {
        Release();
        return false;
    }
    return true;
}

void DisplayLock::Release() {
    if (number < 0) {
        return;
    }
    const std::string path = LockPath(number);
    std::ifstream lock(path);
    std::string held(16, '\0');
    lock.read(held.data(), static_cast<std::streamsize>(held.size()));
    held.resize(static_cast<size_t>(lock.gcount()));
    if (held == PidText(getpid())) {
        unlink(path.c_str());
    }
    number = -1;
}

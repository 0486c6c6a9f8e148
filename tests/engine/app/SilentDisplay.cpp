/*
 * Holds an X display number that refuses every client. Take walks display numbers from 1 up
 * through DisplayLock, and for each locked number Bind claims the abstract socket and the loopback
 * TCP port 6000 + N without listening on them. Every descriptor Bind opens goes into sockets, a
 * failed -1 included, and Close closes the valid ones. A number whose binds fail is closed and
 * unlocked before the next is tried, and at most kTries numbers are tried.
 */
#include "SilentDisplay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kFirstDisplay = 1;
constexpr int kTcpPorts = 6000;
// Numbers tried whose lock was free but a socket of theirs taken.
constexpr int kTries = 50;

}  // namespace

SilentDisplay::~SilentDisplay() { Close(); }

bool SilentDisplay::Take() {
    Close();
    // The loop stops when the lock can take no number or after kTries numbers.
    for (int next = kFirstDisplay, tries = 0; tries < kTries && lock.Take(next); ++tries) {
        // The next search starts one past the number just locked. If 3 is locked and its ports are
        // taken, the next round asks from 4.
        next = lock.Number() + 1;
        if (Bind()) {
            return true;
        }
        Close();
        lock.Release();
    }
    return false;
}

bool SilentDisplay::Bind() {
    const int number = lock.Number();
    const int local = DisplayLock::BindAbstractSocket(number);
    sockets.push_back(local);
    if (local < 0) {
        return false;
    }

    const int tcp4 = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockets.push_back(tcp4);
    sockaddr_in loopback4{};
    loopback4.sin_family = AF_INET;
    loopback4.sin_port = htons(static_cast<uint16_t>(kTcpPorts + number));
    loopback4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (tcp4 < 0 || bind(tcp4, reinterpret_cast<const sockaddr*>(&loopback4), sizeof loopback4) != 0) {
        return false;
    }

    // Where "localhost" is also ::1; a machine without IPv6 has no such port.
    const int tcp6 = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (tcp6 < 0) {
        // Without IPv6 support there is no ::1 port to hold, so the IPv4 bind suffices.
        return errno == EAFNOSUPPORT;
    }
    sockets.push_back(tcp6);
    const int only6 = 1;
    setsockopt(tcp6, IPPROTO_IPV6, IPV6_V6ONLY, &only6, sizeof only6);
    sockaddr_in6 loopback6{};
    loopback6.sin6_family = AF_INET6;
    loopback6.sin6_port = htons(static_cast<uint16_t>(kTcpPorts + number));
    loopback6.sin6_addr = in6addr_loopback;
    // EADDRNOTAVAIL means the machine has no ::1 address, which also counts as success.
    return bind(tcp6, reinterpret_cast<const sockaddr*>(&loopback6), sizeof loopback6) == 0 ||
           errno == EADDRNOTAVAIL;
}

void SilentDisplay::Close() {
    for (const int fd : sockets) {
        if (fd >= 0) {
            close(fd);
        }
    }
    sockets.clear();
}

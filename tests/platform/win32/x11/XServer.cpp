#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kStartMilliseconds = 30000;
// Display 0 is a desktop's own, where there is one.
constexpr int kFirstDisplay = 1;
// Displays tried whose socket turns out to be another server's.
constexpr int kTries = 20;

// What Xvfb wrote to its log, for a failure message.
std::string ReadLog(FILE* log) {
    std::string text;
    if (!log) {
        return text;
    }
    std::fflush(log);
    std::rewind(log);
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, log)) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

}  // namespace

XServer::~XServer() { Stop(); }

bool XServer::Start(int width, int height) {
    Stop();
    error.clear();
    for (int next = kFirstDisplay, tries = 0; tries < kTries && display.Take(next); ++tries) {
        next = display.Number() + 1;
        if (Launch(width, height)) {
            return true;
        }
        // A server that keeps no lock file (as Xvfb -displayfd) took the
        // number's socket since the look: the next number. Any other
        // failure ends the start.
        const bool taken = error.find("already running") != std::string::npos;
        display.Release();
        if (!taken) {
            return false;
        }
    }
    error = "no free X display from :" + std::to_string(kFirstDisplay) + " on" + (error.empty() ? "" : "; " + error);
    return false;
}

bool XServer::Launch(int width, int height) {
    int ready[2];
    if (pipe(ready) != 0) {
        error = "no pipe";
        return false;
    }
    FILE* log = std::tmpfile();
    const std::string tried = display.Name();
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string readyFd = std::to_string(ready[1]);
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        close(ready[0]);
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        if (log) {
            dup2(fileno(log), STDERR_FILENO);
        }
        // -displayfd: the number written once it takes connections. With it
        // Xvfb makes no lock file of its own: the held one stands for it.
        execlp("Xvfb", "Xvfb", tried.c_str(), "-displayfd", readyFd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        std::perror("Xvfb");
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (pid > 0 && number.find('\n') == std::string::npos && poll(&wait, 1, kStartMilliseconds) > 0) {
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (pid < 0 || number.find('\n') == std::string::npos) {
        error = "Xvfb did not start on " + tried + ": " + ReadLog(log);
        End();
    } else {
        name = tried;
    }
    if (log) {
        std::fclose(log);
    }
    return !name.empty();
}

void XServer::Stop() {
    End();
    name.clear();
    display.Release();
}

void XServer::End() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// The built game run as a child process in a folder of a test's own, with
// only the environment given; what it writes to standard error is kept.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class GameProcess {
public:
    GameProcess() = default;
    // A game still running is killed.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Start(const std::string& executable, const std::filesystem::path& folder,
               const std::vector<std::string>& environment);
    pid_t Pid() const { return pid; }
    // Readable once the process has ended, for a poll beside other waits.
    int EndDescriptor() const { return endDescriptor; }
    // Waits up to `milliseconds` for the end; true once it has ended.
    bool WaitForEnd(int milliseconds);
    bool Ended();
    void Signal(int signal) const;
    // The wait status once ended.
    int Status() const { return status; }
    // "status N", "signal N (name)" or "still running".
    std::string Outcome() const;
    // Its standard error up to now.
    std::string Errors() const;

private:
    pid_t pid = -1;
    int endDescriptor = -1;
    bool ended = false;
    int status = 0;
    std::filesystem::path errorsFile;
};

/*
 * Runs the game as a child process. Start forks, and the child enters the folder, sends stdin and
 * stdout to /dev/null and stderr to game-errors.txt there, then execs with only the given
 * environment, while the parent opens a pidfd for it. Ended reaps with a non-blocking waitpid and
 * latches the status, and WaitForEnd polls the pidfd until Ended holds or the deadline passes.
 * Outcome and Errors describe the result. The destructor kills and reaps a child still running.
 */
#include "GameProcess.h"

#include "Deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

GameProcess::~GameProcess() {
    // Reaping after SIGKILL leaves no zombie when the test ends early.
    if (pid > 0 && !Ended()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (endDescriptor >= 0) {
        close(endDescriptor);
    }
}

bool GameProcess::Start(const std::string& executable, const std::filesystem::path& folder,
                        const std::vector<std::string>& environment) {
    errorsFile = folder / "game-errors.txt";
    std::vector<char*> variables;
    for (const std::string& variable : environment) {
        variables.push_back(const_cast<char*>(variable.c_str()));
    }
    variables.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(executable.c_str()), nullptr};
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // The child is killed if the test process dies. The getppid check catches a parent that
        // died before prctl took effect. 126 marks a failed setup and 127 a failed exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent || chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        const int nothing = open("/dev/null", O_RDWR);
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        execve(executable.c_str(), arguments, variables.data());
        _exit(127);
    }
    if (pid < 0) {
        return false;
    }
    // The pidfd becomes readable when the child ends, so WaitForEnd and outside polls can wake on
    // its exit. Start reports failure when no pidfd is available.
    endDescriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return endDescriptor >= 0;
}

bool GameProcess::Ended() {
    if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
    }
    return ended;
}

bool GameProcess::WaitForEnd(int milliseconds) {
    const Deadline deadline = DeadlineIn(milliseconds);
    // Ended is checked again after every wake, and an early return from poll simply loops until
    // MillisecondsLeft reaches 0.
    while (!Ended()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) {
            return false;
        }
        pollfd end{endDescriptor, POLLIN, 0};
        poll(&end, 1, left);
    }
    return true;
}

void GameProcess::Signal(int signal) const {
    // No signal is sent once the child is reaped, since its pid may by then name another process.
    if (pid > 0 && !ended) {
        kill(pid, signal);
    }
}

std::string GameProcess::Outcome() const {
    if (!ended) {
        return "still running";
    }
    if (WIFEXITED(status)) {
        return "status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    // Neither exited nor killed by a signal, as for a stopped child, so the raw status is shown.
    return "wait status " + std::to_string(status);
}

std::string GameProcess::Errors() const {
    std::ifstream in(errorsFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The end of a test process through the leak check: a child process
// (child/LeakCheckChild.cpp) ends through it, and its exit status and the
// number of times it ran are what a test runner would go by. The sanitizer's
// own checker is made to fail, as it does when its tracer crashes, by
// tracing the child: it cannot stop a thread that is traced already.
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

struct Ending {
    int status = -1;  // exit status, or 128 + the signal that ended it
    int runs = 0;     // times the process started from the beginning
    std::string output;
};

class LeakCheck : public testing::Test {
protected:
    int LoggedRuns() const {
        std::ifstream in(dir / "log");
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }

    // Runs the child with one part per run; its first `tracedRuns` runs are
    // traced by this process.
    Ending RunChild(const std::vector<std::string>& parts, int tracedRuns) {
        std::filesystem::remove(dir / "log");
        const std::string log = (dir / "log").string();
        const std::string output = (dir / "output").string();
        std::vector<std::string> arguments{LEAK_CHECK_CHILD, log};
        arguments.insert(arguments.end(), parts.begin(), parts.end());
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // This process's environment, less the mark of a second run (this
        // binary may be in one), with the sanitizer's leak check on.
        std::vector<std::string> environment;
        std::string sanitizerOptions = "ASAN_OPTIONS=detect_leaks=1";
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("GAME_LEAK_CHECK_RERUN=", 0) == 0) continue;
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
                sanitizerOptions = entry + ":detect_leaks=1";
                continue;
            }
            environment.push_back(entry);
        }
        environment.push_back(sanitizerOptions);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);

        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (tracedRuns > 0) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        Ending ending;
        for (;;) {
            int status = 0;
            if (waitpid(child, &status, 0) != child) {
                ADD_FAILURE() << "waitpid: " << std::strerror(errno);
                return ending;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            // Stopped: at the start of a run (an exec) or at a signal,
            // which it gets on with.
            int signal = WSTOPSIG(status);
            if (signal == SIGTRAP) {
                if (LoggedRuns() >= tracedRuns) {
                    ptrace(PTRACE_DETACH, child, nullptr, nullptr);
                    continue;
                }
                signal = 0;
            }
            ptrace(PTRACE_CONT, child, nullptr, signal);
        }
        ending.runs = LoggedRuns();
        std::ifstream in(output);
        ending.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ending;
    }

    ScratchDir dir;
};

std::string Describe(const std::vector<std::string>& parts) {
    std::ostringstream text;
    for (const std::string& part : parts) text << part << " ";
    return text.str();
}

TEST_F(LeakCheck, OnlyTheCheckersFailureAfterAPassingRunRunsItAgain) {
    // A stand-in checker, the same in every build.
    const struct {
        std::vector<std::string> parts;  // one a run: status:checker
        int status, runs;
    } cases[] = {
        {{"0:clean"}, 0, 1},
        {{"1:clean"}, 1, 1},
        {{"0:leaks"}, 1, 1},
        {{"3:leaks"}, 3, 1},
        // After a passing run: the second run's verdict stands.
        {{"0:fails", "0:clean"}, 0, 2},
        {{"0:fails", "1:clean"}, 1, 2},
        {{"0:fails", "0:leaks"}, 1, 2},
        // Failing in the second run too: no verdict, and no third run.
        {{"0:fails"}, 1, 2},
        // After a failing run, which keeps its failure.
        {{"1:fails", "0:clean"}, 1, 1},
        {{"2:fails", "0:clean"}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.parts));
        const Ending ending = RunChild(c.parts, 0);
        EXPECT_EQ(ending.status, c.status) << ending.output;
        EXPECT_EQ(ending.runs, c.runs) << ending.output;
    }
}

TEST_F(LeakCheck, TheBuildsOwnCheckerRunsAgainOnlyAfterAPassingRun) {
    // Outside the sanitizer build there is no checker: the status stands.
    const struct {
        std::vector<std::string> parts;
        int tracedRuns;    // the first runs, in which the checker fails
        int status, runs;  // in the sanitizer build
        int plainStatus;   // elsewhere, in one run
    } cases[] = {
        {{"0:own"}, 0, 0, 1, 0},
        {{"1:own"}, 0, 1, 1, 1},
        {{"0:own-leak"}, 0, 1, 1, 0},
        {{"2:own-leak"}, 0, 2, 1, 2},
        // The checker fails after a passing run: the second run's verdict.
        {{"0:own", "0:own"}, 1, 0, 2, 0},
        {{"0:own", "1:own"}, 1, 1, 2, 0},
        {{"0:own", "0:own-leak"}, 1, 1, 2, 0},
        // It fails in the second run too: no verdict, no third run.
        {{"0:own"}, 2, 1, 2, 0},
        // It fails after a failing run, which keeps its failure.
        {{"1:own", "0:own"}, 1, 1, 1, 1},
        {{"3:own", "0:own"}, 1, 3, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.parts) + "checker failing in " + std::to_string(c.tracedRuns) + " run(s)");
        const Ending ending = RunChild(c.parts, c.tracedRuns);
        if (kSanitizerBuild) {
            EXPECT_EQ(ending.status, c.status) << ending.output;
            EXPECT_EQ(ending.runs, c.runs) << ending.output;
        } else {
            EXPECT_EQ(ending.status, c.plainStatus) << ending.output;
            EXPECT_EQ(ending.runs, 1) << ending.output;
        }
    }
}

}  // namespace

#include "platform/harness/LeakCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

// The check runs once, from ExitCheckingLeaks: not again at exit.
extern "C" const char* __asan_default_options() { return "leak_check_at_exit=0"; }
#endif

namespace harness {

namespace {

constexpr const char* kRerunVariable = "GAME_LEAK_CHECK_RERUN";
int runStatus = 0;
char** processArguments = nullptr;

// The checker failed, which says nothing of the run: a run that passed is
// run once more (unless it is the second one already, which then fails),
// one that failed keeps its status.
[[noreturn]] void AfterCheckerFailure() {
    std::fflush(nullptr);
    if (runStatus != 0) {
        std::fprintf(stderr, "the leak checker failed after a failing run, whose status stands\n");
        _exit(runStatus);
    }
    if (std::getenv(kRerunVariable) != nullptr) {
        std::fprintf(stderr, "the leak checker failed in the second run too\n");
        _exit(1);
    }
    std::fprintf(stderr, "the leak checker failed after a passing run; running the process again\n");
    setenv(kRerunVariable, "1", 1);
    execv("/proc/self/exe", processArguments);
    std::perror("running the process again");
    _exit(1);
}

#if defined(__SANITIZE_ADDRESS__)
bool checkingLeaks = false;
pthread_t checkingThread;

// The sanitizer calls this before it ends the process, on the thread that
// ends it. During a recoverable check only a failure of the checker itself
// ends it on the checking thread (leaks are returned); an error another
// thread runs into meanwhile is not the checker's.
void OnSanitizerDeath() {
    if (checkingLeaks && pthread_equal(pthread_self(), checkingThread)) AfterCheckerFailure();
}

LeakCheckResult OwnCheck() {
    __sanitizer_set_death_callback(OnSanitizerDeath);
    checkingThread = pthread_self();
    checkingLeaks = true;
    const bool leaks = __lsan_do_recoverable_leak_check() != 0;
    checkingLeaks = false;
    return leaks ? LeakCheckResult::Leaks : LeakCheckResult::Clean;
}
#else
LeakCheckResult OwnCheck() { return LeakCheckResult::Clean; }
#endif

}  // namespace

void ExitCheckingLeaks(int status, char** argv) { ExitCheckingLeaks(status, argv, OwnCheck); }

void ExitCheckingLeaks(int status, char** argv, LeakChecker checker) {
    std::fflush(nullptr);
    runStatus = status;
    processArguments = argv;
    switch (checker()) {
        case LeakCheckResult::Clean:
            break;
        case LeakCheckResult::Leaks:
            if (status == 0) status = 1;
            break;
        case LeakCheckResult::CheckerFailed:
            AfterCheckerFailure();
    }
    std::exit(status);
}

}  // namespace harness

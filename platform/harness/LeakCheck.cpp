#include "platform/harness/LeakCheck.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

// The check runs once, from ExitCheckingLeaks: not again at exit.
extern "C" const char* __asan_default_options() { return "leak_check_at_exit=0"; }
#endif

namespace harness {

#if defined(__SANITIZE_ADDRESS__)
namespace {

constexpr const char* kRerunVariable = "GAME_LEAK_CHECK_RERUN";
char** processArguments = nullptr;
bool checkingLeaks = false;

// The sanitizer calls this before it ends the process. During a recoverable
// check only a failure of the checker itself ends it (leaks are returned).
void OnSanitizerDeath() {
    if (!checkingLeaks || std::getenv(kRerunVariable) != nullptr) return;
    std::fprintf(stderr, "the leak checker failed; running the process again\n");
    std::fflush(nullptr);
    setenv(kRerunVariable, "1", 1);
    execv("/proc/self/exe", processArguments);
    std::perror("running the process again");
}

}  // namespace

void ExitCheckingLeaks(int status, char** argv) {
    std::fflush(nullptr);
    processArguments = argv;
    __sanitizer_set_death_callback(OnSanitizerDeath);
    checkingLeaks = true;
    const bool leaks = __lsan_do_recoverable_leak_check() != 0;
    checkingLeaks = false;
    std::exit(leaks && status == 0 ? 1 : status);
}
#else
void ExitCheckingLeaks(int status, char**) { std::exit(status); }
#endif

}  // namespace harness

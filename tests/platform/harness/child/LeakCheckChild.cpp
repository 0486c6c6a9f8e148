// A process that ends through harness::ExitCheckingLeaks as a test binary
// does, for the leak check's tests:
//     leak_check_child LOG RUN1 [RUN2 ...]
// Each run of the process appends a line to LOG and plays the part given
// for it (the last part stands for any later run): STATUS:CHECKER, the
// status the run ends with and the checker it ends through:
//     own       the build's own (none outside the sanitizer build)
//     own-leak  the same, after losing a block of memory
//     clean, leaks, fails  a stand-in that finds no leak, finds leaks, or
//               fails itself
#include "platform/harness/LeakCheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

int RunsSoFar(const char* log) {
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

harness::LeakCheckResult FindsNothing() { return harness::LeakCheckResult::Clean; }
harness::LeakCheckResult FindsLeaks() { return harness::LeakCheckResult::Leaks; }
harness::LeakCheckResult Fails() { return harness::LeakCheckResult::CheckerFailed; }

// Kept out of line so that no register or stack slot of main still holds
// the block when the checker looks.
[[gnu::noinline]] void LoseABlock() {
    void* volatile block = std::malloc(64);
    block = nullptr;
    (void)block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LOG STATUS:CHECKER...\n", argv[0]);
        return 2;
    }
    const int run = RunsSoFar(argv[1]);
    std::ofstream(argv[1], std::ios::app) << "run " << run + 1 << "\n";
    const std::string part = argv[2 + std::min(run, argc - 3)];
    const size_t colon = part.find(':');
    const int status = std::atoi(part.substr(0, colon).c_str());
    const std::string checker = colon == std::string::npos ? "" : part.substr(colon + 1);
    if (checker == "own-leak") LoseABlock();
    if (checker == "own" || checker == "own-leak") harness::ExitCheckingLeaks(status, argv);
    if (checker == "clean") harness::ExitCheckingLeaks(status, argv, FindsNothing);
    if (checker == "leaks") harness::ExitCheckingLeaks(status, argv, FindsLeaks);
    if (checker == "fails") harness::ExitCheckingLeaks(status, argv, Fails);
    std::fprintf(stderr, "unknown checker in %s\n", part.c_str());
    return 2;
}

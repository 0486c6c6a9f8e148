// The test binaries' main: GoogleTest's, then the sanitizer build's leak
// check before exit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/harness/LeakCheck.h"

int main(int argc, char** argv) {
    // GoogleTest takes its own flags out of argv; a second run needs them.
    std::vector<char*> arguments(argv, argv + argc + 1);
    testing::InitGoogleTest(&argc, argv);
    harness::ExitCheckingLeaks(RUN_ALL_TESTS(), arguments.data());
}

// The test binaries' main: GoogleTest's, plus the leak check of the
// sanitizer build run while every thread is still parked. At exit the GL
// driver joins its shader-cache thread just before the checker stops the
// world, and a thread caught in its last moments can crash the checker.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    return result;
}

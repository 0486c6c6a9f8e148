// The end of a test or benchmark process in the sanitizer build: the leak
// check runs while every thread the drivers started is still parked, not
// while exit tears them down. On some machines the checker's own tracer
// faults now and then, after everything has passed; the process then starts
// once more from the beginning with the same arguments, and that run's
// verdict stands. Outside the sanitizer build this is a plain exit.
#pragma once

namespace harness {

[[noreturn]] void ExitCheckingLeaks(int status, char** argv);

}  // namespace harness

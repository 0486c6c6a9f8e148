// The end of a test or benchmark process in the sanitizer build: the leak
// check runs while every thread the drivers started is still parked, not
// while exit tears them down. On some machines the checker's own tracer
// faults now and then; where the run had passed, the process then starts
// once more from the beginning with the same arguments, and that run's
// verdict stands. A run that failed keeps its status whatever the checker
// does, and nothing else starts a second run. Outside the sanitizer build
// this is a plain exit.
#pragma once

namespace harness {

// What a leak check came to.
enum class LeakCheckResult { Clean, Leaks, CheckerFailed };
// A leak checker. The sanitizer's own ends its failures from inside, the
// way a checker that returns CheckerFailed is ended.
using LeakChecker = LeakCheckResult (*)();

// Ends the process with status, or 1 where a passing run leaked, through
// the build's own checker.
[[noreturn]] void ExitCheckingLeaks(int status, char** argv);
// The same through another checker (tests stand one in).
[[noreturn]] void ExitCheckingLeaks(int status, char** argv, LeakChecker checker);

}  // namespace harness

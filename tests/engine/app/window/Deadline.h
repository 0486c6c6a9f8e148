// The window tests' waits: each ends at a deadline on the steady clock, and
// the polls inside it are given the milliseconds left.
#pragma once

#include <chrono>

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline DeadlineIn(int milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// 0 once it has passed.
inline int MillisecondsLeft(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

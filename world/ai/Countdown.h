// The behaviours' timer: expired when limit <= elapsed. The behaviours set
// the limit, reset elapsed to 0 and add the frame time themselves.
#pragma once

struct Countdown {
    float limit = 0;
    float elapsed = 0;

    bool IsExpired() const { return limit <= elapsed; }
    // limit := seconds, elapsed := 0.
    void Arm(float seconds) {
        limit = seconds;
        elapsed = 0;
    }
};

// Named one-shot countdowns; each runs "timeouts/on_timeout_<name>.lua" when
// it runs out. Names need not be unique. Advanced only by the logic root's
// per-frame step, so they stand still in the states that do not call it.
#pragma once

#include "engine/app/Singleton.h"

#include <list>
#include <string>

struct Timer {
    float duration = 0;
    float elapsed = 0;
    std::string name;
    // elapsed += dt; at duration (or past it) elapsed := duration, the
    // expiry script runs and the result is true.
    bool Update(float dt);
};

class TimerManager : public Singleton<TimerManager> {
public:
    // Timers that expiry scripts create during one Update are advanced in
    // it, up to this many; the ones created after them wait for the next
    // Update (so a script that keeps recreating a timer that expires at
    // once cannot hold the walk forever).
    static constexpr int kMaxNewTimersPerUpdate = 1024;

    ~TimerManager();

    // Appended at the end, elapsed 0.
    void AddTimer(const std::string& name, float seconds);
    // Every timer of that name.
    void RemoveTimer(const std::string& name);
    // The oldest timer of that name, or null. A timer whose expiry script
    // is running counts as gone.
    Timer* FindTimer(const std::string& name);
    void Clear();
    // Steps every timer in list order by dt; an expired timer is removed
    // once its script has run. Timers the script removes are skipped and
    // timers it adds are reached in this walk. While the script runs, its
    // own timer is out of reach of RemoveTimer, FindTimer and Clear.
    void Update(float dt);

    std::list<Timer*> timers;  // owned, in creation order

private:
    friend class Singleton<TimerManager>;
    TimerManager() = default;

    // Unlinks and deletes; keeps the hold-back mark on a timer still listed.
    std::list<Timer*>::iterator Erase(std::list<Timer*>::iterator at);

    bool walking = false;
    Timer* stepping = nullptr;       // the timer the walk is stepping, if any
    int addedInWalk = 0;             // timers added since the walk began
    Timer* firstHeldBack = nullptr;  // the first one left to the next walk
};

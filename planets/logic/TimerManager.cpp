/*
 * Owns heap timers in a list and steps them in each Update. An expiry script may add, find or
 * remove timers in the middle of the walk. To keep the walk sound, the manager marks the timer it
 * is stepping, which hides it from removal, and past the per-walk cap it marks the first held-back
 * timer, where the walk stops.
 */
#include "planets/logic/TimerManager.h"

#include "planets/script/LuaVM.h"

bool Timer::Update(float dt) {
    elapsed += dt;
    // Elapsed is clamped so it never passes duration. A duration of 0 or less expires on the first
    // Update, even with a dt of 0.
    if (duration <= elapsed) {
        elapsed = duration;
        LuaVM::Instance()->RunScript("timeouts/on_timeout_" + name + ".lua");
        return true;
    }
    return false;
}

TimerManager::~TimerManager() { Clear(); }

void TimerManager::AddTimer(const std::string& name, float seconds) {
    Timer* timer = new Timer;
    timer->duration = seconds;
    timer->name = name;
    timers.push_back(timer);
    // Timers are counted only during a walk: the 1025th timer added in one walk becomes the stop
    // mark, and it and every later one wait for the next Update.
    if (walking && ++addedInWalk > kMaxNewTimersPerUpdate && !firstHeldBack) {
        firstHeldBack = timer;
    }
}

std::list<Timer*>::iterator TimerManager::Erase(std::list<Timer*>::iterator at) {
    if (*at == firstHeldBack) {
        auto next = std::next(at);
        // When the marked timer itself is removed, the mark moves to its successor. If there is
        // none, the mark becomes null and the walk simply runs to the list's end.
        firstHeldBack = next == timers.end() ? nullptr : *next;
    }
    delete *at;
    return timers.erase(at);
}

void TimerManager::RemoveTimer(const std::string& name) {
    for (auto at = timers.begin(); at != timers.end();) {
        if (*at != stepping && (*at)->name == name) {
            at = Erase(at);
        } else {
            ++at;
        }
    }
}

Timer* TimerManager::FindTimer(const std::string& name) {
    for (Timer* timer : timers) {
        if (timer != stepping && timer->name == name) {
            return timer;
        }
    }
    return nullptr;
}

void TimerManager::Clear() {
    for (auto at = timers.begin(); at != timers.end();) {
        if (*at != stepping) {
            at = Erase(at);
        } else {
            ++at;
        }
    }
}

void TimerManager::Update(float dt) {
    walking = true;
    addedInWalk = 0;
    firstHeldBack = nullptr;
    for (auto at = timers.begin(); at != timers.end() && *at != firstHeldBack;) {
        stepping = *at;
        const bool expired = stepping->Update(dt);
        stepping = nullptr;
        // Taken only now: the script may have added or removed timers.
        at = expired ? Erase(at) : std::next(at);
    }
    walking = false;
    addedInWalk = 0;
    firstHeldBack = nullptr;
}

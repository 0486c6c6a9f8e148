// The logic root, where native code hands the game's rules to the scripts:
// the two planets' logic volumes, the timers and the user events. Each
// frame it tests the volumes of the planet whose play state is current,
// then counts the timers down.
#pragma once

#include "engine/app/Singleton.h"
#include "planets/logic/LogicVolumeManager.h"

#include <string>

class TimerManager;
class UserEventRunner;

class LogicManager : public Singleton<LogicManager> {
public:
    // Clears and destroys the timers and the user-event runner, then the
    // boiler volumes, then the iuranus ones.
    ~LogicManager();
    LogicManager(const LogicManager&) = delete;
    LogicManager& operator=(const LogicManager&) = delete;

    // The volumes of "iuranus" while the current state is "iuranus_state",
    // those of "boiler" while it is "boiler_state", none in any other state;
    // then the timers, by dt, in every state that calls this.
    void Update(float dt);
    // userEvents->Run(name).
    void FireUserEvent(const std::string& name);

    LogicVolumeManager iuranusVolumes;
    LogicVolumeManager boilerVolumes;
    TimerManager* timers = nullptr;        // TimerManager::Instance()
    UserEventRunner* userEvents = nullptr;  // UserEventRunner::Instance()

private:
    friend class Singleton<LogicManager>;
    // Reads both planets' volume files (after the planets are loaded).
    LogicManager();
};

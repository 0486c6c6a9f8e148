/*
 * Builds the logic root: it loads both planets' volume sets and takes the timer and user-event
 * singletons, then clears and destroys them on teardown.
 */
#include "planets/logic/LogicManager.h"

#include "engine/state/IGameState.h"
#include "planets/logic/TimerManager.h"
#include "planets/logic/UserEventRunner.h"

LogicManager::LogicManager() {
    iuranusVolumes.Load("iuranus");
    boilerVolumes.Load("boiler");
    timers = TimerManager::Instance();
    userEvents = UserEventRunner::Instance();
}

LogicManager::~LogicManager() {
    if (timers) {
        // Timers are cleared before TimerManager::Destroy; Destroy runs even when timers is null.
        timers->Clear();
    }
    TimerManager::Destroy();
    timers = nullptr;
    UserEventRunner::Destroy();
    userEvents = nullptr;
    // The members go next: boilerVolumes, then iuranusVolumes.
}

void LogicManager::Update(float dt) {
    if (currentState) {
        const std::string& state = currentState->GetName();
        // The state name is compared on every call; a state with any other name skips the volumes
        // but still advances the timers.
        if (state == "iuranus_state") {
            iuranusVolumes.CheckVolumes();
        } else if (state == "boiler_state") {
            boilerVolumes.CheckVolumes();
        }
    }
    timers->Update(dt);
}

void LogicManager::FireUserEvent(const std::string& name) { userEvents->Run(name); }

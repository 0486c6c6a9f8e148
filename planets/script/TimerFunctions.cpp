/*
 * Lets scripts add and remove the timer manager's named timers; each native acts only on its exact
 * argument count with a string or number name.
 */
#include "planets/script/TimerFunctions.h"

#include "planets/logic/TimerManager.h"
#include "planets/script/NativeCall.h"

namespace {

int CreateTimer(lua_State* state) {
    std::string name;
    if (HasArgs(state, 2) && StringArg(state, 1, name)) {
        // A non-numeric seconds argument reads 0.
        TimerManager::Instance()->AddTimer(name, FloatArg(state, 2));
    }
    return 0;
}

int DeleteTimer(lua_State* state) {
    std::string name;
    if (HasArgs(state, 1) && StringArg(state, 1, name)) {
        TimerManager::Instance()->RemoveTimer(name);
    }
    return 0;
}

const Native kTimers[] = {
    {"create_timer", CreateTimer},
    {"delete_timer", DeleteTimer},
};

}  // namespace

void RegisterTimerFunctions(lua_State* state) { RegisterNatives(state, kTimers); }

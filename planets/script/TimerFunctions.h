// The scripts' named timers: create_timer(name, seconds) adds one (a timer
// of that name already running stays), delete_timer(name) removes every
// timer of that name.
#pragma once

struct lua_State;

void RegisterTimerFunctions(lua_State* state);

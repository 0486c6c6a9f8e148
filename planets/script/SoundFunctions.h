// The scripts' music and sound effects: play_ambient(name),
// play_sample(name) (only while samples are enabled), stop_ambient() and
// enable_samples(on).
#pragma once

struct lua_State;

void RegisterSoundFunctions(lua_State* state);

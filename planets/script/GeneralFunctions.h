// The scripts' enable switches and their debug print: print_debug(text),
// enable_collisions(on), enable_ia(on), enable_animation(on),
// enable_logic(on).
#pragma once

struct lua_State;

void RegisterGeneralFunctions(lua_State* state);

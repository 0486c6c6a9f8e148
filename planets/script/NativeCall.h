// The one calling rule of the game's native functions, as helpers every
// native uses: a native acts only when given exactly its number of
// arguments, reads numbers with Lua's number conversion, strings from
// string or number values only, booleans by Lua's truth, and returns no
// results.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>

// Exactly n arguments on the native's stack.
inline bool HasArgs(lua_State* state, int n) { return lua_gettop(state) == n; }

// A number, a string holding a number converted, anything else 0.
inline double NumberArg(lua_State* state, int index) { return lua_tonumber(state, index); }
inline float FloatArg(lua_State* state, int index) { return static_cast<float>(lua_tonumber(state, index)); }

// The number truncated toward zero; beyond int's range it clamps, and a
// NaN reads 0.
int IntegerArg(lua_State* state, int index);

// Nil and false are false, every other value true.
inline bool BoolArg(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }

// The body of a flag native: given exactly one argument, the flag takes its
// truth.
inline int SetFlagNative(lua_State* state, bool& flag) {
    if (HasArgs(state, 1)) {
        flag = BoolArg(state, 1);
    }
    return 0;
}

// The text of a string or number argument (a number becomes its text);
// false, with `text` untouched, for any other type.
bool StringArg(lua_State* state, int index, std::string& text);

struct Native {
    const char* name;
    lua_CFunction function;
};

// Stores each function as a global of its name, in the given order.
void RegisterNatives(lua_State* state, const Native* natives, std::size_t count);
template <std::size_t N>
void RegisterNatives(lua_State* state, const Native (&natives)[N]) {
    RegisterNatives(state, natives, N);
}

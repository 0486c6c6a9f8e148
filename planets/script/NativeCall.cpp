/*
 * Holds the out-of-line argument readers of the natives' calling rule and the loop that installs a
 * table of natives as globals.
 */
#include "planets/script/NativeCall.h"

#include <climits>
#include <cmath>

int IntegerArg(lua_State* state, int index) {
    // NaN survives trunc, so it is caught before the int casts; 2.9 reads 2, -2.9 reads -2, 1e12
    // reads INT_MAX.
    const double number = std::trunc(lua_tonumber(state, index));
    if (std::isnan(number)) {
        return 0;
    }
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(number);
}

bool StringArg(lua_State* state, int index, std::string& text) {
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        return false;
    }
    size_t length = 0;
    // A number argument is converted to a string in its stack slot; copying by length keeps
    // embedded zero bytes.
    const char* chars = lua_tolstring(state, index, &length);
    text.assign(chars, length);
    return true;
}

void RegisterNatives(lua_State* state, const Native* natives, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        lua_pushcclosure(state, natives[i].function, 0);
        lua_setfield(state, LUA_GLOBALSINDEX, natives[i].name);
    }
}

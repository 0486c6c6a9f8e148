/*
 * Registers the general natives. Four of them hand a shared enable flag to SetFlagNative, which
 * sets it from the script's argument and supplies the native's return value. The debug print reads
 * its text and produces no output.
 */
#include "planets/script/GeneralFunctions.h"

#include "planets/script/NativeCall.h"
#include "world/objects/GameFlags.h"

namespace {

// The text is read and dropped: nothing is printed.
int PrintDebug(lua_State* state) {
    std::string text;
    if (HasArgs(state, 1)) {
        // The argument count is checked and the string is read, but the result is never used.
        StringArg(state, 1, text);
    }
    return 0;
}

int EnableCollisions(lua_State* state) { return SetFlagNative(state, collisionsEnabled); }
int EnableIa(lua_State* state) { return SetFlagNative(state, iaEnabled); }
int EnableAnimation(lua_State* state) { return SetFlagNative(state, animationEnabled); }
int EnableLogic(lua_State* state) { return SetFlagNative(state, logicEnabled); }

const Native kGeneral[] = {
    {"print_debug", PrintDebug},
    {"enable_collisions", EnableCollisions},
    {"enable_ia", EnableIa},
    {"enable_animation", EnableAnimation},
    {"enable_logic", EnableLogic},
};

}  // namespace

void RegisterGeneralFunctions(lua_State* state) { RegisterNatives(state, kGeneral); }

#include "planets/script/LuaVM.h"

#include "engine/camera/CameraControllers.h"
#include "engine/data/DataLocatorManager.h"
#include "planets/script/BoilerFunctions.h"
#include "planets/script/CameraFunctions.h"
#include "planets/script/GeneralFunctions.h"
#include "planets/script/IuranusFunctions.h"
#include "planets/script/SoundFunctions.h"
#include "planets/script/TimerFunctions.h"
#include "world/objects/GameFlags.h"

#include <lua.hpp>

LuaVM::LuaVM() : scriptFolder(DataLocatorManager::Instance()->GetPath("script")) {
    // The camera controllers shake while the scripts' vibration flag is set.
    SetCameraVibrationFlag(&cameraVibrationFlag);
    Init();
}

LuaVM::~LuaVM() {
    if (state) {
        lua_close(state);
    }
}

void LuaVM::Init() {
    // A second Init starts a fresh state; the old one goes with its globals.
    if (state) {
        lua_close(state);
    }
    // No standard library: scripts see the language and the natives only.
    state = luaL_newstate();
    if (!state) {
        return;
    }
    RegisterGeneralFunctions(state);
    RegisterSoundFunctions(state);
    RegisterIuranusFunctions(state);
    RegisterBoilerFunctions(state);
    RegisterTimerFunctions(state);
    RegisterCameraFunctions(state);
}

int LuaVM::RunScript(const std::string& fileName) {
    if (!state) {
        return LUA_ERRMEM;
    }
    // Natives may run scripts while a script runs: each run puts the stack
    // back where it found it, whatever happened.
    const int top = lua_gettop(state);
    const std::string path = scriptFolder + fileName;
    int status = luaL_loadfile(state, path.c_str());
    if (status == 0) {
        status = lua_pcall(state, 0, LUA_MULTRET, 0);
    }
    lua_settop(state, top);
    return status;
}

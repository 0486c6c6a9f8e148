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

int LuaVM::LoadScript(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file(path);
    const bool regular = std::filesystem::is_regular_file(file, error);
    const auto written = regular ? std::filesystem::last_write_time(file, error) : std::filesystem::file_time_type{};
    const std::uintmax_t size = regular && !error ? std::filesystem::file_size(file, error) : 0;
    if (!regular || error) {
        // Missing or not a plain file: the loader gives its own status.
        return luaL_loadfile(state, path.c_str());
    }
    auto found = compiled.find(path);
    if (found != compiled.end() && found->second.written == written && found->second.size == size) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, found->second.reference);
        return 0;
    }
    const int status = luaL_loadfile(state, path.c_str());
    if (found != compiled.end()) {
        luaL_unref(state, LUA_REGISTRYINDEX, found->second.reference);
        compiled.erase(found);
    }
    if (status == 0) {
        lua_pushvalue(state, -1);
        compiled[path] = CompiledScript{written, size, luaL_ref(state, LUA_REGISTRYINDEX)};
    }
    return status;
}

void LuaVM::Init() {
    // A second Init starts a fresh state; the old one goes with its globals
    // and its compiled scripts.
    compiled.clear();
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
    CompileFolder();
}

void LuaVM::CompileFolder() {
    // Every script of the folder, under the name RunScript will ask for; one
    // that fails to compile is left to report its status when it runs.
    std::error_code error;
    const std::filesystem::path folder(scriptFolder);
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code kind;
        if (!entry->is_regular_file(kind) || entry->path().extension() != ".lua") {
            continue;
        }
        const std::string name = entry->path().lexically_relative(folder).generic_string();
        LoadScript(scriptFolder + name);
        lua_pop(state, 1);  // the chunk, or the loader's message
    }
}

int LuaVM::RunScript(const std::string& fileName) {
    if (!state) {
        return LUA_ERRMEM;
    }
    // Natives may run scripts while a script runs: each run puts the stack
    // back where it found it, whatever happened.
    const int top = lua_gettop(state);
    const std::string path = scriptFolder + fileName;
    int status = LoadScript(path);
    if (status == 0) {
        status = lua_pcall(state, 0, LUA_MULTRET, 0);
    }
    lua_settop(state, top);
    return status;
}

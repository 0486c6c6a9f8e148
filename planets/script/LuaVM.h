// The one Lua 5.1 state of the program: the game's rules live in script
// files of the "script" data folder, one per named event. No standard
// library is opened: scripts see the language and the game's native
// functions only. Globals that scripts set live for the whole run.
#pragma once

#include "engine/app/Singleton.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

struct lua_State;

class LuaVM : public Singleton<LuaVM> {
public:
    virtual ~LuaVM();

    // Creates the state, registers the native functions and compiles every
    // script of the folder, so that not even an event's first run opens a file.
    void Init();
    // Runs scriptFolder + fileName (plain concatenation); 0 on success, else
    // the Lua status of the load or of the run (LUA_ERRMEM when the state
    // could not be made). The stack is left as found. A file is compiled
    // once and run again from memory until it changes on disk, so events in
    // play open no file; a missing file is looked for again each time.
    int RunScript(const std::string& fileName);

    std::string scriptFolder;
    lua_State* state = nullptr;

private:
    friend class Singleton<LuaVM>;
    struct CompiledScript {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        int reference = 0;  // the chunk in the state's registry
    };
    // Pushes the compiled chunk of `path`, compiling it when it is new or
    // has changed; the load status.
    int LoadScript(const std::string& path);
    // Compiles every ".lua" file below the script folder.
    void CompileFolder();

    std::unordered_map<std::string, CompiledScript> compiled;

    // Reads the "script" folder and calls Init.
    LuaVM();
};

// Scripts of a test's own: a "script" folder in the test's data, the Lua
// machine over it, and reads of the Lua globals the scripts leave.
#pragma once

#include "engine/data/DataLocatorManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/script/LuaVM.h"
#include "support/TestData.h"

#include <lua.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class Scripts {
public:
    explicit Scripts(TestData& data) : data(data), folder(data.OwnFolder("script")) {}
    ~Scripts() {
        LuaVM::Destroy();
        TimerManager::Destroy();
    }
    Scripts(const Scripts&) = delete;
    Scripts& operator=(const Scripts&) = delete;

    // The machine as the game makes it; writes the data location unless a
    // manager has already read it.
    LuaVM* Start() {
        if (!DataLocatorManager::Existing()) {
            data.WriteLocation();
        }
        return LuaVM::Instance();
    }
    void Write(const std::string& name, const std::string& code) {
        const std::filesystem::path path = folder + name;
        std::filesystem::create_directories(path.parent_path());
        data.Write("script", name, code);
    }
    // Writes the code as a script of its own and runs it.
    int Run(const std::string& code) {
        Write("test.lua", code);
        return Start()->RunScript("test.lua");
    }
    lua_State* State() { return Start()->state; }
    int Top() { return lua_gettop(State()); }

    bool IsNil(const char* name) {
        lua_getglobal(State(), name);
        const bool nil = lua_isnil(State(), -1);
        lua_pop(State(), 1);
        return nil;
    }
    double Number(const char* name) {
        lua_getglobal(State(), name);
        const double value = lua_tonumber(State(), -1);
        lua_pop(State(), 1);
        return value;
    }
    std::string Text(const char* name) {
        lua_getglobal(State(), name);
        size_t length = 0;
        const char* text = lua_tolstring(State(), -1, &length);
        std::string value = text ? std::string(text, length) : std::string("<not a string>");
        lua_pop(State(), 1);
        return value;
    }

private:
    TestData& data;
    std::string folder;
};

// The timers now running, as (name, duration) in creation order.
inline std::vector<std::pair<std::string, float>> RunningTimers() {
    std::vector<std::pair<std::string, float>> running;
    if (TimerManager* timers = TimerManager::Existing()) {
        for (const Timer* timer : timers->timers) {
            running.emplace_back(timer->name, timer->duration);
        }
    }
    return running;
}

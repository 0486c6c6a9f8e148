// Helpers of the logic tests: a data folder with the test's own scripts and
// xml files, and test natives through which the scripts leave notes and
// drive the timers.
#pragma once

#include "engine/data/DataLocatorManager.h"
#include "engine/state/IGameState.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/logic/UserEventRunner.h"
#include "planets/script/LuaVM.h"
#include "support/TestData.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace logictest {

// What the scripts noted, in order.
inline std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

inline std::string Arg(lua_State* state, int index) {
    const char* text = lua_tostring(state, index);
    return text ? text : "";
}

// note(text)
inline int Note(lua_State* state) {
    Notes().push_back(Arg(state, 1));
    return 0;
}
// test_add_timer(name, seconds)
inline int AddTimer(lua_State* state) {
    TimerManager::Instance()->AddTimer(Arg(state, 1), static_cast<float>(lua_tonumber(state, 2)));
    return 0;
}
// test_remove_timer(name)
inline int RemoveTimer(lua_State* state) {
    TimerManager::Instance()->RemoveTimer(Arg(state, 1));
    return 0;
}
// test_clear_timers()
inline int ClearTimers(lua_State*) {
    TimerManager::Instance()->Clear();
    return 0;
}
// test_note_timer(name): notes "<name> found" or "<name> none".
inline int NoteTimer(lua_State* state) {
    const std::string name = Arg(state, 1);
    Notes().push_back(name + (TimerManager::Instance()->FindTimer(name) ? " found" : " none"));
    return 0;
}
// test_fire(name): a user event raised from inside a script.
inline int Fire(lua_State* state) {
    UserEventRunner::Instance()->Run(Arg(state, 1));
    return 0;
}

// A script that only notes the text.
inline std::string Noting(const std::string& text) { return "note(\"" + text + "\")\n"; }

class LogicFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Notes().clear();
        scriptFolder = data.OwnFolder("script");
        xmlFolder = data.OwnFolder("xml");
        data.WriteLocation();
    }
    void TearDown() override {
        LogicManager::Destroy();
        TimerManager::Destroy();
        UserEventRunner::Destroy();
        LuaVM::Destroy();
        Player::Destroy();
        PlanetManager::Destroy();
        CollisionShapeCache::Destroy();
        DataLocatorManager::Destroy();
        currentState = nullptr;
        Notes().clear();
    }

    // The Lua machine with the test natives.
    void StartLua() {
        lua_State* state = LuaVM::Instance()->state;
        ASSERT_NE(state, nullptr);
        lua_register(state, "note", Note);
        lua_register(state, "test_add_timer", AddTimer);
        lua_register(state, "test_remove_timer", RemoveTimer);
        lua_register(state, "test_clear_timers", ClearTimers);
        lua_register(state, "test_note_timer", NoteTimer);
        lua_register(state, "test_fire", Fire);
    }
    // A file below a folder of the test's own, subfolders made as needed.
    static void WriteFile(const std::string& folder, const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(folder) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Script(const std::string& relative, const std::string& text) { WriteFile(scriptFolder, relative, text); }
    void Xml(const std::string& relative, const std::string& text) { WriteFile(xmlFolder, relative, text); }
    void TimeoutScript(const std::string& timer, const std::string& text) {
        Script("timeouts/on_timeout_" + timer + ".lua", text);
    }

    TestData data;
    std::string scriptFolder;
    std::string xmlFolder;
};

}  // namespace logictest

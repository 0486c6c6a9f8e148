// Running script files: the outcomes of a run, the stack left as found,
// the bare language without libraries, globals that outlive a script, and
// scripts run from inside natives while a script runs.
#include "ScriptKit.h"

#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

namespace {

class LuaMachine : public ::testing::Test {
protected:
    // Restoring both switches keeps later tests, which expect them on, independent of the order
    // the tests run in.
    void TearDown() override {
        DataLocatorManager::Destroy();
        // The scripts here switch these off.
        logicEnabled = true;
        iaEnabled = true;
    }

    TestData data;
    Scripts scripts{data};
};

TEST_F(LuaMachine, TheStateIsMadeAtOnceOverTheScriptFolder) {
    // scriptFolder is the locator's script path and ends in '/', because RunScript appends names
    // to it as they are.
    LuaVM* vm = scripts.Start();
    ASSERT_NE(vm->state, nullptr);
    EXPECT_EQ(vm->scriptFolder, DataLocatorManager::Instance()->GetPath("script"));
    EXPECT_EQ(vm->scriptFolder.back(), '/');
    EXPECT_EQ(LuaVM::Instance(), vm);
    EXPECT_EQ(scripts.Top(), 0);
}

TEST_F(LuaMachine, ASecondInitClosesTheOldStateAndStartsAFreshOne) {
    LuaVM* vm = scripts.Start();
    ASSERT_EQ(scripts.Run("kept = 1"), 0);
    // A value whose collector runs only when its state is closed.
    static int collected = 0;
    // collected is static because only a lambda without captures converts to a lua_CFunction; it
    // is reset in case the test runs again.
    collected = 0;
    // A userdata whose metatable has a counting __gc, reachable only through the global held, so
    // the count rises only when the state that holds it is closed.
    lua_newuserdata(vm->state, 1);
    lua_newtable(vm->state);
    lua_pushcfunction(vm->state, [](lua_State*) {
        ++collected;
        return 0;
    });
    lua_setfield(vm->state, -2, "__gc");
    lua_setmetatable(vm->state, -2);
    lua_setglobal(vm->state, "held");
    // Init closes the old state, which gives the count of 1, makes a new one without kept, and
    // registers the natives again.
    vm->Init();
    EXPECT_EQ(collected, 1) << "the old state was closed";
    ASSERT_NE(vm->state, nullptr);
    EXPECT_TRUE(scripts.IsNil("kept"));
    EXPECT_EQ(scripts.Run("enable_ia(false)"), 0) << "the natives are registered again";
    EXPECT_FALSE(iaEnabled);
}

TEST_F(LuaMachine, EachOutcomeHasItsStatusAndLeavesTheStackAsFound) {
    struct Case {
        const char* what;
        const char* code;  // null: no such file
        int status;
    } cases[] = {
        {"a clean run", "x = 1", 0},
        {"a chunk returning values", "return 1, 2, 3, 4, 5", 0},
        {"a missing file", nullptr, LUA_ERRFILE},
        {"a syntax error", "x = = 1", LUA_ERRSYNTAX},
        {"a run-time error", "undefined_function()", LUA_ERRRUN},
        {"bad arithmetic", "x = {} + 1", LUA_ERRRUN},
        {"an error that is not a string", "local t = {} t()", LUA_ERRRUN},
    };
    LuaVM* vm = scripts.Start();
    lua_State* L = vm->state;
    // Two values are pushed before the runs, and every outcome must leave exactly these two in
    // place, top 2, with the number and string where they were.
    lua_pushstring(L, "below");
    lua_pushnumber(L, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status;
        // A null code runs a name that was never written, which gives LUA_ERRFILE.
        if (c.code) {
            status = scripts.Run(c.code);
        } else {
            status = vm->RunScript("no_such_script.lua");
        }
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(lua_gettop(L), 2);
        EXPECT_EQ(lua_tonumber(L, 2), 17);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
    }
}

TEST_F(LuaMachine, TheNameIsAppendedToTheFolderAsItIs) {
    scripts.Write("user_events/on_start.lua", "started = 1");
    LuaVM* vm = scripts.Start();
    EXPECT_EQ(vm->RunScript("user_events/on_start.lua"), 0);
    EXPECT_EQ(scripts.Number("started"), 1);
    // A leading slash gives a doubled separator after the folder, which the file system reads as
    // the same file.
    EXPECT_EQ(vm->RunScript("/user_events/on_start.lua"), 0) << "a doubled separator still names the file";
    EXPECT_EQ(vm->RunScript("user_eventson_start.lua"), LUA_ERRFILE) << "no separator is added";
}

TEST_F(LuaMachine, AnErrorStopsTheScriptButKeepsWhatRanBefore) {
    // enable_logic(false) and reached = 1 run before the error and keep their effect; reached = 2
    // after it never runs.
    EXPECT_EQ(scripts.Run("enable_logic(false) reached = 1 undefined_function() reached = 2"), LUA_ERRRUN);
    EXPECT_FALSE(logicEnabled) << "a native called before the error keeps its effect";
    EXPECT_EQ(scripts.Number("reached"), 1) << "the rest of the script did not run";
}

TEST_F(LuaMachine, ASyntaxErrorRunsNothingOfTheScript) {
    // A syntax error fails the whole chunk before any of it runs, so even the native that comes
    // before the bad token has no effect.
    EXPECT_EQ(scripts.Run("enable_ia(false) reached = 1 then"), LUA_ERRSYNTAX);
    EXPECT_TRUE(iaEnabled);
    EXPECT_TRUE(scripts.IsNil("reached"));
}

TEST_F(LuaMachine, NoStandardLibraryIsOpen) {
    for (const char* name : {"print", "string", "math", "table", "io", "os", "debug", "coroutine", "package",
                             "require", "dofile", "loadfile", "loadstring", "load", "pairs", "ipairs", "next",
                             "type", "tostring", "tonumber", "pcall", "error", "select", "unpack", "rawget",
                             "setmetatable", "getmetatable", "collectgarbage", "_G", "_VERSION"}) {
        EXPECT_TRUE(scripts.IsNil(name)) << name;
    }
    EXPECT_EQ(scripts.Run("print('hello')"), LUA_ERRRUN);
    EXPECT_EQ(scripts.Run("x = string.format('%d', 1)"), LUA_ERRRUN);
    // The language itself works.
    EXPECT_EQ(scripts.Run("local t = {1, 2, 3} s = '' for i = 1, #t do s = s .. t[i] end n = 7 % 4 + 2 ^ 3"), 0);
    EXPECT_EQ(scripts.Text("s"), "123");
    EXPECT_EQ(scripts.Number("n"), 11);
}

TEST_F(LuaMachine, EveryGlobalIsANativeAndTheGroupsAreThere) {
    lua_State* L = scripts.State();
    std::set<std::string> names;
    // A nil key starts lua_next over the globals table, and each step pushes a key and a value.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        EXPECT_EQ(lua_type(L, -2), LUA_TSTRING);
        const std::string name = lua_tostring(L, -2);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name;
        names.insert(name);
        // Only the value is popped; the key stays on the stack for the next lua_next.
        lua_pop(L, 1);
    }
    for (const char* name :
         {"print_debug", "enable_collisions", "enable_ia", "enable_animation", "enable_logic", "play_ambient",
          "play_sample", "stop_ambient", "enable_samples", "create_timer", "delete_timer", "load_menu_camera",
          "reset_continues", "place_player_initial_position", "place_camera_initial_position",
          "enable_camera_vibration", "disable_camera_vibration", "reset_iuranus_logic",
          "reset_iuranus_collision_manager", "reset_iuranus_enemy_manager", "reset_boiler_logic",
          "reset_boiler_collision_manager", "reset_boiler_enemy_manager", "set_camera_params", "save_camera",
          "restore_camera", "load_camera_dummy"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST_F(LuaMachine, GlobalsOutliveTheScriptThatSetThem) {
    // bump is defined by first.lua and called by second.lua after a failing script in between, so
    // functions and values outlive the scripts that made them: 41 plus one is 42.
    scripts.Write("first.lua", "score = 41 function bump() score = score + 1 end");
    scripts.Write("second.lua", "bump()");
    LuaVM* vm = scripts.Start();
    ASSERT_EQ(vm->RunScript("first.lua"), 0);
    EXPECT_EQ(scripts.Run("undefined_function()"), LUA_ERRRUN) << "a failing script in between";
    ASSERT_EQ(vm->RunScript("second.lua"), 0);
    EXPECT_EQ(scripts.Number("score"), 42);
}

TEST_F(LuaMachine, AScriptRunsAgainAsItIsOnDiskNowEvenWhenRunFromMemory) {
    // runs is nil before the first run, so the first run gives 1 and the second gives 2.
    scripts.Write("count.lua", "runs = (runs or 0) + 1");
    LuaVM* vm = scripts.Start();
    const std::filesystem::path file = vm->scriptFolder + "count.lua";
    ASSERT_EQ(vm->RunScript("count.lua"), 0);
    ASSERT_EQ(vm->RunScript("count.lua"), 0);
    EXPECT_EQ(scripts.Number("runs"), 2) << "each run runs the chunk afresh";

    // Rewritten with the same length: the newer time tells it apart.
    const auto before = std::filesystem::last_write_time(file);
    // The new text has the same length as the old one, and the time is set one second later, so
    // only the time tells the two versions apart; 2 plus 5 gives 7.
    scripts.Write("count.lua", "runs = (runs or 0) + 5");
    std::filesystem::last_write_time(file, before + std::chrono::seconds(1));
    ASSERT_EQ(vm->RunScript("count.lua"), 0);
    EXPECT_EQ(scripts.Number("runs"), 7);

    // Gone: the run fails as a file that was never there; back: it runs.
    std::filesystem::remove(file);
    // After removal the run gives LUA_ERRFILE and leaves the stack empty, as for a file that was
    // never there.
    EXPECT_EQ(vm->RunScript("count.lua"), LUA_ERRFILE);
    EXPECT_EQ(scripts.Top(), 0);
    scripts.Write("count.lua", "runs = 0");
    ASSERT_EQ(vm->RunScript("count.lua"), 0);
    EXPECT_EQ(scripts.Number("runs"), 0);

    // A fresh state compiles the unchanged file again: nothing refers into
    // the closed one.
    vm->Init();
    EXPECT_EQ(scripts.Number("runs"), 0) << "the old globals are gone";
    // set.lua makes runs 3 and count.lua, now runs = 0, sets it back to 0; an older compiled
    // version would have given 4 or 8.
    scripts.Write("set.lua", "runs = 3");
    ASSERT_EQ(vm->RunScript("set.lua"), 0);
    ASSERT_EQ(vm->RunScript("count.lua"), 0);
    EXPECT_EQ(scripts.Number("runs"), 0);
}

TEST_F(LuaMachine, TheFolderIsCompiledWhenTheStateIsMade) {
    // Two scripts in folders of their own and one that does not compile,
    // all there before the state is made.
    scripts.Write("user_events/on_a.lua", "a = 1");
    scripts.Write("timeouts/on_timeout_b.lua", "b = 1");
    scripts.Write("user_events/broken.lua", "b = = 2");
    LuaVM* vm = scripts.Start();
    // Rewritten behind the machine's back with the same length and time: a
    // run that still gives the first values ran what Init compiled.
    const auto rewrite = [&](const std::string& name, const std::string& code) {
        const std::filesystem::path file = vm->scriptFolder + name;
        const auto written = std::filesystem::last_write_time(file);
        scripts.Write(name, code);
        std::filesystem::last_write_time(file, written);
    };
    rewrite("user_events/on_a.lua", "a = 2");
    rewrite("timeouts/on_timeout_b.lua", "b = 2");
    ASSERT_EQ(vm->RunScript("user_events/on_a.lua"), 0);
    ASSERT_EQ(vm->RunScript("timeouts/on_timeout_b.lua"), 0);
    // a and b are still 1, the values compiled when the state was made.
    EXPECT_EQ(scripts.Number("a"), 1);
    EXPECT_EQ(scripts.Number("b"), 1);
    // The broken file still reports its syntax error when it is run.
    EXPECT_EQ(vm->RunScript("user_events/broken.lua"), LUA_ERRSYNTAX);
    EXPECT_EQ(scripts.Top(), 0);

    // A second Init compiles the folder as it is now.
    vm->Init();
    rewrite("user_events/on_a.lua", "a = 3");
    ASSERT_EQ(vm->RunScript("user_events/on_a.lua"), 0);
    EXPECT_EQ(scripts.Number("a"), 2);
}

TEST_F(LuaMachine, AMissingScriptRaisedEveryFrameForAnHourUsesNothingMore) {
    LuaVM* vm = scripts.Start();
    lua_State* L = vm->state;
    // The first miss runs before the measurement, so anything a first miss keeps is already in the
    // baseline.
    vm->RunScript("user_events/missing.lua");
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int kilobytes = lua_gc(L, LUA_GCCOUNT, 0);
    const int bytes = lua_gc(L, LUA_GCCOUNTB, 0);
    // 60 * 60 * 60 is 216000 runs, one per frame at 60 frames a second for an hour.
    for (int frame = 0; frame < 60 * 60 * 60; ++frame) {
        vm->RunScript("user_events/missing.lua");
    }
    EXPECT_EQ(lua_gettop(L), 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // The kilobytes and the remaining bytes are both compared, so growth of less than a kilobyte
    // is still caught.
    EXPECT_EQ(lua_gc(L, LUA_GCCOUNT, 0), kilobytes);
    EXPECT_EQ(lua_gc(L, LUA_GCCOUNTB, 0), bytes);
}

// A native of the tests only: runs the named script and notes its status
// and the stack height around the run.
struct NestedRun {
    // The fields start at -1 so that a native that never ran can be told apart from one that did.
    int status = -1;
    int topBefore = -1;
    int topAfter = -1;
    int failures = 0;
};
NestedRun lastNested;

// Only a single string argument runs anything; any other call returns at once with no results and
// records nothing.
int RunScriptNative(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) {
        return 0;
    }
    lastNested.topBefore = lua_gettop(L);
    lastNested.status = LuaVM::Instance()->RunScript(lua_tostring(L, 1));
    lastNested.topAfter = lua_gettop(L);
    // failures adds up the nonzero statuses of every nested run in a test, not only the last.
    lastNested.failures += lastNested.status != 0;
    return 0;
}

class NestedScripts : public LuaMachine {
protected:
    void SetUp() override {
        // lastNested is a global shared by all tests, so it is reset here, and run_script is
        // registered on the state the Scripts helper uses.
        lastNested = NestedRun();
        lua_register(scripts.State(), "run_script", RunScriptNative);
    }
};

TEST_F(NestedScripts, ARunFromANativeFinishesBeforeTheNativeReturns) {
    // The inner script returns three values; "abc" shows that it ran between the outer script's
    // two steps.
    scripts.Write("inner.lua", "order = order .. 'b' return 1, 2, 3");
    EXPECT_EQ(scripts.Run("order = 'a' run_script('inner.lua') order = order .. 'c'"), 0);
    EXPECT_EQ(scripts.Text("order"), "abc");
    EXPECT_EQ(lastNested.status, 0);
    EXPECT_EQ(lastNested.topAfter, lastNested.topBefore) << "the inner results are dropped";
    EXPECT_EQ(scripts.Top(), 0);
}

TEST_F(NestedScripts, AFailingInnerScriptLeavesTheOuterOneRunning) {
    struct Case {
        const char* what;
        const char* inner;  // null: no such file
        int status;
    } cases[] = {
        {"missing", nullptr, LUA_ERRFILE},
        {"syntax error", "order = = 1", LUA_ERRSYNTAX},
        {"run-time error", "order = order .. 'b' undefined_function() order = 'lost'", LUA_ERRRUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // inner.lua is removed in every round, so the missing case has no file left over from an
        // earlier round.
        std::filesystem::remove(data.Root() / "own" / "script" / "inner.lua");
        if (c.inner) {
            scripts.Write("inner.lua", c.inner);
        }
        EXPECT_EQ(scripts.Run("order = 'a' run_script('inner.lua') order = order .. 'c'"), 0);
        EXPECT_EQ(lastNested.status, c.status);
        EXPECT_EQ(lastNested.topAfter, lastNested.topBefore);
        // A run-time error keeps the 'b' added before the error, while a missing file or a syntax
        // error adds nothing; the outer script adds 'c' in every case.
        const std::string expected = c.status == LUA_ERRRUN ? "abc" : "ac";
        EXPECT_EQ(scripts.Text("order"), expected);
        EXPECT_EQ(scripts.Top(), 0);
    }
}

TEST_F(NestedScripts, AScriptMayRaiseItselfDeeply) {
    // The script raises itself until depth reaches 100, one nested run inside each run.
    scripts.Write("self.lua", "depth = depth + 1 if depth < 100 then run_script('self.lua') end");
    EXPECT_EQ(scripts.Run("depth = 0 run_script('self.lua')"), 0);
    EXPECT_EQ(scripts.Number("depth"), 100);
    EXPECT_EQ(scripts.Top(), 0);
}

TEST_F(NestedScripts, EndlessSelfRaisingEndsInAnErrorNotACrash) {
    // With no stop, the script keeps raising itself until a nested run is refused; the outer
    // script still goes on to after = 1.
    scripts.Write("self.lua", "depth = depth + 1 run_script('self.lua')");
    EXPECT_EQ(scripts.Run("depth = 0 run_script('self.lua') after = 1"), 0);
    // A depth above 10 shows that many nested runs went through before the refusal.
    EXPECT_GT(scripts.Number("depth"), 10);
    EXPECT_EQ(lastNested.failures, 1) << "only the innermost run was refused";
    EXPECT_EQ(scripts.Number("after"), 1);
    EXPECT_EQ(scripts.Top(), 0);
    EXPECT_EQ(scripts.Run("x = 2"), 0) << "the machine still runs scripts";
}

}  // namespace

// The calling rule every native follows: the argument count, numbers by
// Lua's conversion, integers truncated toward zero, strings from strings
// and numbers only, booleans by Lua's truth.
#include "ScriptKit.h"

#include "planets/script/NativeCall.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {

// A bare state with one value pushed by each case.
class Arguments : public ::testing::Test {
protected:
    void SetUp() override { L = luaL_newstate(); }
    // Each test gets a fresh state from luaL_newstate with no libraries opened, so the stack
    // starts empty and CountIsExact can begin its count at zero.
    void TearDown() override { lua_close(L); }
    lua_State* L = nullptr;
};

using Push = std::function<void(lua_State*)>;

// Number and Text return pushers that capture their value, so one case table can hold them beside
// the plain pushers such as Nil and True, which convert to Push as function pointers.
Push Number(double n) {
    return [n](lua_State* L) { lua_pushnumber(L, n); };
}
// The lambda captures the pointer, not the characters; every caller passes a string literal, which
// outlives it.
Push Text(const char* s) {
    return [s](lua_State* L) { lua_pushstring(L, s); };
}
void Nil(lua_State* L) { lua_pushnil(L); }
void True(lua_State* L) { lua_pushboolean(L, 1); }
void False(lua_State* L) { lua_pushboolean(L, 0); }
void Table(lua_State* L) { lua_newtable(L); }
// The pushed C function does nothing and serves only as a value of function type.
void Function(lua_State* L) {
    lua_pushcfunction(L, [](lua_State*) { return 0; });
}

TEST_F(Arguments, IntegersTruncateTowardZero) {
    struct Case {
        const char* what;
        Push push;
        int expected;
    } cases[] = {
        {"2.9", Number(2.9), 2},
        {"-1.5", Number(-1.5), -1},
        {"-0.5", Number(-0.5), 0},
        {"7", Number(7), 7},
        {"numeric text", Text("3.7"), 3},
        {"hex text", Text("0x10"), 16},
        {"other text", Text("three"), 0},
        {"nil", Nil, 0},
        {"true", True, 0},
        {"a table", Table, 0},
        // Beyond int the value clamps rather than wrap or trap.
        {"huge", Number(1e20), INT_MAX},
        {"huge negative", Number(-1e20), INT_MIN},
        {"infinity", Number(HUGE_VAL), INT_MAX},
        {"not a number", Number(NAN), 0},
        {"the text nan", Text("nan"), 0},
    };
    // Each case pushes one value, reads it at index -1 and pops it, so the stack is empty again
    // before the next case. For example, -1.5 gives -1 rather than -2 because the fraction is
    // dropped toward zero, and the text "0x10" reads as 16 by Lua's hex conversion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.push(L);
        EXPECT_EQ(IntegerArg(L, -1), c.expected);
        lua_pop(L, 1);
    }
}

TEST_F(Arguments, NumbersAndFloats) {
    // The four values are read by absolute index 1 to 4 in push order; "soon" and true are not
    // numbers, so both read as zero.
    lua_pushstring(L, "2.5");
    lua_pushstring(L, "soon");
    lua_pushboolean(L, 1);
    lua_pushnumber(L, -0.25);
    EXPECT_EQ(NumberArg(L, 1), 2.5);
    EXPECT_EQ(NumberArg(L, 2), 0);
    EXPECT_EQ(FloatArg(L, 3), 0.0f);
    EXPECT_EQ(FloatArg(L, 4), -0.25f);
}

TEST_F(Arguments, StringsComeFromStringsAndNumbersOnly) {
    struct Case {
        const char* what;
        Push push;
        bool taken;
        std::string expected;
    } cases[] = {
        {"a string", Text("hit"), true, "hit"},
        {"the empty string", Text(""), true, ""},
        {"7", Number(7), true, "7"},
        {"2.5", Number(2.5), true, "2.5"},
        {"-3", Number(-3), true, "-3"},
        {"nil", Nil, false, "untouched"},
        {"false", False, false, "untouched"},
        {"true", True, false, "untouched"},
        {"a table", Table, false, "untouched"},
        {"a function", Function, false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.push(L);
        // The output starts as "untouched", so a refused value shows both the false return and an
        // output that StringArg left unchanged.
        std::string text = "untouched";
        EXPECT_EQ(StringArg(L, -1, text), c.taken);
        EXPECT_EQ(text, c.expected);
        lua_pop(L, 1);
    }
    // With an explicit length of 3 the zero byte stays in the string, which checks that StringArg
    // copies by length rather than stopping at the first zero.
    lua_pushlstring(L, "a\0b", 3);
    std::string text;
    ASSERT_TRUE(StringArg(L, -1, text));
    EXPECT_EQ(text, std::string("a\0b", 3)) << "the whole string, past a zero byte";
}

// Only nil and false read as false; 0, the empty string and the text 'false' are all true, as in
// Lua.
TEST_F(Arguments, BooleansAreLuaTruth) {
    struct Case {
        const char* what;
        Push push;
        bool expected;
    } cases[] = {
        {"nil", Nil, false}, {"false", False, false},   {"true", True, true},        {"0", Number(0), true},
        {"''", Text(""), true}, {"'false'", Text("false"), true}, {"a table", Table, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.push(L);
        EXPECT_EQ(BoolArg(L, -1), c.expected);
        lua_pop(L, 1);
    }
}

// HasArgs needs the count to match exactly: it fails for one on an empty stack and for two when
// one value is there.
TEST_F(Arguments, CountIsExact) {
    EXPECT_TRUE(HasArgs(L, 0));
    EXPECT_FALSE(HasArgs(L, 1));
    lua_pushnil(L);
    EXPECT_TRUE(HasArgs(L, 1)) << "a nil given counts";
    EXPECT_FALSE(HasArgs(L, 2));
}

// The rule as scripts meet it through the natives.
class CallingRule : public ::testing::Test {
protected:
    void TearDown() override { DataLocatorManager::Destroy(); }
    TestData data;
    // scripts is declared after data and takes it in its initializer, so this member order makes
    // data exist first.
    Scripts scripts{data};
};

TEST_F(CallingRule, FlagNativesTakeOneArgumentByItsTruth) {
    struct Flag {
        const char* native;
        bool* flag;
    } flags[] = {
        {"enable_collisions", &collisionsEnabled}, {"enable_ia", &iaEnabled},
        {"enable_animation", &animationEnabled},   {"enable_logic", &logicEnabled},
        {"enable_samples", &samplesEnabled},
    };
    struct Case {
        const char* arguments;
        bool before;
        bool after;
    } cases[] = {
        {"(0)", false, true},      {"('')", false, true},    {"({})", false, true},  {"(true)", false, true},
        {"(false)", true, false},  {"(nil)", true, false},   {"()", true, true},     {"()", false, false},
        {"(true, true)", false, false}, {"(false, false)", true, true}, {"(nil, nil)", true, true},
    };
    for (const Flag& f : flags) {
        for (const Case& c : cases) {
            const std::string call = std::string(f.native) + c.arguments;
            SCOPED_TRACE(call);
            *f.flag = c.before;
            EXPECT_EQ(scripts.Run(call), 0);
            EXPECT_EQ(*f.flag, c.after);
        }
    }
}

TEST_F(CallingRule, CreateTimerConvertsItsArguments) {
    using Timers = std::vector<std::pair<std::string, float>>;
    struct Case {
        const char* call;
        Timers expected;
    } cases[] = {
        {"create_timer('t', 1)", {{"t", 1.0f}}},
        {"create_timer('t', '2.5')", {{"t", 2.5f}}},
        {"create_timer('t', 'soon')", {{"t", 0.0f}}},
        {"create_timer('t', nil)", {{"t", 0.0f}}},
        {"create_timer(7, 1)", {{"7", 1.0f}}},
        {"create_timer(2.5, 1)", {{"2.5", 1.0f}}},
        {"create_timer(nil, 1)", {}},
        {"create_timer(true, 1)", {}},
        {"create_timer({}, 1)", {}},
        {"create_timer(print_debug, 1)", {}},
        {"create_timer('t')", {}},
        {"create_timer('t', 1, 2)", {}},
        {"create_timer()", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Timers are cleared before each call so that RunningTimers shows only what that call
        // created. An empty expectation means the call was refused: a nil, boolean, table or
        // function name, or a count other than two.
        TimerManager::Instance()->Clear();
        EXPECT_EQ(scripts.Run(c.call), 0);
        EXPECT_EQ(RunningTimers(), c.expected);
    }
}

TEST_F(CallingRule, NativesReturnNothing) {
    // Each native's results are collected in a table constructor. A length of zero for all five
    // means none returns a value.
    ASSERT_EQ(scripts.Run("n = #{enable_logic(true)} + #{print_debug('x')} + #{create_timer('t', 1)} + "
                          "#{save_camera()} + #{load_menu_camera(1)}"),
              0);
    EXPECT_EQ(scripts.Number("n"), 0);
    // A top of zero shows the run left nothing on the stack.
    EXPECT_EQ(scripts.Top(), 0);
}

}  // namespace

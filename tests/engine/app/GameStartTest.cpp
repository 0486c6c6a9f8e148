// Start-up: what a failed start says, and the fallbacks that keep it going.
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/state/IGameState.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// One start-up case says whether config.xml, the xml folder's listing, device creation and the
// menu state are present or failing. It also says whether Init should succeed and what text the
// failed step must contain, with null meaning FailedStep must be empty.
struct StartCase {
    const char* name;
    const char* configXml;  // null: no config.xml at all
    bool listXmlFolder;
    int deviceFailures;
    bool menuState;
    bool started;
    const char* failureMentions;
};

// Prints only the case's name when gtest shows a parameter.
std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << c.name; }

class GameStart : public testing::TestWithParam<StartCase> {};

TEST_P(GameStart, StartsOrNamesTheFailingStep) {
    const StartCase& c = GetParam();
    TestData data;
    data.OwnFolder("xml");
    if (c.configXml) {
        data.Write("xml", "config.xml", c.configXml);
    }
    data.WriteLocation();
    // Without the listing, data_location.xml is overwritten to name only a shader folder, so no
    // "xml" folder is found.
    if (!c.listXmlFolder) {
        std::ofstream(data.Root() / "data" / "data_location.xml")
            << "<data_location><data type=\"shader\" path=\"x/\"/></data_location>";
    }
    RecordingState menu("menu_state");
    stateTable[0] = c.menuState ? &menu : nullptr;
    // The next deviceFailures device creations fail. The cases expect one failure to be survived
    // and two to end the start with a step naming the device.
    harness::FailNextDeviceCreations(c.deviceFailures);

    Game game;
    bool started = game.Init();
    // Shutdown runs even after a failed Init, before FailedStep is read.
    game.Shutdown();
    EXPECT_EQ(started, c.started);
    if (c.failureMentions) {
        EXPECT_NE(game.FailedStep().find(c.failureMentions), std::string::npos) << game.FailedStep();
    } else {
        EXPECT_EQ(game.FailedStep(), "");
    }
    stateTable[0] = nullptr;
}

// Built once at namespace scope, so the c_str pointers stored in the cases stay valid while the
// suite runs.
const std::string kGoodConfig = ConfigXml();

INSTANTIATE_TEST_SUITE_P(
    Cases, GameStart,
    testing::Values(StartCase{"Good", kGoodConfig.c_str(), true, 0, true, true, nullptr},
                    StartCase{"NoConfig", nullptr, true, 0, true, false, "config.xml"},
                    StartCase{"MalformedConfig", "<config><video width=\"800\"", true, 0, true, false, "config.xml"},
                    StartCase{"EmptyConfig", "", true, 0, true, false, "config.xml"},
                    StartCase{"NoXmlFolder", kGoodConfig.c_str(), false, 0, true, false, "\"xml\""},
                    StartCase{"DeviceFailsOnce", kGoodConfig.c_str(), true, 1, true, true, nullptr},
                    StartCase{"DeviceFailsTwice", kGoodConfig.c_str(), true, 2, true, false, "device"},
                    StartCase{"NoMenuState", kGoodConfig.c_str(), true, 0, false, false, "menu_state"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// One failed device creation still lets Init succeed, but with quality set to "minimum" and
// renderToTexture off.
TEST(GameStart, SoftwareDeviceForcesMinimumQualityAndDirectRendering) {
    TestData data;
    data.Write("xml", "config.xml", ConfigXml());
    data.WriteLocation();
    RecordingState menu("menu_state");
    stateTable[0] = &menu;
    harness::FailNextDeviceCreations(1);
    Game game;
    ASSERT_TRUE(game.Init());
    EXPECT_EQ(gameConfig.quality, "minimum");
    EXPECT_FALSE(renderToTexture);
    game.Shutdown();
    stateTable[0] = nullptr;
}

// The xml folder exists but holds no config.xml. WinMain must return 1 and write exactly one line
// to stderr, and that line must name config.xml.
TEST(GameStart, FailedStartExitsNonZeroWithOneLine) {
    TestData data;
    data.OwnFolder("xml");
    data.WriteLocation();
    testing::internal::CaptureStderr();
    int status = WinMain(nullptr, nullptr, nullptr, 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("config.xml"), std::string::npos) << printed;
}

// Init loads every state in stateTable but enters only the menu, which becomes currentState; the
// other state gets Load alone.
TEST(GameStart, StartEntersTheMenuAfterLoadingEveryState) {
    TestData data;
    data.Write("xml", "config.xml", ConfigXml());
    data.WriteLocation();
    RecordingState menu("menu_state");
    RecordingState other("credits_state");
    stateTable[0] = &menu;
    stateTable[1] = &other;
    Game game;
    ASSERT_TRUE(game.Init());
    EXPECT_EQ(currentState, &menu);
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"Load", "Enter"}));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Load"}));
    game.Shutdown();
    stateTable[0] = stateTable[1] = nullptr;
}

// With no config.xml and no Init, ReloadEffects must not call into any state.
TEST(GameStart, ReloadEffectsBeforeInitDoesNothing) {
    TestData data;
    data.WriteLocation();
    RecordingState menu("menu_state");
    stateTable[0] = &menu;
    Game game;
    game.ReloadEffects();
    EXPECT_TRUE(menu.calls.empty());
    stateTable[0] = nullptr;
}

}  // namespace

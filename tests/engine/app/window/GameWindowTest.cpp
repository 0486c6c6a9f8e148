// The game itself in a real X window, as a player meets it: an X server of
// the test's own (Xvfb), the built game started in it on the bundled data
// (with a config.xml of the test's own: a 400 x 300 window), real key events
// (XTEST), and the window closed, the game terminated or the window
// destroyed from outside. What the window shows is read from its picture
// after each presented frame, and every wait ends on what it waits for: no
// wait assumes the machine's speed, the bounds below are only for a failure.
#include "GameProcess.h"
#include "GameScreen.h"
#include "WindowDriver.h"
#include "XServer.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMilliseconds = 30000;   // from the launch to the menu
constexpr int kFlightMilliseconds = 60000;  // between the menu and the planet
constexpr int kKeyMilliseconds = 3000;      // from a press to what it does
constexpr int kEndMilliseconds = 20000;     // from the request to the end
constexpr int kPresses = 3;

using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class GameWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start(640, 480)) << server.Error();
        onDisplay.emplace(__FILE__, __LINE__, "on the X display " + server.Name());
        xmlFolder = data.OwnFolder("xml");
        data.CopyBuiltFolder("xml", "xml", "config.xml");
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"1\" width=\"400\" height=\"300\" rate=\"-1\"/>",
                             "<options quality=\"high\" music=\"80\" sfx=\"100\"/>"));
        data.WriteLocation();
        settingsBefore = Settings();

        std::vector<std::string> environment = {"DISPLAY=" + server.Name(), "SDL_AUDIODRIVER=dummy"};
        for (const char* kept : {"HOME", "PATH", "LP_NUM_THREADS", "MESA_SHADER_CACHE_DIR"}) {
            if (const char* value = std::getenv(kept)) {
                environment.push_back(std::string(kept) + "=" + value);
            }
        }
        launched = Clock::now();
        ASSERT_TRUE(game.Start((TestData::BuiltData().parent_path() / "game").string(), data.Root(), environment));
        driver = std::make_unique<WindowDriver>(server.Name(), game.EndDescriptor());
        ASSERT_TRUE(driver->Ready()) << "no connection to " << server.Name() << " with XTEST and DAMAGE";
        ASSERT_TRUE(driver->FindWindow(game.Pid(), kStartMilliseconds))
            << "the game showed no window; it has " << Ended() << "\n" << game.Errors();
    }

    void TearDown() override {
        if (HasFailure()) {
            const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            if (!last.Empty()) {
                harness::WritePng(last, TestData::FramePath("window-" + name + "-last.png"));
            }
            log += "the game's standard error:\n" + game.Errors();
        }
        std::printf("%s\n", log.c_str());
    }

    std::string Ended() { return game.Ended() ? "ended with " + game.Outcome() : "not ended"; }

    std::string Settings() { return ReadFile(xmlFolder + "config.xml") + ReadFile(xmlFolder + "controls.xml"); }

    void Note(const std::string& what) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count();
        char line[160];
        std::snprintf(line, sizeof line, "%7.2f s  %s\n", static_cast<double>(ms) / 1000.0, what.c_str());
        log += line;
    }

    // Waits until the window shows `screen` and its `region` holds still
    // across a frame (a fade or a turn is over); with `unlike`, only a
    // region that differs from that picture counts.
    testing::AssertionResult WaitForSteady(GameScreen screen, const Region& region, int milliseconds,
                                           const harness::Frame* unlike = nullptr) {
        const Deadline deadline = DeadlineIn(milliseconds);
        harness::Frame previous;
        while (Clock::now() < deadline && driver->WaitForFrame(MillisecondsLeft(deadline))) {
            last = driver->Capture();
            const bool changed = !unlike || ChangedPixels(*unlike, last, region, 24) > 100;
            if (ScreenOf(last) != screen || !changed) {
                previous = {};
                continue;
            }
            if (ChangedPixels(previous, last, region, 0) == 0) {
                Note(std::string("steady on ") + ScreenName(screen));
                return testing::AssertionSuccess();
            }
            previous = last;
        }
        return testing::AssertionFailure() << "no steady picture of " << ScreenName(screen) << " in "
                                           << milliseconds / 1000 << " s; last seen: " << ScreenName(ScreenOf(last))
                                           << "; the game has " << Ended();
    }

    // Waits until the window shows `screen`.
    testing::AssertionResult WaitFor(GameScreen screen, int milliseconds) {
        const Deadline deadline = DeadlineIn(milliseconds);
        while (Clock::now() < deadline && driver->WaitForFrame(MillisecondsLeft(deadline))) {
            last = driver->Capture();
            if (ScreenOf(last) == screen) {
                Note(std::string("reached ") + ScreenName(screen));
                return testing::AssertionSuccess();
            }
        }
        return testing::AssertionFailure() << "no picture of " << ScreenName(screen) << " in " << milliseconds / 1000
                                           << " s; last seen: " << ScreenName(ScreenOf(last)) << "; the game has "
                                           << Ended();
    }

    // Presses the key until the window leaves `from` or the game ends. The
    // game lets a press pass in the last frame of a fade or a turn; the
    // screen is then still `from`, and the key is pressed again.
    testing::AssertionResult PressLeaving(const char* key, GameScreen from) {
        return PressUntil(key, ScreenName(from), [&] { return ScreenOf(last) != from; });
    }

    // Presses the key until `done` holds for the window's picture (in
    // `last`) or the game ends; again while it does not.
    template <class Done>
    testing::AssertionResult PressUntil(const char* key, const std::string& on, Done done) {
        const int framesBefore = driver->Frames();
        for (int press = 1; press <= kPresses; ++press) {
            driver->Press(key);
            const Deadline deadline = DeadlineIn(kKeyMilliseconds);
            bool taken = false;
            while (!taken && Clock::now() < deadline && driver->WaitForFrame(MillisecondsLeft(deadline))) {
                last = driver->Capture();
                taken = done();
            }
            // A game that ends takes its window with it.
            if (taken || driver->WindowGone() || game.Ended()) {
                Note(std::string(key) + " on " + on + ": " + std::to_string(press) + " press(es)");
                return testing::AssertionSuccess();
            }
        }
        return testing::AssertionFailure() << kPresses << " presses of " << key << " on " << on
                                           << " did nothing; last seen: " << ScreenName(ScreenOf(last)) << " ("
                                           << driver->Frames() - framesBefore << " frames meanwhile, the window "
                                           << (driver->HasFocus() ? "has" : "has not") << " the keyboard, the game has "
                                           << Ended() << ")";
    }

    // The end of the game's process, with nothing of an X error on its
    // standard error and the settings as they were.
    void ExpectCleanEnd() {
        ASSERT_TRUE(game.WaitForEnd(kEndMilliseconds)) << "the game did not end in " << kEndMilliseconds / 1000 << " s";
        Note("ended with " + game.Outcome());
        EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) == 0) << "the game ended with "
                                                                                  << game.Outcome() << "\n"
                                                                                  << game.Errors();
        EXPECT_EQ(game.Errors().find("X Error"), std::string::npos) << game.Errors();
        EXPECT_EQ(Settings(), settingsBefore) << "the settings files changed";
    }

    XServer server;
    std::optional<testing::ScopedTrace> onDisplay;  // every failure names the server's display
    TestData data;
    std::string xmlFolder;
    std::string settingsBefore;
    GameProcess game;
    std::unique_ptr<WindowDriver> driver;
    Clock::time_point launched;
    harness::Frame last;
    std::string log;
};

TEST_F(GameWindow, KeysGoFromTheMenuToPlayAndBackAndTheMenusExitEndsTheGame) {
    ASSERT_TRUE(WaitForSteady(GameScreen::Menu, kMenuTitle, kStartMilliseconds));
    EXPECT_TRUE(driver->HasFocus()) << "the game's window has not the keyboard";
    harness::WritePng(last, TestData::FramePath("window-menu.png"));
    const harness::Frame startPlaque = last;

    ASSERT_TRUE(PressLeaving("Return", GameScreen::Menu));
    ASSERT_TRUE(WaitFor(GameScreen::Play, kFlightMilliseconds));
    harness::WritePng(last, TestData::FramePath("window-play.png"));

    ASSERT_TRUE(PressLeaving("Return", GameScreen::Play));
    ASSERT_TRUE(WaitFor(GameScreen::PauseOnResume, kKeyMilliseconds));
    ASSERT_TRUE(PressLeaving("Down", GameScreen::PauseOnResume));
    ASSERT_EQ(ScreenOf(last), GameScreen::PauseOnExit) << ScreenName(ScreenOf(last));
    harness::WritePng(last, TestData::FramePath("window-pause-exit.png"));
    ASSERT_TRUE(PressLeaving("Return", GameScreen::PauseOnExit));
    ASSERT_TRUE(WaitForSteady(GameScreen::Menu, kMenuTitle, kFlightMilliseconds));

    // Left turns the planet a quarter, from the Start plaque to the Exit one.
    ASSERT_TRUE(PressUntil("Left", ScreenName(GameScreen::Menu),
                           [&] { return ChangedPixels(startPlaque, last, kMenuPlaque, 24) > 100; }));
    ASSERT_TRUE(WaitForSteady(GameScreen::Menu, kMenuPlaque, kKeyMilliseconds, &startPlaque))
        << "the menu did not come to rest on another plaque";
    harness::WritePng(last, TestData::FramePath("window-menu-exit.png"));
    ASSERT_TRUE(PressLeaving("Return", GameScreen::Menu));
    ExpectCleanEnd();
}

enum class Ending { CloseRequest, Terminate, Destroy };

struct EndingCase {
    const char* name;
    bool inPlay;
    Ending ending;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c) { return out << c.name; }

class GameWindowEnding : public GameWindow, public testing::WithParamInterface<EndingCase> {};

TEST_P(GameWindowEnding, EndsTheGameCleanly) {
    const EndingCase& c = GetParam();
    ASSERT_TRUE(WaitForSteady(GameScreen::Menu, kMenuTitle, kStartMilliseconds));
    if (c.inPlay) {
        ASSERT_TRUE(PressLeaving("Return", GameScreen::Menu));
        ASSERT_TRUE(WaitFor(GameScreen::Play, kFlightMilliseconds));
    }
    switch (c.ending) {
    case Ending::CloseRequest:
        ASSERT_TRUE(driver->AcceptsCloseRequest()) << "the window does not take WM_DELETE_WINDOW";
        driver->RequestClose();
        break;
    case Ending::Terminate:
        game.Signal(SIGTERM);
        break;
    case Ending::Destroy:
        driver->Destroy();
        break;
    }
    Note(c.name);
    ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Cases, GameWindowEnding,
                         testing::Values(EndingCase{"CloseRequestOnTheMenu", false, Ending::CloseRequest},
                                         EndingCase{"CloseRequestInPlay", true, Ending::CloseRequest},
                                         EndingCase{"SigtermOnTheMenu", false, Ending::Terminate},
                                         EndingCase{"DestroyedOnTheMenu", false, Ending::Destroy},
                                         EndingCase{"DestroyedInPlay", true, Ending::Destroy}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace

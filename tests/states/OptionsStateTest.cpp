// The options screen in the whole game: each row edits its own setting,
// the bindings table and its key capture, and what leaving writes to
// config.xml and controls.xml.
#include "engine/app/GameConfig.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/render/RenderTarget.h"
#include "engine/screen/Fade.h"
#include "engine/sound/SoundManager.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "support/GameDriver.h"
#include "support/RecordingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The file is read in binary, so line endings reach the exact text comparisons unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The settings a config.xml gives, read as the game reads it.
class ConfigReader : public CXMLParser {
public:
    // The parser calls this once for every element, root included. The count lets Saved reject a
    // file with extra or missing elements, while the settings are applied just as the game applies
    // them.
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        ApplyConfigElement(name, attributes, config);
        ++elements;
    }
    GameConfig config;
    int elements = 0;
};

// SetUp gives a config with an unknown video attribute, extra="kept", which the save test expects
// to survive. It also sets music 90 and sfx 100, then opens the options screen from the menu
// (choice 1, Return) and waits out its fade-in.
class Options : public testing::Test {
protected:
    void SetUp() override {
        driver.data.Write("xml", "config.xml",
                          ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\" extra=\"kept\"/>",
                                    "<options quality=\"high\" music=\"90\" sfx=\"100\"/>"));
        ASSERT_TRUE(driver.Start());
        ASSERT_EQ(driver.Frames(40), 40);
        menuState.choice = 1;
        Press(VK_RETURN);
        // Each pass of this loop is one frame, so a fade-in that never ends fails the assertion
        // below after 40 frames rather than hanging the test.
        ASSERT_EQ(currentState, &optionsState);
        for (int i = 0; i < 40 && optionsState.fadingIn; ++i) {
            ASSERT_TRUE(driver.Frame());
        }
        ASSERT_FALSE(optionsState.fadingIn);
        // Both paths come from the locator's "xml" folder, the one SetUp wrote config.xml into, so
        // later reads see exactly the files the options screen rewrites.
        configPath = DataLocatorManager::Instance()->GetPath("xml") + "config.xml";
        controlsPath = DataLocatorManager::Instance()->GetPath("xml") + "controls.xml";
        // The config is kept as raw bytes and the settings as the live gameConfig, so a test can
        // check both that nothing was written and what the running game uses.
        configBefore = ReadFile(configPath);
        before = gameConfig;
    }
    // Held for one frame, then released for one.
    void Press(int key) { ASSERT_TRUE(driver.Tap(key)); }
    // This assumes the cursor starts on row 0. The assertion catches a press that was clamped or
    // lost.
    void GoToRow(int row) {
        for (int i = 0; i < row; ++i) Press(VK_DOWN);
        ASSERT_EQ(optionsState.row, row);
    }
    // Exit, then the frames of the fade-out; true when the menu is back.
    bool Leave() {
        GoToRowZero();
        driver.Tap(VK_RETURN);
        if (optionsState.restartNotice) driver.Tap(VK_RETURN);
        for (int i = 0; i < 60 && currentState == &optionsState; ++i) driver.Frame();
        return currentState == &menuState;
    }
    // This ends because Up on row 0 does not wrap, as NoWrapAtEitherEndAndBackReturnsToExit
    // checks.
    void GoToRowZero() {
        while (optionsState.row > 0) driver.Tap(VK_UP);
    }
    // Saved parses the file as it is on disk now, not gameConfig. EXPECT rather than ASSERT lets
    // it still return whatever was read, so the caller's checks also report.
    GameConfig Saved() {
        ConfigReader reader;
        EXPECT_TRUE(reader.LoadFile(configPath));
        EXPECT_EQ(reader.elements, 3) << "the root, video and options";
        return reader.config;
    }

    GameDriver driver;
    std::string configPath;
    std::string controlsPath;
    std::string configBefore;
    GameConfig before;
};

// The game's effect reloads from now on, counted by a state in the table's
// last slot (each reload goes through every state of the table).
class ReloadCount {
public:
    // Only one counter can hold the last table slot at a time. The destructor frees it, so a
    // counter made inside a loop works on every pass.
    ReloadCount() {
        EXPECT_EQ(stateTable[kStateTableSize - 1], nullptr);
        stateTable[kStateTableSize - 1] = &probe;
    }
    ~ReloadCount() { stateTable[kStateTableSize - 1] = nullptr; }
    // Counts how many times the probe state recorded a ReloadEffects call since this counter was
    // made.
    long operator()() const { return std::count(probe.calls.begin(), probe.calls.end(), "ReloadEffects"); }

private:
    RecordingState probe{"reload_probe"};
};

// Only six settings are compared. Fullscreen, vsync and unknown attributes are left to the
// exact-text test.
void ExpectSameSettings(const GameConfig& a, const GameConfig& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.refreshRate, b.refreshRate);
    EXPECT_EQ(a.quality, b.quality);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.sfxVolume, b.sfxVolume);
}

TEST_F(Options, EachRowChangesTheSettingItNamesAndNothingElse) {
    struct Case {
        int row;
        int key;
        void (*change)(GameConfig& expected);
    };
    // All cases run in one game, one after the other. Music starts at 90, so Down expects 85 and
    // Up 95. Sfx starts at 100, and Up leaves it there.
    const Case cases[] = {
        {2, VK_DOWN, [](GameConfig& e) { e.quality = "medium"; }},
        {3, VK_DOWN, [](GameConfig& e) { e.musicVolume -= 5; }},
        {3, VK_UP, [](GameConfig& e) { e.musicVolume += 5; }},
        {4, VK_DOWN, [](GameConfig& e) { e.sfxVolume -= 5; }},
        {4, VK_UP, [](GameConfig&) {}},  // already at 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " key " << c.key);
        SoundManager* sound = SoundManager::Existing();
        ASSERT_NE(sound, nullptr);
        // The sound manager is set to gameConfig's volumes, so the check below sees only the
        // change this case makes.
        sound->musicVolume = gameConfig.musicVolume;  // what the earlier cases changed
        sound->sfxVolume = gameConfig.sfxVolume;
        // Enter rebuilds the working copy from the running settings. Clearing fadingIn lets the
        // presses below act at once, as after the wait in SetUp.
        optionsState.Enter();
        optionsState.fadingIn = false;
        // The expected values are taken before any press and then changed by the case. Anything
        // else that moved in working makes the comparison fail.
        GameConfig expected = optionsState.working;
        GoToRow(c.row);
        Press(VK_RETURN);
        ASSERT_TRUE(optionsState.editing);
        Press(c.key);
        c.change(expected);
        ExpectSameSettings(optionsState.working, expected);
        Press(VK_ESCAPE);
        EXPECT_FALSE(optionsState.editing);
        // Rows 3 and 4 are music and sfx, whose changes the sound manager gets while editing.
        if (c.row >= 3) {
            EXPECT_EQ(sound->musicVolume, expected.musicVolume) << "volumes act at once";
            EXPECT_EQ(sound->sfxVolume, expected.sfxVolume);
        }
        EXPECT_EQ(gameConfig.quality, before.quality) << "quality waits for the leave";
    }
}

TEST_F(Options, ResolutionStepsThroughTheModesAndOnlyTheNextStartUsesIt) {
    ASSERT_GE(displayModes.size(), 2u);
    GoToRow(1);
    Press(VK_RETURN);
    Press(VK_DOWN);  // 800x600 is the smallest mode
    EXPECT_EQ(optionsState.working.width, 800);
    Press(VK_UP);
    // The mode after 800x600 in displayModes order is the one Up must pick, refresh rate included.
    const DisplayMode next = *std::next(FindDisplayMode({800, 600, -1}));
    EXPECT_EQ(optionsState.working.width, next.width);
    EXPECT_EQ(optionsState.working.height, next.height);
    EXPECT_EQ(optionsState.working.refreshRate, next.refreshRate);
    EXPECT_EQ(optionsState.working.quality, before.quality);
    Press(VK_RETURN);  // accept ends the edit
    EXPECT_FALSE(optionsState.editing);
    GoToRowZero();
    Press(VK_RETURN);
    // A changed resolution stops the first Exit at a notice. Leaving starts only on the second
    // Return.
    EXPECT_TRUE(optionsState.restartNotice);
    EXPECT_FALSE(optionsState.leaving);
    Press(VK_RETURN);
    EXPECT_TRUE(optionsState.leaving);
    for (int i = 0; i < 60 && currentState == &optionsState; ++i) ASSERT_TRUE(driver.Frame());
    ASSERT_EQ(currentState, &menuState);
    // The running width stays 800 while the file holds the next mode and keeps music at 90.
    EXPECT_EQ(gameConfig.width, 800) << "the running mode never changes";
    const GameConfig saved = Saved();
    EXPECT_EQ(saved.width, next.width);
    EXPECT_EQ(saved.height, next.height);
    EXPECT_EQ(saved.refreshRate, next.refreshRate);
    EXPECT_EQ(saved.musicVolume, 90);
}

TEST_F(Options, LeavingUnchangedWritesAndReloadsNothing) {
    // Untouched, and a quality stepped down and back up again.
    for (const std::vector<int>& keys : {std::vector<int>{}, std::vector<int>{VK_DOWN, VK_UP}}) {
        SCOPED_TRACE(keys.size());
        // The first pass left the menu current, so the second pass has to return to the options
        // screen itself.
        if (currentState != &optionsState) ChangeState(&optionsState);
        optionsState.fadingIn = false;
        ReloadCount reloads;
        if (!keys.empty()) {
            GoToRow(2);
            Press(VK_RETURN);
            for (int key : keys) Press(key);
            EXPECT_EQ(optionsState.working.quality, "high");
            Press(VK_ESCAPE);
        }
        ASSERT_TRUE(Leave());
        EXPECT_EQ(ReadFile(configPath), configBefore);
        EXPECT_EQ(reloads(), 0);
    }
}

TEST_F(Options, ChangedMusicIsSavedWithEveryOtherAttributeAsBefore) {
    ReloadCount reloads;
    GoToRow(3);
    Press(VK_RETURN);
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    ASSERT_TRUE(Leave());
    EXPECT_EQ(reloads(), 0);
    // On a rewrite, attributes come out sorted and one per tab-indented line. The unknown
    // extra="kept" is kept, and rate="-1" appears though the source had no rate. Music 90 stepped
    // down once gives 85.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
        "<video\n\textra=\"kept\"\n\tfullscreen=\"0\"\n\theight=\"600\"\n\trate=\"-1\"\n\tvsync=\"0\"\n\twidth=\"800\"\n\t/>\n"
        "<options\n\tmusic=\"85\"\n\tquality=\"high\"\n\tsfx=\"100\"\n\t/>\n</config>\n";
    EXPECT_EQ(ReadFile(configPath), expected);
    GameConfig read = Saved();
    GameConfig want = before;
    want.musicVolume = 85;
    ExpectSameSettings(read, want);
}

// Medium quality turns off render-to-texture and halves the enemies, for example 6 on screen
// giving 3 by integer division. The setting, the reload and the file change together, only on
// leaving.
TEST_F(Options, LowerQualityIsAppliedOnLeavingAndSaved) {
    ASSERT_TRUE(renderToTexture);
    const IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
    ASSERT_NE(rules, nullptr);
    // More than one enemy is needed so that halving gives a different count.
    ASSERT_GT(rules->totalEnemiesInScreen, 1);
    ASSERT_EQ(rules->effectiveTotalEnemies, rules->totalEnemiesInScreen);
    ReloadCount reloads;
    GoToRow(2);
    Press(VK_RETURN);
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    ASSERT_TRUE(renderToTexture) << "not before the leave";
    EXPECT_EQ(reloads(), 0);
    ASSERT_TRUE(Leave());
    EXPECT_EQ(reloads(), 1) << "once, not on every frame of the fade-out";
    EXPECT_EQ(gameConfig.quality, "medium");
    EXPECT_FALSE(renderToTexture);
    EXPECT_EQ(Saved().quality, "medium");
    EXPECT_EQ(Saved().musicVolume, 90);
    EXPECT_EQ(rules->effectiveTotalEnemies, rules->totalEnemiesInScreen / 2) << "half the enemies at once";
}

// The rows run from 0 to 5 and clamp at both ends. Escape from the last row moves the cursor to
// Exit without leaving, and 0.6 is Exit's cursor height.
TEST_F(Options, NoWrapAtEitherEndAndBackReturnsToExit) {
    Press(VK_UP);
    EXPECT_EQ(optionsState.row, 0);
    GoToRow(5);
    Press(VK_DOWN);
    EXPECT_EQ(optionsState.row, 5);
    Press(VK_ESCAPE);
    EXPECT_EQ(optionsState.row, 0);
    EXPECT_FALSE(optionsState.leaving) << "back leaves only from Exit";
    EXPECT_NEAR(optionsState.cursorIcon.position.y, 0.6f, 1e-6f);
}

// Every step puts the cursor on its cell directly, so the steps do not depend on each other. Where
// from equals to, the key must not move the cursor.
TEST_F(Options, TheBindingsCursorSkipsTheFixedCells) {
    GoToRow(5);
    Press(VK_RETURN);
    ASSERT_TRUE(optionsState.editing);
    struct Step {
        int from;
        int key;
        int to;
    };
    const Step steps[] = {
        {5, VK_DOWN, 11}, {11, VK_UP, 5}, {6, VK_DOWN, 6}, {7, VK_RIGHT, 7}, {10, VK_LEFT, 10},
        {0, VK_RIGHT, 1}, {1, VK_DOWN, 4}, {4, VK_LEFT, 3}, {0, VK_UP, 0}, {2, VK_RIGHT, 2},
    };
    for (const Step& s : steps) {
        optionsState.buttonCell = s.from;
        Press(s.key);
        EXPECT_EQ(optionsState.buttonCell, s.to) << "from " << s.from << " key " << s.key;
    }
}

TEST_F(Options, ACaptureRebindsOnceTheStartingKeyIsUpAndIsSaved) {
    GoToRow(5);
    Press(VK_RETURN);
    const std::string jump = GetKeyboardBindingName(ioStatus.jump);
    ASSERT_EQ(jump, "SPACE");
    struct Case {
        int key;
        const char* name;
    };
    // A key another action has is taken as well: both actions answer it.
    const Case cases[] = {{'J', "J"}, {VK_SPACE, "SPACE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        optionsState.buttonCell = 3;  // Kick on the keyboard
        // Return is held rather than tapped, to show that the key which opened the capture is
        // ignored until it is released.
        harness::SetKey(VK_RETURN, true);
        ASSERT_TRUE(driver.Frame());
        ASSERT_TRUE(optionsState.capturing);
        ASSERT_TRUE(driver.Frame());
        EXPECT_TRUE(optionsState.capturing) << "the key that started the capture is not taken";
        harness::SetKey(VK_RETURN, false);
        ASSERT_TRUE(driver.Frame());
        Press(c.key);
        EXPECT_FALSE(optionsState.capturing);
        EXPECT_TRUE(optionsState.editing);
        EXPECT_EQ(GetKeyboardBindingName(ioStatus.kick), c.name);
        EXPECT_EQ(GetKeyboardBindingName(ioStatus.jump), jump);
        // The binding is reread from controls.xml, showing that the capture saved it at once, with
        // no leave.
        IOStatus reread;
        ASSERT_TRUE(reread.LoadControls(controlsPath));
        EXPECT_EQ(GetKeyboardBindingName(reread.kick), c.name);
        EXPECT_EQ(GetKeyboardBindingName(reread.jump), jump);
    }
}

TEST_F(Options, EscapeEndsACaptureWithTheBindingUnchanged) {
    GoToRow(5);
    Press(VK_RETURN);
    const std::string kick = GetKeyboardBindingName(ioStatus.kick);
    // The file is kept as raw bytes, so a cancelled capture must not rewrite it at all, even with
    // the same content.
    const std::string controls = ReadFile(controlsPath);
    optionsState.buttonCell = 3;
    Press(VK_RETURN);
    ASSERT_TRUE(optionsState.capturing);
    Press(VK_ESCAPE);
    EXPECT_FALSE(optionsState.capturing);
    EXPECT_TRUE(optionsState.editing);
    EXPECT_EQ(GetKeyboardBindingName(ioStatus.kick), kick);
    EXPECT_EQ(ReadFile(controlsPath), controls);
}

TEST_F(Options, OneEscapeLeavesACaptureAndOneMoreTheTableForExit) {
    GoToRow(5);
    Press(VK_RETURN);
    optionsState.buttonCell = 4;
    Press(VK_RETURN);
    ASSERT_TRUE(optionsState.capturing);
    Press(VK_ESCAPE);
    EXPECT_FALSE(optionsState.capturing);
    EXPECT_TRUE(optionsState.editing) << "back in the table";
    Press(VK_ESCAPE);
    EXPECT_FALSE(optionsState.editing);
    EXPECT_EQ(optionsState.row, 0);
    EXPECT_NEAR(optionsState.cursorIcon.position.y, 0.6f, 1e-6f) << "the cursor is on Exit";
    EXPECT_FALSE(optionsState.leaving);
    // Frames are captured for a single frame only, to keep a picture of the screen after the
    // table.
    harness::CaptureFrames(true);
    ASSERT_TRUE(driver.Frame());
    EXPECT_TRUE(harness::WritePng(harness::LastFrame(), TestData::FramePath("options_after_table.png")));
    harness::CaptureFrames(false);
    Press(VK_ESCAPE);
    EXPECT_TRUE(optionsState.leaving) << "the next Escape leaves the screen";
}

TEST_F(Options, PressesShorterThanAFrameMoveAndChoose) {
    // Down and up again between two frames, then a frame with the key up.
    const auto tap = [this](int key) {
        harness::TapKey(key);
        ASSERT_TRUE(driver.Frame());
        ASSERT_TRUE(driver.Frame());
    };
    tap(VK_DOWN);
    EXPECT_EQ(optionsState.row, 1);
    tap(VK_DOWN);
    tap(VK_DOWN);
    EXPECT_EQ(optionsState.row, 3);
    tap(VK_RETURN);
    ASSERT_TRUE(optionsState.editing);
    // Music is read from the screen rather than assumed to be 90, so only the step of 5 is
    // checked.
    const int music = optionsState.working.musicVolume;
    tap(VK_DOWN);
    EXPECT_EQ(optionsState.working.musicVolume, music - 5);
    tap(VK_ESCAPE);
    EXPECT_FALSE(optionsState.editing);
    tap(VK_UP);
    EXPECT_EQ(optionsState.row, 2);
}

// Without a game: the rewrite of a config.xml that is not there.
TEST(OptionsSave, AMissingConfigGetsTheDeclarationAndAnEmptyRoot) {
    GameDriver driver;
    driver.data.WriteLocation();
    const std::string path = DataLocatorManager::Instance()->GetPath("xml") + "config.xml";
    // The removal must succeed, which shows the file existed. The save then has no file to start
    // from.
    ASSERT_TRUE(std::filesystem::remove(path));
    optionsState.working = gameConfig;
    optionsState.working.musicVolume = 40;
    // ApplyAndSave copies the working settings into gameConfig. A missing file is written as a
    // declaration and an empty root, with none of the settings.
    optionsState.ApplyAndSave();
    EXPECT_EQ(gameConfig.musicVolume, 40);
    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n</config>\n");
}

}  // namespace

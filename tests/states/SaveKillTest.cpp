// config.xml and controls.xml survive a kill: a child process rewrites both
// without end through the options screen's saver and the bindings' saver,
// alternating between two sets of settings, and is killed (SIGKILL) at a
// random moment, over and over; after every kill each file parses in full
// and holds one of the two sets whole.
#include "engine/app/GameConfig.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/input/IOStatus.h"
#include "engine/math/Random.h"
#include "states/OptionsState.h"
#include "support/GlobalReset.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A few hundred in the suite; GAME_SAVE_KILLS=1000 for the full check.
int Kills() {
    const char* kills = std::getenv("GAME_SAVE_KILLS");
    return kills && std::atoi(kills) > 0 ? std::atoi(kills) : 300;
}

struct Settings {
    int music;
    int sfx;
    int width;
    int height;
    const char* jumpKey;
};
constexpr Settings kSets[2] = {{10, 20, 800, 600, "SPACE"}, {90, 80, 1024, 768, "TAB"}};

class ConfigReader : public CXMLParser {
public:
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        ApplyConfigElement(name, attributes, config);
    }
    GameConfig config;
};

// Which set the config holds (-1: neither, or a mix).
int ConfigSet(const GameConfig& config) {
    for (int i = 0; i < 2; ++i) {
        const Settings& s = kSets[i];
        if (config.musicVolume == s.music && config.sfxVolume == s.sfx && config.width == s.width &&
            config.height == s.height) {
            return i;
        }
    }
    return -1;
}

class SaveKill : public testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        data = std::make_unique<TestData>();
        data->CopyBuilt("xml", "xml", "controls.xml");
        data->Write("xml", "config.xml",
                    ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                              "<options quality=\"high\" music=\"10\" sfx=\"20\"/>"));
        data->WriteLocation();
        folder = DataLocatorManager::Instance()->GetPath("xml");
        SeedGameRand(24);
    }
    void TearDown() override {
        data.reset();
        ResetGlobalState();
    }

    // The child's loop: the first set, then the second, for ever; it says
    // on `ready` when its first and its second rounds are written, so that
    // the kills fall among the saves whatever its start took, and the time
    // between the two tells how long a round takes on this machine.
    [[noreturn]] void Rewrite(int ready) {
        ioStatus.LoadControls(folder + "controls.xml");
        for (int round = 0;; ++round) {
            if (round == 1 || round == 2) {
                const char byte = 1;
                (void)!write(ready, &byte, 1);
            }
            const Settings& s = kSets[round % 2];
            optionsState.working = gameConfig;
            optionsState.working.musicVolume = s.music;
            optionsState.working.sfxVolume = s.sfx;
            optionsState.working.width = s.width;
            optionsState.working.height = s.height;
            optionsState.ApplyAndSave();
            gameConfig = optionsState.working;
            ioStatus.SetBinding(s.jumpKey, 0, 0);
            ioStatus.SaveControls();
        }
    }

    std::unique_ptr<TestData> data;
    std::string folder;
};

TEST_F(SaveKill, BothFilesHoldTheOldOrTheNewSettingsAfterEveryKill) {
    gameConfig.musicVolume = kSets[0].music;
    gameConfig.sfxVolume = kSets[0].sfx;
    int seenSets[2][2] = {{0, 0}, {0, 0}};
    const int kills = Kills();
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(ready[0]);
            Rewrite(ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child ended before its first save";
        const auto first = std::chrono::steady_clock::now();
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child ended before its second save";
        const auto oneRound = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first);
        close(ready[0]);
        // Up to a few rounds of saves, however slow a round is here.
        const long most = std::max<long>(4 * oneRound.count(), 100);
        std::this_thread::sleep_for(std::chrono::microseconds(most * GameRand() / 32768));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";

        ConfigReader config;
        ASSERT_TRUE(config.LoadFile(folder + "config.xml")) << "kill " << round;
        const int configSet = ConfigSet(config.config);
        ASSERT_NE(configSet, -1) << "kill " << round << ": a mix of the two settings";
        ++seenSets[0][configSet];

        IOStatus controls;
        ASSERT_TRUE(controls.LoadControls(folder + "controls.xml")) << "kill " << round;
        const std::string jump = GetKeyboardBindingName(controls.jump);
        ASSERT_TRUE(jump == kSets[0].jumpKey || jump == kSets[1].jumpKey) << "kill " << round << ": " << jump;
        ++seenSets[1][jump == kSets[1].jumpKey];
    }
    // The kills fell at different moments: both sets were found in both files.
    for (const auto& file : seenSets) {
        EXPECT_GT(file[0], 0);
        EXPECT_GT(file[1], 0);
    }
    // A save after the kills clears what the killed saves left behind.
    ioStatus.LoadControls(folder + "controls.xml");
    ASSERT_TRUE(ioStatus.SaveControls());
    optionsState.working = gameConfig;
    optionsState.working.musicVolume = 55;
    optionsState.ApplyAndSave();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".saving."), std::string::npos) << entry.path();
    }
}

}  // namespace

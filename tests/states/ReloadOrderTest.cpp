// The reload after a quality change, in the whole game: the effect cache is
// marked stale first, then the player's, the fade's and the screen quad's
// effects come back before any state's, the states follow in table order,
// and the managers' objects come last.
#include "engine/render/EffectCache.h"
#include "engine/state/IGameState.h"
#include "support/GameDriver.h"
#include "support/RecordingState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The player and the planets get effect files of their own (copies of
// shader.fx), so that the cache tells which of them came back when.
const char* const kWatched[] = {"player.fx", "fade.fx", "shader.fx", "planet.fx"};

class ReloadProbe : public RecordingState {
public:
    ReloadProbe(std::string name, std::vector<std::string>& log) : RecordingState(std::move(name)), log(log) {}
    void ReloadEffects() override {
        RecordingState::ReloadEffects();
        log.push_back(name);
        for (const char* effect : kWatched) {
            stale.push_back(EffectCache::Instance()->IsStale(effect));
        }
    }
    std::vector<std::string>& log;
    std::vector<bool> stale;  // per watched effect, when this state reloaded
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string Built(const std::string& folder, const std::string& name) {
    std::ifstream in(TestData::BuiltData() / folder / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReloadOrder, StaleFirstThenPlayerFadeAndScreenQuadThenStatesInOrderThenManagers) {
    GameDriver driver;
    for (const auto& entry : std::filesystem::directory_iterator(TestData::BuiltData() / "shaders")) {
        driver.data.CopyBuilt("shader", "shaders", entry.path().filename().string());
    }
    driver.data.Write("shader", "player.fx", Built("shaders", "shader.fx"));
    driver.data.Write("shader", "planet.fx", Built("shaders", "shader.fx"));
    driver.data.Write("xml", "player.xml", Replace(Built("xml", "player.xml"), "\"shader.fx\"", "\"player.fx\""));
    driver.data.Write("xml", "planets.xml", Replace(Built("xml", "planets.xml"), "\"shader.fx\"", "\"planet.fx\""));

    // One probe before every state of the table, one after them all.
    std::vector<std::string> log;
    ReloadProbe first("first_probe", log);
    ReloadProbe last("last_probe", log);
    int count = kStateTableSize;  // up to the last state, over any gap
    while (count > 0 && !stateTable[count - 1]) {
        --count;
    }
    ASSERT_LT(count + 2, kStateTableSize);
    std::move_backward(stateTable, stateTable + count, stateTable + count + 1);
    stateTable[0] = &first;
    stateTable[count + 1] = &last;

    ASSERT_TRUE(driver.Start());
    ASSERT_EQ(driver.Frames(2), 2);
    for (const char* effect : kWatched) {
        ASSERT_FALSE(EffectCache::Instance()->IsStale(effect)) << effect << " was never loaded";
    }
    driver.game.ReloadEffects();

    EXPECT_EQ(log, (std::vector<std::string>{"first_probe", "last_probe"}));
    // player.fx, fade.fx, shader.fx (the screen quad) back; planet.fx stale.
    const std::vector<bool> beforeTheManagers = {false, false, false, true};
    EXPECT_EQ(first.stale, beforeTheManagers);
    EXPECT_EQ(last.stale, beforeTheManagers);
    for (const char* effect : kWatched) {
        EXPECT_FALSE(EffectCache::Instance()->IsStale(effect)) << effect;
    }
    EXPECT_EQ(driver.Frames(2), 2);
}

}  // namespace

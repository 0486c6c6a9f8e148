// What sounds.xml makes of the sound folder, the manager's place in the
// game's start-up and teardown, and the shipped data.
#include "SoundFixture.h"

#include "engine/app/Game.h"
#include "engine/state/IGameState.h"
#include "support/RecordingState.h"

#include <set>

namespace {

class SoundLoad : public SoundTest {};

// The names of a map by name.
template <typename Map>
std::set<std::string> NamesOf(const Map& map) {
    std::set<std::string> names;
    for (const auto& entry : map) names.insert(entry.first);
    return names;
}

TEST_F(SoundLoad, ReadsAmbientsAndSamplesAnywhereAndSkipsWhatDoesNotLoad) {
    WriteSound("ambient/calm.wav", 200, Sine(220));
    WriteSound("samples/short.wav", 100, Sine(880));
    WriteSound("samples/long.wav", 400, Sine(440));
    // Bytes that are no sound file: loading fails and "noise" is skipped.
    WriteFile("samples/text.wav", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    // The ambient nested in <group> still loads. The ambient file is looked for under ambient/,
    // where short.wav is not. <music> is neither element kind.
    WriteSoundsXml(
        "<group><ambient name=\"calm\" file=\"calm.wav\"/></group>\n"
        "<sample name=\"step\" file=\"short.wav\"/>\n"
        "<sample name=\"step\" file=\"long.wav\"/>\n"  // a later entry replaces the earlier
        "<sample name=\"gone\" file=\"missing.wav\"/>\n"
        "<sample name=\"noise\" file=\"text.wav\"/>\n"
        "<ambient name=\"wrong_folder\" file=\"short.wav\"/>\n"
        "<music name=\"other\" file=\"calm.wav\"/>");
    SoundManager* sound = Start();

    EXPECT_EQ(sound->ambients.size(), 1u);
    ASSERT_TRUE(sound->ambients.count("calm"));
    EXPECT_TRUE(BassHarness_IsLooping(sound->ambients.at("calm")));
    // "gone" and "noise" failed to load, so only "step" remains.
    EXPECT_EQ(std::set<std::string>({"step"}), NamesOf(sound->samples));

    const HCHANNEL step = sound->PlaySampleChannel("step");
    // 200 ms is past the 100 ms file but within the 400 ms one.
    BassTest_Advance(200);
    EXPECT_TRUE(BassHarness_IsPlaying(step)) << "the 400 ms file, not the 100 ms one";
    sound->PlayAmbient("wrong_folder");
    sound->PlaySample("gone");
    sound->PlaySample("noise");
    // Only "step" sounds: every other request names nothing that loaded.
    EXPECT_EQ(BassHarness_ActiveCount(), 1);
}

TEST_F(SoundLoad, WithoutSoundsXmlTheGameIsSilentAndCarriesOn) {
    // No sounds.xml was written, yet the manager is still created.
    SoundManager* sound = Start();
    EXPECT_TRUE(sound->ambients.empty());
    EXPECT_TRUE(sound->samples.empty());
    sound->PlayAmbient("menu_background");
    sound->StopAmbient();
    EXPECT_EQ(sound->PlaySampleChannel("option_selected"), 0u);
    // A volume change with nothing loaded starts nothing.
    sound->IncreaseMusicVolume();
    EXPECT_EQ(BassHarness_ActiveCount(), 0);
}

// Every name the shipped sounds.xml gives loads from the generated files.
TEST(ShippedSounds, EveryEntryLoads) {
    BassTest_UseManualClock(true);
    SoundFiles files;
    ASSERT_TRUE(files.LoadFile((TestData::BuiltData() / "xml" / "sounds.xml").string()));
    ASSERT_FALSE(files.ambients.empty());
    ASSERT_FALSE(files.samples.empty());

    TestData data;
    data.WriteLocation();
    SoundManager* sound = SoundManager::Instance();
    // The manager's names must match those the parser read from the built sounds.xml.
    const std::set<std::string> loadedAmbients = NamesOf(sound->ambients);
    EXPECT_EQ(loadedAmbients, NamesOf(files.ambients));
    EXPECT_EQ(NamesOf(sound->samples), NamesOf(files.samples));
    for (const char* name : {"menu_background", "to_be_continued"}) {
        EXPECT_TRUE(loadedAmbients.count(name)) << name;
    }
    // This plain TEST has no fixture TearDown, so both managers are destroyed here and the next
    // test starts without them.
    SoundManager::Destroy();
    DataLocatorManager::Destroy();
}

TEST(SoundStartUp, TheGameCreatesTheManagerWithTheConfiguredVolumesAndFreesItFirst) {
    BassTest_UseManualClock(true);
    TestData data;
    data.Write("xml", "config.xml",
               ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"320\" height=\"240\"/>",
                         "<options quality=\"high\" music=\"35\" sfx=\"60\"/>"));
    data.CopyBuilt("xml", "xml", "sounds.xml");
    data.WriteLocation();
    RecordingState menu("menu_state");
    // The slot points at a local. It is cleared after Shutdown so no pointer to it outlives the
    // test.
    stateTable[0] = &menu;
    Game game;
    ASSERT_TRUE(game.Init());
    SoundManager* sound = SoundManager::Existing();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->musicVolume, 35);
    EXPECT_EQ(sound->sfxVolume, 60);
    EXPECT_FALSE(sound->ambients.empty());
    sound->PlayAmbient("menu_background");
    // The handle is copied so it can still be queried after the manager is gone.
    const HSTREAM music = *sound->currentAmbient;
    EXPECT_EQ(BassHarness_Volume(music), 35);

    // Shutdown destroys the manager and closes the output, and the copied stream stops with it.
    game.Shutdown();
    stateTable[0] = nullptr;
    EXPECT_EQ(SoundManager::Existing(), nullptr);
    EXPECT_EQ(BassHarness_Device(), -1) << "the audio output is closed";
    EXPECT_FALSE(BassHarness_IsPlaying(music));
}

}  // namespace

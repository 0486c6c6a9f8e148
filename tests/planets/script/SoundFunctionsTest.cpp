// The scripts' music and effects: ambients whatever the samples switch
// says, samples only while it is on, and stopping the current ambient.
#include "ScriptKit.h"

#include "engine/sound/SoundFixture.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

namespace {

// The fixture gives every test two ambients, "a" and "b", and one sample, "hit", loaded from files
// written here. Its two handles, scripts and sound, are filled in SetUp.
class SoundNatives : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteSound("ambient/a.wav", 1000, Constant(4000));
        WriteSound("ambient/b.wav", 1000, Constant(8000));
        WriteSound("samples/hit.wav", 300, Constant(10000));
        WriteSoundsXml("<ambient name=\"a\" file=\"a.wav\"/>\n<ambient name=\"b\" file=\"b.wav\"/>\n"
                       "<sample name=\"hit\" file=\"hit.wav\"/>");
        // The WAV files and the sounds XML have to be written before Start. The asserts then stop
        // the test at once unless both ambients and the single sample were loaded.
        sound = Start();
        ASSERT_EQ(sound->ambients.size(), 2u);
        ASSERT_EQ(sound->samples.size(), 1u);
        // The scripts start only once the manager exists, so the sound natives have a manager to
        // act on.
        scripts.Start();
    }

    Scripts scripts{data};
    // Null until SetUp sets it from Start().
    SoundManager* sound = nullptr;
};

TEST_F(SoundNatives, AmbientPlaysWhileSamplesAreDisabled) {
    // With the samples switch off, an ambient still plays and becomes the current one.
    samplesEnabled = false;
    ASSERT_EQ(scripts.Run("play_ambient('a')"), 0);
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("a"));
    EXPECT_TRUE(BassHarness_IsPlaying(sound->ambients.at("a")));
}

TEST_F(SoundNatives, AmbientIgnoresWrongArguments) {
    // Each call has no argument, a nil or boolean argument, too many arguments, or an unknown
    // name. Each run still returns 0, and nothing plays.
    for (const char* call : {"play_ambient()", "play_ambient(nil)", "play_ambient(true)", "play_ambient('a', 'b')",
                             "play_ambient('nothing')"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(scripts.Run(call), 0);
        EXPECT_EQ(sound->currentAmbient, nullptr);
        EXPECT_EQ(BassHarness_ActiveCount(), 0);
    }
}

TEST_F(SoundNatives, SampleFollowsTheSamplesSwitch) {
    const HSAMPLE hit = sound->samples.at("hit");
    // The switch is read at each play_sample call. The call that follows `enable_samples(false)`
    // starts no voice, and the one after `enable_samples(true)` starts one.
    ASSERT_EQ(scripts.Run("enable_samples(false) play_sample('hit')"), 0);
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 0);
    ASSERT_EQ(scripts.Run("enable_samples(true) play_sample('hit')"), 0);
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 1);
    // The clock is not advanced, so the first voice of the 300 ms sample is still running.
    // Malformed calls must leave the count at 1.
    for (const char* call : {"play_sample()", "play_sample(nil)", "play_sample('hit', 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(scripts.Run(call), 0);
        EXPECT_EQ(BassHarness_ActiveVoices(hit), 1);
    }
}

TEST_F(SoundNatives, StopAmbientStopsTheCurrentOneWhateverTheArguments) {
    const HSTREAM a = sound->ambients.at("a");
    ASSERT_EQ(scripts.Run("play_ambient('a')"), 0);
    // stop_ambient ignores what it is given.
    ASSERT_EQ(scripts.Run("stop_ambient(1, 2)"), 0);
    EXPECT_FALSE(BassHarness_IsPlaying(a));
    EXPECT_EQ(sound->currentAmbient, nullptr);
    EXPECT_EQ(scripts.Run("stop_ambient()"), 0) << "a second stop does nothing";
    EXPECT_EQ(sound->currentAmbient, nullptr);
}

TEST_F(SoundNatives, StopAmbientLeavesTheOneFadingOut) {
    const HSTREAM a = sound->ambients.at("a");
    const HSTREAM b = sound->ambients.at("b");
    // Switching from "a" to "b" leaves "a" fading out.
    ASSERT_EQ(scripts.Run("play_ambient('a') play_ambient('b')"), 0);
    BassTest_Advance(1000);
    // After 1000 ms, stopping cuts "b" at once but leaves "a" fading. "a" has ended 1500 ms later,
    // 2500 ms after the switch.
    ASSERT_EQ(scripts.Run("stop_ambient()"), 0);
    EXPECT_FALSE(BassHarness_IsPlaying(b));
    EXPECT_TRUE(BassHarness_IsPlaying(a)) << "still fading";
    BassTest_Advance(1500);
    EXPECT_FALSE(BassHarness_IsPlaying(a));
    ASSERT_EQ(scripts.Run("play_ambient('a')"), 0) << "music starts again after a stop";
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("a"));
}

}  // namespace

// Before any sound manager exists the sound natives make none (a script
// never starts the sound system) and do nothing.
TEST(SoundNativesWithoutManager, NoneMakesASoundManager) {
    TestData data;
    {
        // The inner scope destroys the scripts before the locator manager is destroyed.
        Scripts scripts{data};
        for (const char* call : {"stop_ambient()", "play_ambient('a')", "play_sample('hit')"}) {
            SCOPED_TRACE(call);
            EXPECT_EQ(scripts.Run(call), 0);
            EXPECT_EQ(SoundManager::Existing(), nullptr);
        }
    }
    DataLocatorManager::Destroy();
}

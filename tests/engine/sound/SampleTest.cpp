// Sound effects: played by name at the effects volume, at most five of one
// sample at once, and channels that a caller may stop later.
#include "SoundFixture.h"

namespace {

// A constant level, so a mixed value is kLevel * volume / 100.
constexpr int16_t kLevel = 10000;

class Samples : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // hit lasts 300 ms, which sets when its voices end in the tests below. beep is a second
        // sample with voices of its own.
        WriteSound("samples/hit.wav", 300, Constant(kLevel));
        WriteSound("samples/beep.wav", 100, Sine(1000));
        WriteSoundsXml("<sample name=\"hit\" file=\"hit.wav\"/>\n<sample name=\"beep\" file=\"beep.wav\"/>");
    }

    void StartWithEffectsAt(int volume, bool device = false) {
        sound = Start(device);
        ASSERT_EQ(sound->samples.size(), 2u);
        // sfxVolume is set after Start, and each play takes it up.
        sound->sfxVolume = volume;
        // The sample handle. BassHarness_ActiveVoices(hit) counts how many of its channels are
        // sounding.
        hit = sound->samples.at("hit");
    }

    SoundManager* sound = nullptr;
    HSAMPLE hit = 0;
};

TEST_F(Samples, APlayIsHeardOnceAtTheEffectsVolume) {
    StartWithEffectsAt(60, true);
    const HCHANNEL channel = sound->PlaySampleChannel("hit");
    ASSERT_NE(channel, 0u);
    EXPECT_TRUE(BassHarness_IsPlaying(channel));
    EXPECT_EQ(BassHarness_Volume(channel), 60);
    EXPECT_FALSE(BassHarness_IsLooping(channel));
    BassTest_Advance(100);
    // 10000 * 60 / 100 = 6000.
    EXPECT_EQ(LastMixValue(), kLevel * 60 / 100);
    // 350 ms in total, past the 300 ms sample.
    BassTest_Advance(250);
    EXPECT_FALSE(BassHarness_IsPlaying(channel)) << "played once";

    sound->PlaySample("hit");
    // PlaySample returns nothing, so the voice count shows it started. The ended channel is not
    // counted.
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 1);
}

TEST_F(Samples, FiveAtOnceAndTheSixthIsDroppedUntilOneEnds) {
    StartWithEffectsAt(100);
    std::vector<HCHANNEL> voices;
    for (int i = 0; i < 5; ++i) {
        voices.push_back(sound->PlaySampleChannel("hit"));
        ASSERT_NE(voices.back(), 0u) << "voice " << i + 1;
        // Voices start at 0, 20, 40, 60 and 80 ms, so they end at 300 through 380 ms.
        BassTest_Advance(20);
    }
    EXPECT_EQ(sound->PlaySampleChannel("hit"), 0u) << "a sixth while five play";
    sound->PlaySample("hit");
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 5);
    for (HCHANNEL voice : voices) {
        EXPECT_TRUE(BassHarness_IsPlaying(voice)) << "the first five play on";
    }
    EXPECT_NE(sound->PlaySampleChannel("beep"), 0u) << "another sample has voices of its own";

    // The second voice ends at 320 ms, so exactly one slot is free. beep, started at 100 ms, has
    // also ended.
    BassTest_Advance(205);  // 305 ms: the first voice has ended, the others play on
    EXPECT_FALSE(BassHarness_IsPlaying(voices[0]));
    const HCHANNEL again = sound->PlaySampleChannel("hit");
    EXPECT_NE(again, 0u) << "a freed voice is used again";
    EXPECT_TRUE(BassHarness_IsPlaying(again));
    // Four old voices plus the new one.
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 5);
}

TEST_F(Samples, AStaleChannelsStopNeverCutsALaterPlayback) {
    StartWithEffectsAt(100);
    const HCHANNEL attack = sound->PlaySampleChannel("hit");
    ASSERT_NE(attack, 0u);
    for (int i = 0; i < 4; ++i) {
        sound->PlaySample("hit");
    }
    // 400 ms is past every 300 ms voice.
    BassTest_Advance(400);  // all five have ended
    std::vector<HCHANNEL> later;
    for (int i = 0; i < 5; ++i) {
        later.push_back(sound->PlaySampleChannel("hit"));
        ASSERT_NE(later.back(), 0u);
        EXPECT_NE(later.back(), attack) << "handles are never handed out twice";
    }
    // The stop names a stale handle. It must not reach a voice that took its slot.
    BASS_ChannelStop(attack);  // the caller's stop, long after its sound ended
    for (HCHANNEL channel : later) {
        EXPECT_TRUE(BassHarness_IsPlaying(channel));
    }
}

TEST_F(Samples, NothingPlaysForAnUnknownNameOrWithTheEffectsOff) {
    StartWithEffectsAt(100);
    EXPECT_EQ(sound->PlaySampleChannel("no_such_sound"), 0u);
    EXPECT_EQ(sound->PlaySampleChannel(nullptr), 0u);
    sound->PlaySample("no_such_sound");
    EXPECT_EQ(BassHarness_ActiveCount(), 0);

    // An effects volume of 0 blocks both kinds of play.
    sound->sfxVolume = 0;
    EXPECT_EQ(sound->PlaySampleChannel("hit"), 0u);
    sound->PlaySample("hit");
    EXPECT_EQ(BassHarness_ActiveCount(), 0);
}

TEST_F(Samples, WithoutAnOutputDeviceEverythingLoadsAndCountsSilently) {
    // The default device argument is false, so SDL's dummy driver leaves the no-sound device.
    StartWithEffectsAt(100);
    EXPECT_EQ(BassHarness_Device(), 0) << "the no-sound device";
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(sound->PlaySampleChannel("hit"), 0u);
    }
    // The limit of five holds without an output.
    EXPECT_EQ(sound->PlaySampleChannel("hit"), 0u);
    BassTest_Advance(100);
    // 100 ms into 300, all five still count.
    EXPECT_EQ(BassHarness_ActiveVoices(hit), 5);
    EXPECT_EQ(PeakOfLastMix(), 0);
}

TEST_F(Samples, AStopAfterTheManagerWentIsHarmless) {
    StartWithEffectsAt(100);
    const HCHANNEL channel = sound->PlaySampleChannel("hit");
    ASSERT_NE(channel, 0u);
    // Destroy frees the output along with the manager.
    SoundManager::Destroy();
    EXPECT_EQ(BassHarness_Device(), -1) << "the output is freed with the manager";
    // A stop on a handle from the freed output fails and changes nothing.
    EXPECT_FALSE(BASS_ChannelStop(channel));
    EXPECT_FALSE(BassHarness_IsPlaying(channel));
}

}  // namespace

// The music: one current ambient, the 2.5-second cross-fade when it
// changes, the same ambient asked for again, stops, and the music volume.
#include "SoundFixture.h"

namespace {

constexpr int16_t kLevelA = 4000;
constexpr int16_t kLevelB = 12000;

class Ambient : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // One second loops of a constant level each: the mix shows who sounds.
        WriteSound("ambient/a.wav", 1000, Constant(kLevelA));
        WriteSound("ambient/b.wav", 1000, Constant(kLevelB));
        WriteSoundsXml("<ambient name=\"a\" file=\"a.wav\"/>\n<ambient name=\"b\" file=\"b.wav\"/>");
    }

    // Sets musicVolume straight after Start; PlayAmbient applies it when it starts a stream. With
    // `device` true the real output is used, so LastMixValue can read the mix. A failed ASSERT
    // returns from this helper only and leaves a and b at 0, but the fatal failure still fails the
    // test.
    void StartWithMusicAt(int volume, bool device = false) {
        sound = Start(device);
        ASSERT_EQ(sound->ambients.size(), 2u);
        sound->musicVolume = volume;
        // These copy the stream handles so the BassHarness queries can name them. currentAmbient
        // and previousAmbient point into the map, so the tests compare them with
        // &ambients.at(...).
        a = sound->ambients.at("a");
        b = sound->ambients.at("b");
    }

    SoundManager* sound = nullptr;
    HSTREAM a = 0;
    HSTREAM b = 0;
};

TEST_F(Ambient, PlaysLoopingFromTheStartAtTheMusicVolume) {
    StartWithMusicAt(80);
    sound->PlayAmbient("a");
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("a"));
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    EXPECT_TRUE(BassHarness_IsLooping(a));
    EXPECT_EQ(BassHarness_Volume(a), 80);
    // 2300 ms on a 1000 ms loop is two full passes and 300 ms, so the position wraps to 300.
    BassTest_Advance(2300);
    EXPECT_TRUE(BassHarness_IsPlaying(a)) << "an ambient loops";
    EXPECT_NEAR(BassHarness_PositionMs(a), 300.0, 1.0);
}

TEST_F(Ambient, ASwitchSoundsBothForTwoAndAHalfSecondsThenStopsTheOld) {
    StartWithMusicAt(80, true);
    sound->PlayAmbient("a");
    BassTest_Advance(500);
    // 4000 * 80 / 100 = 3200: only "a" sounds.
    EXPECT_EQ(LastMixValue(), kLevelA * 80 / 100);

    sound->PlayAmbient("b");
    EXPECT_EQ(sound->previousAmbient, &sound->ambients.at("a"));
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("b"));
    EXPECT_EQ(BassHarness_Volume(b), 80) << "the new music starts at full volume at once";
    EXPECT_NEAR(BassHarness_PositionMs(b), 0.0, 0.1);

    BassTest_Advance(1250);
    // The fade is linear over 2500 ms, so at 1250 ms a is at 80 / 2 = 40.
    EXPECT_NEAR(BassHarness_Volume(a), 40, 1) << "half way down";
    // Both are heard: the old at its falling level over the new one.
    EXPECT_NEAR(LastMixValue(), kLevelA * 40 / 100 + kLevelB * 80 / 100, 40);

    // 1250 + 1249 = 2499 ms into the fade.
    BassTest_Advance(1249);
    EXPECT_TRUE(BassHarness_IsPlaying(a)) << "still fading just before 2.5 s";
    BassTest_Advance(1);
    EXPECT_FALSE(BassHarness_IsPlaying(a)) << "stopped at 2.5 s";
    EXPECT_TRUE(BassHarness_IsPlaying(b));
    EXPECT_EQ(BassHarness_Volume(b), 80);
    // This advance makes the last mix come entirely from after a stopped.
    BassTest_Advance(100);
    // 12000 * 80 / 100 = 9600, with nothing of a left in it.
    EXPECT_EQ(LastMixValue(), kLevelB * 80 / 100) << "only the new music is left";
}

TEST_F(Ambient, TheSameAmbientAgainRestartsItAndDoesNotFadeIt) {
    StartWithMusicAt(70);
    sound->PlayAmbient("a");
    BassTest_Advance(700);
    sound->PlayAmbient("a");
    // Both point at "a", so there is no other stream to fade out.
    EXPECT_EQ(sound->previousAmbient, sound->currentAmbient);
    EXPECT_NEAR(BassHarness_PositionMs(a), 0.0, 0.1) << "from the beginning again";
    EXPECT_EQ(BassHarness_Volume(a), 70);
    // 3000 ms is longer than the whole 2500 ms fade. a still plays at full volume, so no fade-out
    // was left running on it.
    BassTest_Advance(3000);
    EXPECT_TRUE(BassHarness_IsPlaying(a)) << "the fade-out must have been replaced";
    EXPECT_EQ(BassHarness_Volume(a), 70);
}

TEST_F(Ambient, SwitchingBackDuringTheFadeKeepsTheOneAskedFor) {
    StartWithMusicAt(100);
    sound->PlayAmbient("a");
    BassTest_Advance(100);
    sound->PlayAmbient("b");
    BassTest_Advance(1000);
    // 1000 ms into a's fade-out, a becomes current again and b becomes the one that fades out.
    sound->PlayAmbient("a");  // while "a" is still fading out
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("a"));
    EXPECT_EQ(sound->previousAmbient, &sound->ambients.at("b"));
    EXPECT_EQ(BassHarness_Volume(a), 100);
    // b's fade began at the switch back, so after 2500 ms it has run its full length and b has
    // stopped.
    BassTest_Advance(2500);
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    EXPECT_EQ(BassHarness_Volume(a), 100);
    EXPECT_FALSE(BassHarness_IsPlaying(b));
}

TEST_F(Ambient, AVolumeChangeDuringTheFadeStillEndsIt) {
    StartWithMusicAt(80);
    sound->PlayAmbient("a");
    sound->PlayAmbient("b");
    BassTest_Advance(1000);
    // 80 - 5 = 75, set on both streams. The fade started at 0 ms and is 1000 ms in.
    sound->DecreaseMusicVolume();
    EXPECT_EQ(BassHarness_Volume(a), 75) << "applied to the fading music too";
    EXPECT_EQ(BassHarness_Volume(b), 75);
    BassTest_Advance(750);
    // At 1000 ms a fades from 75 over the 1500 ms left. After 750 ms, half remains: 37.5, within 1
    // of 38.
    EXPECT_NEAR(BassHarness_Volume(a), 38, 1) << "the fade goes on from the new volume";
    sound->IncreaseMusicVolume();
    // 1000 + 750 + 750 = 2500 ms: the fade's end, unchanged by either volume step.
    BassTest_Advance(750);
    EXPECT_FALSE(BassHarness_IsPlaying(a)) << "and ends on time";
    EXPECT_TRUE(BassHarness_IsPlaying(b));
    EXPECT_EQ(BassHarness_Volume(b), 80);
}

TEST_F(Ambient, StopEndsTheCurrentAtOnceAndLetsTheOldFadeOn) {
    StartWithMusicAt(100);
    sound->PlayAmbient("a");
    sound->PlayAmbient("b");
    BassTest_Advance(500);
    // StopAmbient comes 500 ms into the fade. It stops only current b; a's fade carries on to its
    // 2500 ms end.
    sound->StopAmbient();
    EXPECT_EQ(sound->currentAmbient, nullptr);
    EXPECT_FALSE(BassHarness_IsPlaying(b));
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    sound->StopAmbient();  // nothing current: nothing happens
    // 500 + 2000 = 2500 ms, the end of a's fade.
    BassTest_Advance(2000);
    EXPECT_FALSE(BassHarness_IsPlaying(a));

    // With nothing current the next ambient simply starts.
    sound->PlayAmbient("a");
    // 3000 ms is past any fade length, so a is not being faded.
    BassTest_Advance(3000);
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    EXPECT_EQ(BassHarness_Volume(a), 100);
}

TEST_F(Ambient, AnUnknownNameChangesNothing) {
    StartWithMusicAt(100);
    sound->PlayAmbient("a");
    sound->PlayAmbient("no_such_music");
    sound->PlayAmbient(nullptr);
    EXPECT_EQ(sound->currentAmbient, &sound->ambients.at("a"));
    // Neither bad name became a switch, so nothing was moved to previous.
    EXPECT_EQ(sound->previousAmbient, nullptr);
    BassTest_Advance(3000);
    EXPECT_TRUE(BassHarness_IsPlaying(a));
}

TEST_F(Ambient, MusicVolumeZeroStartsNothingUntilTheNextRequest) {
    StartWithMusicAt(0);
    sound->PlayAmbient("a");
    // At music volume 0, PlayAmbient neither starts a stream nor sets currentAmbient.
    EXPECT_EQ(sound->currentAmbient, nullptr);
    EXPECT_EQ(BassHarness_ActiveCount(), 0);
    sound->IncreaseMusicVolume();
    // 0 + 5.
    EXPECT_EQ(sound->musicVolume, 5);
    EXPECT_EQ(BassHarness_ActiveCount(), 0) << "raising the volume starts no music";
    sound->PlayAmbient("a");
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    EXPECT_EQ(BassHarness_Volume(a), 5);
}

TEST_F(Ambient, TurnedDownToZeroTheMusicRunsOnSilently) {
    StartWithMusicAt(100, true);
    sound->PlayAmbient("a");
    // 20 steps of 5 take 100 down to 0. The 21st step below stays clamped at 0.
    for (int i = 0; i < 20; ++i) {
        sound->DecreaseMusicVolume();
    }
    EXPECT_EQ(sound->musicVolume, 0);
    sound->DecreaseMusicVolume();
    EXPECT_EQ(sound->musicVolume, 0);
    BassTest_Advance(200);
    EXPECT_TRUE(BassHarness_IsPlaying(a));
    EXPECT_EQ(BassHarness_Volume(a), 0);
    // The stream runs on at volume 0, so the mix peak is 0.
    EXPECT_EQ(PeakOfLastMix(), 0);
}

struct VolumeStep {
    int start;
    // Each step moves the volume by 5, clamped to 0..100.
    int increases;  // negative: that many decreases
    int expected;
};

class MusicVolumeSteps : public Ambient, public ::testing::WithParamInterface<VolumeStep> {};

TEST_P(MusicVolumeSteps, MoveInFivesWithin0To100AndReachThePlayingMusic) {
    const VolumeStep& step = GetParam();
    StartWithMusicAt(step.start);
    // At start 0, PlayAmbient starts nothing, so a has no volume to check.
    if (step.start > 0) {
        sound->PlayAmbient("a");
    }
    for (int i = 0; i < std::abs(step.increases); ++i) {
        if (step.increases > 0) {
            sound->IncreaseMusicVolume();
        } else {
            sound->DecreaseMusicVolume();
        }
    }
    EXPECT_EQ(sound->musicVolume, step.expected);
    if (step.start > 0) {
        EXPECT_EQ(BassHarness_Volume(a), step.expected);
    }
}

// Worked cases: 98 + 5 clamps to 100; 3 - 5 clamps to 0; 50 + 3 * 5 = 65; 100 - 25 * 5 = -25
// clamps to 0.
INSTANTIATE_TEST_SUITE_P(Steps, MusicVolumeSteps,
                         ::testing::Values(VolumeStep{100, -1, 95}, VolumeStep{100, 1, 100}, VolumeStep{98, 1, 100},
                                           VolumeStep{50, 3, 65}, VolumeStep{3, -1, 0}, VolumeStep{0, -1, 0},
                                           VolumeStep{0, 2, 10}, VolumeStep{100, -25, 0}),
                         [](const ::testing::TestParamInfo<VolumeStep>& info) {
                             const VolumeStep& s = info.param;
                             // Names such as From100Down1 or From0Up2. Each case must give a
                             // distinct name.
                             return "From" + std::to_string(s.start) + (s.increases > 0 ? "Up" : "Down") +
                                    std::to_string(std::abs(s.increases));
                         });

}  // namespace

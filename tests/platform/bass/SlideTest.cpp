// Timed slides: fade-out-and-stop, replacement by a newer slide, volume sets
// during a slide, and the music cross-fade the game builds from them.
#include "AudioFixture.h"

namespace {

// The music switch the game makes: fade the old ambient out and stop it,
// bring the new one to the music volume at once and start it over.
void SwitchAmbient(HSTREAM previous, HSTREAM next, int musicVolume)
{
    // A previous of 0 means no ambient was playing. Otherwise the old one fades from its volume to
    // 0 over 2500 ms and then stops.
    if (previous != 0) {
        ASSERT_TRUE(BASS_ChannelSlideAttributes(previous, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    }
    DWORD freq = 0, volume = 0;
    int pan = 0;
    // Freq and pan are read back only so that the set below changes nothing but the volume.
    // SetAttributes takes the frequency as int.
    ASSERT_TRUE(BASS_ChannelGetAttributes(next, &freq, &volume, &pan));
    ASSERT_TRUE(BASS_ChannelSetAttributes(next, static_cast<int>(freq), musicVolume, pan));
    // A volume set alone does not cancel a fade-out-and-stop still running on next (see
    // AVolumeSetDoesNotCancelAFadeOutAndStop). This slide replaces it, and since it slides to the
    // value just set, no change is heard. When previous equals next, the fade begun above is
    // replaced here.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(next, kUnchangedFreq, musicVolume, kUnchangedPan, 2500));
    // TRUE restarts the stream from position 0, which the tests check.
    ASSERT_TRUE(BASS_ChannelPlay(next, TRUE));
}

} // namespace

// Each test starts in a no-sound session with music_, a 500 ms looping stream, already playing at
// its default volume.
class BassSlide : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        OpenNoSound();
        music_ = Stream(WriteWav("music.wav", 500, Sine(220)), BASS_SAMPLE_LOOP);
        ASSERT_TRUE(BASS_ChannelPlay(music_, TRUE));
    }
    HSTREAM music_ = 0;
};

// The fade is linear from 100, so halfway through the 2500 ms it is at 50. The channel stops at
// exactly 2500 ms, not a millisecond before, and ends at volume 0 with no slide left.
TEST_F(BassSlide, FadeOutAndStopEndsTheChannelWhenTheSlideEnds)
{
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    EXPECT_TRUE(BassHarness_IsSliding(music_));
    BassTest_Advance(1250);
    EXPECT_EQ(50, BassHarness_Volume(music_));
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    BassTest_Advance(1249);
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    BassTest_Advance(1);
    EXPECT_FALSE(BassHarness_IsPlaying(music_));
    EXPECT_FALSE(BassHarness_IsSliding(music_));
    EXPECT_EQ(0, BassHarness_Volume(music_));
}

TEST_F(BassSlide, ASlideWithNoTimeAppliesAtOnce)
{
    // A time of 0 sets volume 30 and pan 60 at once and leaves no slide. A fade-out-and-stop of 0
    // stops the channel at once.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, 30, 60, 0));
    EXPECT_EQ(30, BassHarness_Volume(music_));
    EXPECT_FALSE(BassHarness_IsSliding(music_));
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 0));
    EXPECT_FALSE(BassHarness_IsPlaying(music_));
}

// After 1000 of 2500 ms the fade has gone from 100 to 60. The new slide starts from that 60, not
// from 100, and reaches 80 at 3000 ms, after the first slide would have stopped the channel.
TEST_F(BassSlide, ANewSlideReplacesTheRunningOne)
{
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    BassTest_Advance(1000);
    EXPECT_EQ(60, BassHarness_Volume(music_));
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, 80, kUnchangedPan, 2000));
    BassTest_Advance(1000); // halfway from 60 to 80
    EXPECT_EQ(70, BassHarness_Volume(music_));
    BassTest_Advance(2000); // well past the end of the first slide
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    EXPECT_EQ(80, BassHarness_Volume(music_));
    EXPECT_FALSE(BassHarness_IsSliding(music_));
}

// Slides of different attributes run side by side. The pan slide ends at 1500 ms, the fade still
// stops the channel at 2500 ms, and the pan keeps its final -100.
TEST_F(BassSlide, ASlideOfAnotherAttributeLeavesTheFadeOutRunning)
{
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    BassTest_Advance(500);
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kUnchangedVolume, -100, 1000));
    BassTest_Advance(2000);
    EXPECT_FALSE(BassHarness_IsPlaying(music_));
    int pan = 0;
    // Null pointers are accepted for the attributes not wanted.
    ASSERT_TRUE(BASS_ChannelGetAttributes(music_, nullptr, nullptr, &pan));
    EXPECT_EQ(-100, pan);
}

// Volume 100 set at 1000 ms is heard at once. The fade then runs from 100 to 0 over the 1500 ms
// left: 50 at 1750 ms, and stopped at exactly 2500 ms.
TEST_F(BassSlide, AVolumeSetDoesNotCancelAFadeOutAndStop)
{
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    BassTest_Advance(1000);
    ASSERT_TRUE(BASS_ChannelSetAttributes(music_, kUnchangedFreq, 100, kUnchangedPan));
    EXPECT_EQ(100, BassHarness_Volume(music_)); // heard at once...
    BassTest_Advance(750);
    EXPECT_EQ(50, BassHarness_Volume(music_)); // ...and faded out in the time left
    BassTest_Advance(749);
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    BassTest_Advance(1);
    EXPECT_FALSE(BassHarness_IsPlaying(music_));
}

// Stopping drops the pending fade-out-and-stop, so a replay after it keeps playing at 100, past
// the 2500 ms at which the fade would have ended.
TEST_F(BassSlide, StopCancelsTheSlideSoALaterPlayIsNotCut)
{
    ASSERT_TRUE(BASS_ChannelSlideAttributes(music_, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 2500));
    BassTest_Advance(1000);
    ASSERT_TRUE(BASS_ChannelStop(music_));
    ASSERT_TRUE(BASS_ChannelSetAttributes(music_, kUnchangedFreq, 100, kUnchangedPan));
    ASSERT_TRUE(BASS_ChannelPlay(music_, TRUE));
    BassTest_Advance(3000);
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    EXPECT_EQ(100, BassHarness_Volume(music_));
}

TEST_F(BassSlide, SlidesMoveTheMixSmoothly)
{
    // Only a real device gives a mix to read, so the no-sound session from SetUp is closed first,
    // which also kills music_.
    ASSERT_TRUE(BASS_Free());
    OpenDevice();
    const HSTREAM level = Stream(WriteWav("level.wav", 500, Constant(10000)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(level, TRUE));
    // A constant level of 10000, slid to volume 0 over one second, should come out as a straight
    // line from 10000 to 0.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(level, kUnchangedFreq, 0, kUnchangedPan, 1000));
    BassTest_Advance(1000);
    std::vector<int16_t> mix = BassHarness_LastMix();
    // One second in stereo is 2 * kRate interleaved samples, with left at the even indexes.
    ASSERT_EQ(static_cast<size_t>(2 * kRate), mix.size());
    // What the second of sounds came out as: from the limiter's look-ahead
    // on, into the next mix.
    BassTest_Advance(10);
    const std::vector<int16_t> next = BassHarness_LastMix();
    mix.insert(mix.end(), next.begin(), next.end());
    // Dropping OutputDelayFrames frames, two samples each, moves the slide's start to index 0.
    // Reading up to 2 * kRate - 1 afterwards needs the 10 ms mix to be at least as long as that
    // delay.
    mix.erase(mix.begin(), mix.begin() + 2 * static_cast<std::ptrdiff_t>(BassHarness_OutputDelayFrames()));
    EXPECT_NEAR(10000, mix[0], 5);
    // Frame kRate / 2 is half a second in, so the level is half of 10000.
    EXPECT_NEAR(5000, mix[kRate], 5); // left channel, halfway
    EXPECT_NEAR(0, mix[2 * kRate - 2], 5);
    int largestStep = 0;
    // A linear ramp moves about 10000 / kRate per frame, so a step above 2 between neighbouring
    // left samples means the volume moved in a jump.
    for (size_t i = 2; i < 2 * kRate; i += 2)
        largestStep = std::max(largestStep, std::abs(mix[i] - mix[i - 2]));
    EXPECT_LE(largestStep, 2);
}

// Both streams are constant levels, so each mixed frame is the sum of the two levels scaled by
// their volumes.
TEST_F(BassSlide, TwoAmbientsSoundTogetherThroughTheCrossFade)
{
    ASSERT_TRUE(BASS_Free());
    OpenDevice();
    const HSTREAM first = Stream(WriteWav("first.wav", 400, Constant(4000)), BASS_SAMPLE_LOOP);
    const HSTREAM second = Stream(WriteWav("second.wav", 300, Constant(1000)), BASS_SAMPLE_LOOP);
    SwitchAmbient(0, first, 100);
    // At 3000 ms the first stream's slide from 100 to 100 is over, and frame 0 shows its full 4000
    // in both channels.
    BassTest_Advance(3000);
    EXPECT_EQ(std::make_pair(4000, 4000), MixFrame(0));

    SwitchAmbient(first, second, 100);
    BassTest_Advance(1250);
    // In the check below, 2000 is the first stream at half of 4000 after 1250 of its 2500 ms fade.
    // 1000 is the second, which SwitchAmbient set straight to volume 100.
    EXPECT_TRUE(BassHarness_IsPlaying(first));
    EXPECT_TRUE(BassHarness_IsPlaying(second));
    // Halfway, less the limiter's look-ahead (the end of it is in the next
    // mix): both at about half their level.
    EXPECT_NEAR(2000 + 1000, MixFrame(kRate * 1250 / 1000 - 1 - BassHarness_OutputDelayFrames()).first, 5);
    BassTest_Advance(1250);
    // At 2500 ms the fade-out-and-stop ends the first stream, leaving only the second playing.
    EXPECT_FALSE(BassHarness_IsPlaying(first));
    EXPECT_EQ(std::vector<DWORD>{second}, BassHarness_Playing());
    BassTest_Advance(100);
    // Frame 0 of the last 100 ms mix holds only the second stream, at its full 1000.
    EXPECT_EQ(std::make_pair(1000, 1000), MixFrame(0));
}

// Switching back to music_ during its fade must not let that fade stop it. SwitchAmbient's volume
// slide replaces the fade, and music_ restarts from 0 at 70.
TEST_F(BassSlide, PlayingTheFadingAmbientAgainKeepsItPlaying)
{
    const HSTREAM other = Stream(WriteWav("other.wav", 300, Sine(330)), BASS_SAMPLE_LOOP);
    SwitchAmbient(0, music_, 70);
    SwitchAmbient(music_, other, 70);
    BassTest_Advance(1000);
    SwitchAmbient(other, music_, 70); // back while it still fades
    EXPECT_EQ(70, BassHarness_Volume(music_));
    EXPECT_NEAR(0.0, BassHarness_PositionMs(music_), 0.01);
    // 5000 ms runs past both 2500 ms fades, so other is stopped and music_ keeps its 70.
    BassTest_Advance(5000);
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    EXPECT_EQ(70, BassHarness_Volume(music_));
    EXPECT_FALSE(BassHarness_IsPlaying(other));
}

// With music_ as both previous and next, the fade-out-and-stop is begun and then replaced by the
// slide to 40. music_ restarts at 40 and is still playing after the 2500 ms a fade would take.
TEST_F(BassSlide, TheSameAmbientTwiceRestartsItAtTheMusicVolume)
{
    SwitchAmbient(0, music_, 100);
    BassTest_Advance(300);
    SwitchAmbient(music_, music_, 40);
    EXPECT_EQ(40, BassHarness_Volume(music_));
    EXPECT_NEAR(0.0, BassHarness_PositionMs(music_), 0.01);
    BassTest_Advance(3000);
    EXPECT_TRUE(BassHarness_IsPlaying(music_));
    EXPECT_EQ(40, BassHarness_Volume(music_));
}

// Playing, looping, stopping and restarting streams; attributes and what
// they do to the mix.
#include "AudioFixture.h"

using BassPlayback = AudioTest;

// The file lasts 300 ms, so at 299 ms both channels are still active, and only the looping one is
// left after that.
TEST_F(BassPlayback, LoopingStreamPlaysOnAndOneShotStreamEnds)
{
    OpenNoSound();
    const std::string path = WriteWav("ambient.wav", 300, Sine(220));
    const HSTREAM looping = Stream(path, BASS_SAMPLE_LOOP);
    const HSTREAM once = Stream(path);
    EXPECT_TRUE(BassHarness_IsLooping(looping));
    EXPECT_FALSE(BassHarness_IsLooping(once));
    EXPECT_FALSE(BassHarness_IsPlaying(looping));

    ASSERT_TRUE(BASS_ChannelPlay(looping, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(once, TRUE));
    BassTest_Advance(299);
    EXPECT_EQ(2, BassHarness_ActiveCount());
    // 1100 ms is three full 300 ms turns plus 200 ms, so the looping channel's position reads 200
    // while the one-shot ended at 300.
    BassTest_Advance(801); // 1.1 s in all
    EXPECT_TRUE(BassHarness_IsPlaying(looping));
    EXPECT_NEAR(200.0, BassHarness_PositionMs(looping), 0.05);
    EXPECT_FALSE(BassHarness_IsPlaying(once));
    EXPECT_EQ(std::vector<DWORD>{looping}, BassHarness_Playing());
}

// The test fails if a loop wrap leaves a gap or repeats a frame.
TEST_F(BassPlayback, LoopingWrapsWithoutAGap)
{
    OpenDevice();
    // 10 ms whose first frame stands out; two turns later it comes round again.
    const WaveGenerator wave = [](size_t frame, int) { return static_cast<int16_t>(frame == 0 ? 9000 : 1000); };
    // A stereo file of kRate / 100 frames (10 ms) is played at its own rate, so one output frame
    // is one file frame.
    const HSTREAM stream = Stream(Write("click.wav", WavBytes(kRate / 100, wave, kRate, 2)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // 30 ms covers three turns, so the loud first frame appears at frames 0, turn and 2 * turn.
    BassTest_Advance(30);
    const size_t turn = kRate / 100;
    for (size_t frame : {size_t{0}, turn, 2 * turn})
        EXPECT_EQ(9000, MixFrame(frame).first) << frame;
    // The neighbours on both sides of a wrap stay at 1000. A gap or a repeated frame at the seam
    // would move the spike or change these values.
    EXPECT_EQ(1000, MixFrame(turn - 1).first);
    EXPECT_EQ(1000, MixFrame(turn + 1).first);
}

TEST_F(BassPlayback, RestartStopAndResume)
{
    OpenNoSound();
    const HSTREAM stream = Stream(WriteWav("a.wav", 500, Sine(220)));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(200);

    ASSERT_TRUE(BASS_ChannelStop(stream));
    EXPECT_FALSE(BassHarness_IsPlaying(stream));
    BassTest_Advance(100);
    // Stopping pauses the channel: the 100 ms that pass while it is stopped do not move its
    // position.
    EXPECT_NEAR(200.0, BassHarness_PositionMs(stream), 0.05); // a stopped channel stays put

    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE)); // resumes
    BassTest_Advance(100);
    EXPECT_NEAR(300.0, BassHarness_PositionMs(stream), 0.05);

    // A restart while playing resets the position to 0. After 100 ms it reads 100, not 400.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE)); // from the start, while playing
    BassTest_Advance(100);
    EXPECT_NEAR(100.0, BassHarness_PositionMs(stream), 0.05);

    // 600 ms since the restart is past the 500 ms file. A play without restart on an ended channel
    // then starts from 0, so it reads 100 after 100 ms.
    BassTest_Advance(500); // ended; a plain play starts it over
    ASSERT_FALSE(BassHarness_IsPlaying(stream));
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    BassTest_Advance(100);
    EXPECT_TRUE(BassHarness_IsPlaying(stream));
    EXPECT_NEAR(100.0, BassHarness_PositionMs(stream), 0.05);
}

TEST_F(BassPlayback, AttributesReadBackAndOwnRateIsTheOutputRate)
{
    OpenNoSound();
    const HSTREAM stream = Stream(WriteWav("a.wav", 300, Sine(220)));
    DWORD freq = 0, volume = 0;
    int pan = 99;
    ASSERT_TRUE(BASS_ChannelGetAttributes(stream, &freq, &volume, &pan));
    // A fresh channel reports the output rate as its frequency, full volume 100 and a centred pan.
    EXPECT_EQ(DWORD{kRate}, freq);
    EXPECT_EQ(100u, volume);
    EXPECT_EQ(0, pan);

    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 22050, 35, -40));
    // The kUnchanged values leave every attribute as it was, so the 22050, 35 and -40 set above
    // read back.
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, kUnchangedFreq, kUnchangedVolume, kUnchangedPan));
    ASSERT_TRUE(BASS_ChannelGetAttributes(stream, &freq, &volume, &pan));
    EXPECT_EQ(22050u, freq);
    EXPECT_EQ(35u, volume);
    EXPECT_EQ(-40, pan);

    // A frequency of 0 goes back to the channel's own rate, which reads back as kRate again.
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 0, kUnchangedVolume, kUnchangedPan));
    ASSERT_TRUE(BASS_ChannelGetAttributes(stream, &freq, nullptr, nullptr)); // null pointers are skipped
    EXPECT_EQ(DWORD{kRate}, freq);
}

TEST_F(BassPlayback, OutOfRangeAttributesFailAndChangeNothing)
{
    OpenNoSound();
    const HSTREAM stream = Stream(WriteWav("a.wav", 300, Sine(220)));
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 0, 60, 10));
    struct Case {
        int freq, volume, pan;
    };
    // The rows go just past each bound. Frequency must be 100 to 100000 or 0, volume 0 to 100, and
    // pan -100 to 100. -2 is refused for frequency and volume.
    const Case cases[] = {
        {50, 80, 0}, {100001, 80, 0}, {-2, 80, 0}, {0, 101, 0}, {0, -2, 0}, {0, 80, 101}, {0, 80, -102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " " << c.volume << " " << c.pan);
        EXPECT_FALSE(BASS_ChannelSetAttributes(stream, c.freq, c.volume, c.pan));
        EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());
        // For a slide, the row with volume -2 passes 101 instead, above the 0 to 100 range.
        EXPECT_FALSE(BASS_ChannelSlideAttributes(stream, c.freq, c.volume == -2 ? 101 : c.volume, c.pan, 100));
        EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());
    }
    DWORD freq = 0, volume = 0;
    int pan = 0;
    // The refused calls left the 0, 60 and 10 set above. A frequency of 0 reads back as kRate.
    ASSERT_TRUE(BASS_ChannelGetAttributes(stream, &freq, &volume, &pan));
    EXPECT_EQ(DWORD{kRate}, freq);
    EXPECT_EQ(60u, volume);
    EXPECT_EQ(10, pan);
    // A refused slide leaves no slide running.
    EXPECT_FALSE(BassHarness_IsSliding(stream));
}

TEST_F(BassPlayback, VolumeAndPanShapeTheMix)
{
    OpenDevice();
    const HSTREAM stream = Stream(WriteWav("a.wav", 500, Constant(10000)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    struct Case {
        int volume, pan, left, right;
    };
    // Volume scales both sides linearly. Pan lowers only the far side by its share: pan -25 at
    // volume 80 gives 10000 * 0.8 = 8000 left and 8000 * 0.75 = 6000 right.
    const Case cases[] = {
        {100, 0, 10000, 10000}, {50, 0, 5000, 5000},     {0, 0, 0, 0},
        {100, -100, 10000, 0},  {100, 100, 0, 10000},    {100, 50, 5000, 10000},
        {80, -25, 8000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_TRUE(BASS_ChannelSetAttributes(stream, kUnchangedFreq, c.volume, c.pan));
        // The 10 ms lets the new attributes reach frame 200 of the mix.
        BassTest_Advance(10);
        EXPECT_EQ(std::make_pair(c.left, c.right), MixFrame(200));
    }
}

TEST_F(BassPlayback, FrequencyChangesSpeedAndDuration)
{
    OpenDevice();
    // A rising ramp of 100 ms: its value tells how far into the file we are.
    const size_t frames = kRate / 10;
    const WaveGenerator ramp = [](size_t frame, int) { return static_cast<int16_t>(frame); };
    const HSTREAM stream = Stream(Write("ramp.wav", WavBytes(frames, ramp, kRate, 2)));
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, kRate / 2, kUnchangedVolume, kUnchangedPan));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(100);
    // At kRate / 2 each file frame spans two output frames, and a ramp sample equals its frame
    // index. So output frame 1000 reads file frame 500, and frame 1002 reads 501. The odd frame
    // between them is interpolated.
    EXPECT_EQ(500, MixFrame(1000).first); // half speed, with interpolation
    EXPECT_EQ(501, MixFrame(1002).first);
    EXPECT_TRUE(BassHarness_IsPlaying(stream));
    // At half speed the 100 ms file lasts 200 ms. The channel is still playing at 199 ms and has
    // ended by 201 ms.
    BassTest_Advance(99);
    EXPECT_TRUE(BassHarness_IsPlaying(stream));
    BassTest_Advance(2);
    EXPECT_FALSE(BassHarness_IsPlaying(stream));

    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 2 * kRate, kUnchangedVolume, kUnchangedPan));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(49);
    // At double speed output frame 1000 reads file frame 2000, and the file ends after 50 ms.
    EXPECT_EQ(2000, MixFrame(1000).first);
    EXPECT_TRUE(BassHarness_IsPlaying(stream));
    BassTest_Advance(2);
    EXPECT_FALSE(BassHarness_IsPlaying(stream));
}

TEST_F(BassPlayback, ChannelsMixTogetherAndLoudSumsAreHeldBelowFullScale)
{
    OpenDevice();
    const HSTREAM a = Stream(WriteWav("a.wav", 300, Constant(1000)), BASS_SAMPLE_LOOP);
    const HSTREAM b = Stream(WriteWav("b.wav", 300, Constant(2000)), BASS_SAMPLE_LOOP);
    const HSTREAM loud = Stream(WriteWav("loud.wav", 300, Constant(30000)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(b, TRUE));
    BassTest_Advance(10);
    EXPECT_EQ(std::make_pair(3000, 3000), MixFrame(100));
    ASSERT_TRUE(BASS_ChannelPlay(loud, TRUE));
    BassTest_Advance(10);
    // 1000 + 2000 + 30000 exceeds the int16 range, and the mix is held at kLimit on both sides.
    EXPECT_EQ(std::make_pair(kLimit, kLimit), MixFrame(100)); // 33000, neither wrapped nor clipped
}

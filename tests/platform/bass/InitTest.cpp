// Opening and closing output: the fallback to the no-sound device, a real
// device, bad arguments, and calls made outside an open session.
#include "AudioFixture.h"

#include <SDL.h>

using BassInit = AudioTest;

// Device 1 on SDL's dummy driver fails with BASS_ERROR_DRIVER and leaves no device open (-1).
// Device 0 then opens and resets the error code to BASS_OK.
TEST_F(BassInit, FallsBackToTheNoSoundDeviceWhenThereIsNoRealOne)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(BASS_Init(1, kRate, BASS_DEVICE_3D, nullptr, nullptr));
    EXPECT_EQ(BASS_ERROR_DRIVER, BASS_ErrorGetCode());
    EXPECT_EQ(-1, BassHarness_Device());

    EXPECT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_OK, BASS_ErrorGetCode());
    EXPECT_EQ(0, BassHarness_Device());
}

TEST_F(BassInit, NoSoundDeviceIsUsedEvenWhenTheEnvironmentNamesARealDriver)
{
    // The no-sound device never opens a real driver, whatever SDL is told.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    // Device 0 forces the dummy driver even though the environment names the disk driver. The
    // stream plays, but the mix stays all zero.
    EXPECT_STREQ("dummy", SDL_GetCurrentAudioDriver());
    const HSTREAM stream = Stream(WriteWav("tone.wav", 300, Constant(8000)));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(50);
    EXPECT_EQ(0, PeakOfLastMix());
}

TEST_F(BassInit, NoSoundDeviceLoadsPlaysAndCountsVoicesSilently)
{
    // Sample() allows five channels, so the sixth BASS_SampleGetChannel fails with
    // BASS_ERROR_NOCHAN. The active count is 6: the music plus five kicks.
    OpenNoSound();
    const HSTREAM music = Stream(WriteWav("music.wav", 400, Sine(220)), BASS_SAMPLE_LOOP);
    const HSAMPLE kick = Sample(WriteWav("kick.wav", 300, Sine(80)));
    ASSERT_TRUE(BASS_ChannelPlay(music, TRUE));
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(0u, PlaySample(kick));
    EXPECT_EQ(0u, BASS_SampleGetChannel(kick, FALSE));
    EXPECT_EQ(BASS_ERROR_NOCHAN, BASS_ErrorGetCode());
    EXPECT_EQ(6, BassHarness_ActiveCount());

    BassTest_Advance(100);
    // 100 ms at 44100 Hz is 4410 frames, which is 8820 stereo values, all of them zero, and the
    // music position has moved exactly 100 ms.
    EXPECT_EQ(static_cast<size_t>(2 * kRate / 10), BassHarness_LastMix().size());
    EXPECT_EQ(0, PeakOfLastMix());
    EXPECT_NEAR(100.0, BassHarness_PositionMs(music), 0.01);

    // At 350 ms in total, the 300 ms kicks have ended, while the 400 ms looping music plays on.
    BassTest_Advance(250); // the kicks end; the music loops on
    EXPECT_EQ(0, BassHarness_ActiveVoices(kick));
    EXPECT_TRUE(BassHarness_IsPlaying(music));
}

TEST_F(BassInit, RealDeviceCarriesTheMix)
{
    OpenDevice();
    const HSTREAM stream = Stream(WriteWav("tone.wav", 300, Constant(8000)));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(50);
    // A constant 8000 is below kLimit, so the device's mix carries it unchanged on both sides.
    EXPECT_EQ(std::make_pair(8000, 8000), MixFrame(10));
}

TEST_F(BassInit, RejectsBadArgumentsAndStillOpensAfterwards)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        int device;
        DWORD freq;
        DWORD flags;
        int error;
    };
    // The cases are two device numbers that do not exist, a frequency of 0 and one of 1000000, and
    // a flag that is not accepted. Each case fails with its own error code and opens no device.
    const Case cases[] = {
        {2, kRate, 0, BASS_ERROR_DEVICE},
        {-1, kRate, 0, BASS_ERROR_DEVICE},
        {0, 0, 0, BASS_ERROR_ILLPARAM},
        {0, 1000000, 0, BASS_ERROR_ILLPARAM},
        {0, kRate, 0x100, BASS_ERROR_ILLPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << " freq " << c.freq << " flags " << c.flags);
        EXPECT_FALSE(BASS_Init(c.device, c.freq, c.flags, nullptr, nullptr));
        EXPECT_EQ(c.error, BASS_ErrorGetCode());
        EXPECT_EQ(-1, BassHarness_Device());
    }
    // The failed calls left no state behind, so a valid call still opens.
    EXPECT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
}

TEST_F(BassInit, SecondInitFailsAndKeepsTheSession)
{
    OpenNoSound();
    const HSTREAM stream = Stream(WriteWav("a.wav", 300, Sine(440)));
    // A second BASS_Init fails with BASS_ERROR_ALREADY, and the first session's stream still
    // plays.
    EXPECT_FALSE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ERROR_ALREADY, BASS_ErrorGetCode());
    EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
}

TEST_F(BassInit, CallsOutsideASessionFailWithoutHarm)
{
    const std::string path = WriteWav("a.wav", 300, Sine(440));
    // Before any BASS_Init, each call fails with BASS_ERROR_INIT, and advancing the clock produces
    // no mix.
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0));
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 5, 0));
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_SampleGetChannel(1, FALSE));
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    EXPECT_FALSE(BASS_ChannelPlay(1, TRUE));
    EXPECT_FALSE(BASS_ChannelStop(1));
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    BassTest_Advance(100);
    EXPECT_TRUE(BassHarness_LastMix().empty());
}

TEST_F(BassInit, FreeStopsEverythingAndASecondSessionStartsClean)
{
    OpenNoSound();
    const HSTREAM stream = Stream(WriteWav("a.wav", 300, Sine(440)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // BASS_Free stops even a looping stream and closes the device. A new session starts with no
    // channels, and a handle from the old one is rejected with BASS_ERROR_HANDLE.
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(-1, BassHarness_Device());
    EXPECT_EQ(0, BassHarness_ActiveCount());

    ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(0, BassHarness_ActiveCount());
    EXPECT_FALSE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
}

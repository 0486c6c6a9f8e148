// Samples: the cap on simultaneous playbacks, freed voices, handles that are
// never handed out twice, and stops with stale handles.
#include "AudioFixture.h"

#include <set>

using BassSample = AudioTest;

// Each voice lasts 300 ms and the voices start 20 ms apart, so the loop ends at 100 ms with all
// five still sounding. The cap of five matches the 5 passed to Sample.
TEST_F(BassSample, SixthPlaybackIsDroppedWhileTheFirstFivePlay)
{
    OpenNoSound();
    const HSAMPLE kick = Sample(WriteWav("kick.wav", 300, Sine(80)), 5);
    std::vector<HCHANNEL> voices;
    for (int i = 0; i < 5; ++i) {
        voices.push_back(PlaySample(kick));
        ASSERT_NE(0u, voices.back());
        BassTest_Advance(20);
    }
    // Neither value of the second argument takes a place from a playing voice. Both calls return 0
    // with BASS_ERROR_NOCHAN, and all five voices keep playing.
    EXPECT_EQ(0u, BASS_SampleGetChannel(kick, FALSE));
    EXPECT_EQ(BASS_ERROR_NOCHAN, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_SampleGetChannel(kick, TRUE));
    EXPECT_EQ(BASS_ERROR_NOCHAN, BASS_ErrorGetCode());
    EXPECT_EQ(5, BassHarness_ActiveVoices(kick));
    for (HCHANNEL voice : voices)
        EXPECT_TRUE(BassHarness_IsPlaying(voice));

    // The first ends at 300 ms; its place is free again.
    BassTest_Advance(200);
    // The clock is now at 300 ms. The voice started at 0 has just ended, while the one started at
    // 20 runs until 320, so four remain.
    EXPECT_FALSE(BassHarness_IsPlaying(voices[0]));
    EXPECT_EQ(4, BassHarness_ActiveVoices(kick));
    const HCHANNEL again = PlaySample(kick);
    EXPECT_NE(0u, again);
    // The freed place is taken again, which fills the cap once more, so a further request is
    // refused.
    EXPECT_EQ(5, BassHarness_ActiveVoices(kick));
    EXPECT_EQ(0u, BASS_SampleGetChannel(kick, FALSE));
}

// No time passes between the stop and the next play, so BASS_ChannelStop itself must release the
// place, not a later mix.
TEST_F(BassSample, AStoppedVoiceFreesItsPlaceAtOnce)
{
    OpenNoSound();
    const HSAMPLE kick = Sample(WriteWav("kick.wav", 300, Sine(80)), 2);
    const HCHANNEL first = PlaySample(kick);
    ASSERT_NE(0u, PlaySample(kick));
    // Both places of the cap of two are in use here.
    ASSERT_EQ(0u, BASS_SampleGetChannel(kick, FALSE));
    ASSERT_TRUE(BASS_ChannelStop(first));
    EXPECT_NE(0u, PlaySample(kick));
}

// Two samples loaded from one file keep separate counts, and a playing stream takes no place from
// either.
TEST_F(BassSample, EachSampleHasItsOwnCapAndStreamsDoNotCount)
{
    OpenNoSound();
    const std::string path = WriteWav("hit.wav", 300, Sine(300));
    const HSAMPLE one = Sample(path, 1);
    const HSAMPLE other = Sample(path, 1);
    const HSTREAM music = Stream(WriteWav("music.wav", 300, Sine(200)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(music, TRUE));
    EXPECT_NE(0u, PlaySample(one));
    EXPECT_NE(0u, PlaySample(other));
    // one is full at its cap of one, even though other comes from the same file.
    EXPECT_EQ(0u, BASS_SampleGetChannel(one, FALSE));
    // Three channels: the looping stream and one voice of each sample.
    EXPECT_EQ(3, BassHarness_ActiveCount());
}

// A voice taken with BASS_SampleGetChannel is not started, and it reads the sample's defaults:
// kRate, volume 100 and centre pan.
TEST_F(BassSample, VoicesStartStoppedAtTheSampleDefaults)
{
    OpenNoSound();
    const HSAMPLE plain = Sample(WriteWav("a.wav", 100, Sine(300)));
    // Loaded directly so that the loop flag can be given: no offset, the whole file, up to 5
    // voices, BASS_SAMPLE_LOOP.
    const HSAMPLE looping =
        BASS_SampleLoad(FALSE, WriteWav("b.wav", 100, Sine(300)).c_str(), 0, 0, 5, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, looping);

    const HCHANNEL voice = BASS_SampleGetChannel(plain, FALSE);
    ASSERT_NE(0u, voice);
    EXPECT_FALSE(BassHarness_IsPlaying(voice));
    DWORD freq = 0, volume = 0;
    // Starts at 1 so that reading 0 shows the pan was really written.
    int pan = 1;
    ASSERT_TRUE(BASS_ChannelGetAttributes(voice, &freq, &volume, &pan));
    EXPECT_EQ(DWORD{kRate}, freq);
    EXPECT_EQ(100u, volume);
    EXPECT_EQ(0, pan);

    const HCHANNEL loopVoice = PlaySample(looping);
    // 350 ms is more than three times the 100 ms length, so a voice still playing shows that the
    // loop flag passed from the sample to its voice.
    BassTest_Advance(350);
    EXPECT_TRUE(BassHarness_IsPlaying(loopVoice));
    EXPECT_TRUE(BassHarness_IsLooping(loopVoice));
}

// Sample and channel handles are told apart. Each wrong kind, and 0, fails with BASS_ERROR_HANDLE,
// and none of these calls touches the playing voice.
TEST_F(BassSample, SampleHandleIsNotAChannelAndChannelIsNotASample)
{
    OpenNoSound();
    const HSAMPLE kick = Sample(WriteWav("kick.wav", 300, Sine(80)));
    const HCHANNEL voice = PlaySample(kick);
    EXPECT_FALSE(BASS_ChannelPlay(kick, TRUE));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_FALSE(BASS_ChannelStop(kick));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_SampleGetChannel(voice, FALSE));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_SampleGetChannel(0, FALSE));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_TRUE(BassHarness_IsPlaying(voice));
}

// Every handle from samples, streams and voices, over two sessions separated by BASS_Free and
// BASS_Init, goes into one set, so any repeat fails the insert.
TEST_F(BassSample, HandlesAreNeverHandedOutTwice)
{
    OpenNoSound();
    const std::string path = WriteWav("blip.wav", 20, Sine(900));
    std::set<DWORD> seen;
    // A zero handle also fails here, so a failed load or play cannot pass unnoticed.
    auto fresh = [&](DWORD handle) {
        EXPECT_NE(0u, handle);
        EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " came back";
    };
    for (int session = 0; session < 2; ++session) {
        const HSAMPLE blip = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 2, 0);
        fresh(blip);
        fresh(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0));
        // Voices last 20 ms and start 15 ms apart, so at each play at most the previous voice is
        // still alive and the cap of two is never reached. Every third voice is stopped at once as
        // well.
        for (int i = 0; i < 20; ++i) {
            const HCHANNEL voice = PlaySample(blip);
            fresh(voice);
            if (i % 3 == 0)
                BASS_ChannelStop(voice);
            BassTest_Advance(15);
        }
        // The session ends without freeing the stream or sample one by one. The next session's
        // handles are then checked against all those seen before.
        ASSERT_TRUE(BASS_Free());
        ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    }
}

// With a cap of one, the later play needs the place of the ended voice, and it must get a handle
// of its own.
TEST_F(BassSample, StopWithAStaleHandleNeverCutsALaterPlayback)
{
    OpenNoSound();
    const HSAMPLE cry = Sample(WriteWav("cry.wav", 100, Sine(500)), 1);
    const HCHANNEL old = PlaySample(cry);
    ASSERT_NE(0u, old);
    BassTest_Advance(150); // the cry ends; the caller keeps its handle
    const HCHANNEL later = PlaySample(cry);
    ASSERT_NE(0u, later);
    ASSERT_NE(old, later);

    // Each call with the old handle fails and leaves the later voice alone. Had the zero volume or
    // the fade-out-and-stop reached it, it would not still play at volume 100.
    EXPECT_FALSE(BASS_ChannelStop(old));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_FALSE(BASS_ChannelSetAttributes(old, 0, 0, kUnchangedPan));
    EXPECT_FALSE(BASS_ChannelSlideAttributes(old, kUnchangedFreq, kFadeOutAndStop, kUnchangedPan, 0));
    EXPECT_FALSE(BASS_ChannelPlay(old, TRUE));
    EXPECT_TRUE(BassHarness_IsPlaying(later));
    EXPECT_EQ(100, BassHarness_Volume(later));
}

// An ended voice's handle still answers within its session. After BASS_Free every handle is dead,
// and after a new BASS_Init it still refers to nothing.
TEST_F(BassSample, StopAfterTheEndOrAfterFreeIsHarmless)
{
    OpenNoSound();
    const HSAMPLE cry = Sample(WriteWav("cry.wav", 100, Sine(500)), 5);
    const HCHANNEL ended = PlaySample(cry);
    const HSTREAM music = Stream(WriteWav("music.wav", 300, Sine(200)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(music, TRUE));
    BassTest_Advance(150);
    const HCHANNEL playing = PlaySample(cry);

    EXPECT_TRUE(BASS_ChannelStop(ended)); // still its handle: a stop that does nothing
    EXPECT_TRUE(BassHarness_IsPlaying(playing));
    EXPECT_TRUE(BassHarness_IsPlaying(music));

    // With no device open, the stop fails with BASS_ERROR_INIT rather than BASS_ERROR_HANDLE.
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_ChannelStop(playing));
    EXPECT_EQ(BASS_ERROR_INIT, BASS_ErrorGetCode());
    EXPECT_FALSE(BASS_ChannelStop(music));

    // In a new session the old handles stay dead and cut nothing.
    ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr));
    const HSTREAM newMusic = Stream(WriteWav("music2.wav", 300, Sine(200)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(newMusic, TRUE));
    // The sample handle cry is tried as a channel too. The error code read next is the one left by
    // that last call.
    for (DWORD old : {ended, playing, music, cry})
        EXPECT_FALSE(BASS_ChannelStop(old)) << old;
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    EXPECT_TRUE(BassHarness_IsPlaying(newMusic));
}

// BassTest_FreeSounds kills every handle taken before it but leaves the output open. The device
// still reads 0, no channel is active, and a new stream plays.
TEST_F(BassSample, FreeingTheSoundsKeepsTheOutputOpenAndLeavesNoHandleLive)
{
    OpenNoSound();
    const HSAMPLE cry = Sample(WriteWav("cry.wav", 300, Sine(500)), 5);
    const HCHANNEL voice = PlaySample(cry);
    const HSTREAM music = Stream(WriteWav("music.wav", 300, Sine(200)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(music, TRUE));

    BassTest_FreeSounds();
    EXPECT_EQ(0, BassHarness_Device());
    EXPECT_EQ(0, BassHarness_ActiveCount());
    for (DWORD old : {voice, music}) {
        EXPECT_FALSE(BASS_ChannelPlay(old, TRUE)) << old;
        EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());
    }
    EXPECT_EQ(0u, BASS_SampleGetChannel(cry, FALSE));
    EXPECT_EQ(BASS_ERROR_HANDLE, BASS_ErrorGetCode());

    const HSTREAM again = Stream(WriteWav("music2.wav", 300, Sine(200)), 0);
    ASSERT_TRUE(BASS_ChannelPlay(again, TRUE));
    BassTest_Advance(100);
    EXPECT_TRUE(BassHarness_IsPlaying(again));
}

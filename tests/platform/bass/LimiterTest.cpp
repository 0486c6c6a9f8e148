// The limiter at the end of the mix: sums below its threshold pass exactly,
// louder ones never reach full scale, from their first frame on, and the
// gain comes back smoothly once they have passed.
#include "AudioFixture.h"

using BassLimiter = AudioTest;

namespace {

// Waves that start loud partway into a mixing block.
WaveGenerator LateConstant(int16_t value)
{
    return [value](size_t frame, int) { return static_cast<int16_t>(frame < 1000 ? 0 : value); };
}

} // namespace

TEST_F(BassLimiter, NoSumReachesFullScale)
{
    struct Case {
        const char* what;
        std::vector<WaveGenerator> waves;
    };
    std::vector<WaveGenerator> sines;
    for (int i = 0; i < 12; ++i)
        sines.push_back(Sine(110.0 * (i + 1) + 7.0 * i, 20000.0));
    const Case cases[] = {
        {"three constants starting inside a block",
         {LateConstant(30000), LateConstant(30000), LateConstant(30000)}},
        {"twelve loud sines", sines},
        {"one wave at full scale", {Sine(440, 32767.0)}},
    };
    OpenDevice();
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HSTREAM> streams;
        for (const WaveGenerator& wave : c.waves) {
            streams.push_back(Stream(WriteWav("wave" + std::to_string(file++) + ".wav", 500, wave)));
            ASSERT_TRUE(BASS_ChannelPlay(streams.back(), TRUE));
        }
        BassTest_Advance(400);
        const std::vector<int16_t> mix = BassHarness_LastMix();
        EXPECT_EQ(PeakOfLastMix(), kLimit) << "held at the limit, not below it";
        EXPECT_EQ(std::count_if(mix.begin(), mix.end(), [](int16_t v) { return std::abs(v) > kLimit; }), 0);
        for (HSTREAM stream : streams)
            ASSERT_TRUE(BASS_ChannelStop(stream));
        BassTest_Advance(2000);
    }
}

TEST_F(BassLimiter, TheGainFallsOnBothSidesAndComesBackSmoothly)
{
    OpenDevice();
    const HSTREAM quiet = Stream(WriteWav("quiet.wav", 300, Constant(10000)), BASS_SAMPLE_LOOP);
    const HSTREAM loud = Stream(WriteWav("loud.wav", 200, Constant(30000)));
    ASSERT_TRUE(BASS_ChannelSetAttributes(loud, kUnchangedFreq, kUnchangedVolume, -100));
    ASSERT_TRUE(BASS_ChannelPlay(quiet, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(loud, TRUE));

    // 40000 on the left, 10000 on the right: one gain for both.
    BassTest_Advance(200);
    const auto [left, right] = MixFrame(4000);
    EXPECT_EQ(left, kLimit);
    EXPECT_NEAR(right, 10000.0 * kLimit / 40000.0, 1.0);

    // The loud one has ended: the quiet one climbs back, never by a step.
    BassTest_Advance(1500);
    const std::vector<int16_t> mix = BassHarness_LastMix();
    EXPECT_LT(mix[2 * 441], 9000) << "10 ms on, still on its way back";
    for (size_t f = 1; f < mix.size() / 2; ++f) {
        ASSERT_GE(mix[2 * f], mix[2 * f - 2]) << f;
        ASSERT_LE(mix[2 * f] - mix[2 * f - 2], 2) << f;
        ASSERT_EQ(mix[2 * f + 1], mix[2 * f]) << f;
    }
    EXPECT_EQ(std::make_pair(10000, 10000), MixFrame(mix.size() / 2 - 1)) << "back to exactly its level";
}

TEST_F(BassLimiter, TheGainFallsAheadOfAPeakInsteadOfJumping)
{
    OpenDevice();
    // A bed of 5000 under three waves that start at 30000 each in frame
    // 1000, partway into a mixing block.
    const HSTREAM bed = Stream(WriteWav("bed.wav", 300, Constant(5000)), BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(bed, TRUE));
    for (int i = 0; i < 3; ++i) {
        const HSTREAM late = Stream(WriteWav("late" + std::to_string(i) + ".wav", 300, LateConstant(30000)));
        ASSERT_TRUE(BASS_ChannelPlay(late, TRUE));
    }
    BassTest_Advance(100);
    const std::vector<int16_t> mix = BassHarness_LastMix();
    EXPECT_EQ(mix[2 * 900], 5000);
    EXPECT_LT(mix[2 * 999], 5000 * 2 / 3) << "the bed is already down before the peak";
    for (size_t f = 901; f < 1000; ++f)
        ASSERT_LE(mix[2 * f - 2] - mix[2 * f], 100) << f;
    EXPECT_EQ(mix[2 * 1000], kLimit);
}

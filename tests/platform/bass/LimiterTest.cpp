// The limiter at the end of the mix: sums below its threshold pass exactly,
// louder ones never reach full scale, from their first frame on, and the
// gain comes back smoothly once they have passed.
#include "AudioFixture.h"

#include "platform/bass/MasterLimiter.h"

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
    const size_t delay = BassHarness_OutputDelayFrames();
    const std::vector<int16_t> mix = BassHarness_LastMix();
    EXPECT_LT(MixFrame(441).first, 9000) << "10 ms on, still on its way back";
    for (size_t f = delay + 1; f < mix.size() / 2; ++f) {
        ASSERT_GE(mix[2 * f], mix[2 * f - 2]) << f;
        ASSERT_LE(mix[2 * f] - mix[2 * f - 2], 2) << f;
        ASSERT_EQ(mix[2 * f + 1], mix[2 * f]) << f;
    }
    EXPECT_EQ(std::make_pair(10000, 10000), MixFrame(mix.size() / 2 - 1 - delay)) << "back to exactly its level";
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
    EXPECT_EQ(MixFrame(900).first, 5000);
    EXPECT_LT(MixFrame(999).first, 5000 * 2 / 3) << "the bed is already down before the peak";
    for (size_t f = 901; f < 1000; ++f)
        ASSERT_LE(MixFrame(f - 1).first - MixFrame(f).first, 100) << f;
    EXPECT_EQ(MixFrame(1000).first, kLimit);
}

// The limiter alone, on signals made here, as the mix hands them over:
// interleaved stereo values of the 16-bit range, in blocks.
namespace {

using bass_core::MasterLimiter;

// A sample as the mix puts it out.
long Output(float v)
{
    return std::lrint(std::clamp(v, -32768.0f, 32767.0f));
}

// Runs stereo frames through a fresh limiter, cut into blocks of the sizes
// given in turn; what came out for each frame, the look-ahead later.
std::vector<float> Limit(const std::vector<float>& stereo, const std::vector<size_t>& blocks = {128})
{
    MasterLimiter limiter(kRate);
    const size_t delay = limiter.DelayFrames();
    std::vector<float> out = stereo;
    out.resize(stereo.size() + 2 * delay, 0.0f);
    const size_t frames = out.size() / 2;
    for (size_t done = 0, b = 0; done < frames; b = (b + 1) % blocks.size()) {
        const size_t n = std::min(blocks[b], frames - done);
        limiter.Process(out.data() + 2 * done, n);
        done += n;
    }
    out.erase(out.begin(), out.begin() + 2 * static_cast<std::ptrdiff_t>(delay));
    return out;
}

// The largest change of the gain from one frame to the next, read as output
// over input on the louder side wherever that is loud enough to read.
double LargestGainStep(const std::vector<float>& in, const std::vector<float>& out)
{
    double largest = 0.0;
    double previous = -1.0;
    for (size_t f = 0; f < in.size() / 2; ++f) {
        const size_t k = std::fabs(in[2 * f]) >= std::fabs(in[2 * f + 1]) ? 2 * f : 2 * f + 1;
        if (std::fabs(in[k]) < 1000.0f) {
            previous = -1.0;
            continue;
        }
        const double gain = static_cast<double>(out[k]) / in[k];
        if (previous >= 0.0)
            largest = std::max(largest, std::fabs(gain - previous));
        previous = gain;
    }
    return largest;
}

struct Ceiling {
    size_t over = 0;      // samples past it
    size_t at = 0;        // samples exactly at it
    size_t flattened = 0; // samples held at it while the input moved on
};

// Where the output meets the ceiling. A sample at it right after another at
// it on the same side is flattened unless the input there is as flat, to
// within an output step.
Ceiling AtTheCeiling(const std::vector<float>& in, const std::vector<float>& out)
{
    Ceiling c;
    for (size_t k = 0; k < out.size(); ++k) {
        const long v = Output(out[k]);
        c.over += std::labs(v) > kLimit;
        if (std::labs(v) != kLimit)
            continue;
        ++c.at;
        if (k >= 2 && Output(out[k - 2]) == v) {
            const double step = std::max(std::fabs(in[k]), std::fabs(in[k - 2])) / kLimit;
            c.flattened += std::fabs(std::fabs(in[k]) - std::fabs(in[k - 2])) > step;
        }
    }
    return c;
}

// Loud effects stacked as a fight stacks them, over quiet music: blasts of
// noise that die away, falling zaps, low thumps, each panned its own way; a
// volley every 0.4 s, whose onsets fall on the starts of 128-frame blocks
// as well as inside them.
std::vector<float> StackedEffects(double seconds)
{
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(2 * frames, 0.0f);
    uint32_t noise = 12345;
    const auto add = [&](double start, double length, double pan, const auto& wave) {
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(length * kRate);
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            const double v = wave(static_cast<double>(i) / kRate);
            out[2 * (first + i)] += static_cast<float>(std::lround(v * (1.0 - pan)));
            out[2 * (first + i) + 1] += static_cast<float>(std::lround(v * (1.0 + pan)));
        }
    };
    const double pi = std::numbers::pi;
    const auto blast = [&](double t) {
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / (1 << 24) * 2.0 - 1.0;
        return 26000.0 * white * std::exp(-t / 0.25);
    };
    const auto zap = [&](double t) {
        return 20000.0 * std::sin(2 * pi * (1800.0 * t - 2400.0 * t * t)) * std::exp(-t / 0.2);
    };
    const auto thump = [&](double t) { return 28000.0 * std::sin(2 * pi * 55.0 * t) * std::exp(-t / 0.15); };
    const auto music = [&](double t) {
        return 6000.0 * std::sin(2 * pi * 220.0 * t) + 4000.0 * std::sin(2 * pi * 331.0 * t);
    };
    add(0.0, seconds, 0.0, music);
    for (int volley = 0; volley < static_cast<int>(seconds / 0.4); ++volley) {
        const double at = (128.0 * (138 * volley + 2)) / kRate;
        const double inside = (volley % 3) * 41.0 / kRate;
        add(at + inside, 0.3, -0.3, blast);
        add(at + inside + 128.0 / kRate, 0.25, 0.2, thump);
        add(at + 0.05, 0.2, 0.5, zap);
        add(at + 0.12 + inside, 0.2, -0.4, zap);
        add(at + 0.13, 0.3, 0.3, blast);
    }
    return out;
}

// A tone on both sides.
std::vector<float> Tone(double hz, double amplitude, double seconds)
{
    std::vector<float> out(2 * static_cast<size_t>(seconds * kRate));
    for (size_t f = 0; f < out.size() / 2; ++f)
        out[2 * f] = out[2 * f + 1] =
            static_cast<float>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * f / kRate)));
    return out;
}

// Few hundredths: what the ear takes for a change of level, not a click.
constexpr double kLargestStep = 0.02;

} // namespace

TEST(MasterLimiter, APeakOnABlocksFirstFrameMeetsAGainThatFellAheadOfIt)
{
    const struct {
        const char* what;
        size_t at;     // the peak's first frame
        size_t length; // frames
        float value;
    } cases[] = {
        {"one frame on a block's first", 8 * 128, 1, 40000.0f},
        {"a long one on a block's first", 8 * 128, 300, 40000.0f},
        {"three stacked on a block's first", 8 * 128, 300, 95000.0f},
        {"one on a block's last", 9 * 128 - 1, 1, 60000.0f},
        {"one inside a block", 1000, 1, 60000.0f},
        {"one on the very first frame", 0, 1, 60000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> in(2 * 4000, 5000.0f);
        for (size_t f = c.at; f < c.at + c.length; ++f)
            in[2 * f] = c.value;
        const std::vector<float> out = Limit(in);
        EXPECT_LE(LargestGainStep(in, out), kLargestStep);
        EXPECT_EQ(AtTheCeiling(in, out).over, 0u);
        EXPECT_EQ(Output(out[2 * c.at]), kLimit) << "held at the ceiling, not below it";
        // The bed is untouched until a few milliseconds before the peak.
        for (size_t f = 0; f + 5 * kRate / 1000 < c.at; ++f)
            ASSERT_EQ(out[2 * f + 1], 5000.0f) << f;
    }
}

TEST(MasterLimiter, LoudSignalsStayUnderTheCeilingInSmallGainStepsWithTheirCrestsKept)
{
    // A run of peaks of every height, each one to forty frames apart.
    std::vector<float> peaks(2 * kRate, 4000.0f);
    uint32_t random = 99;
    for (size_t f = 0; f < peaks.size() / 2;) {
        random = random * 1664525u + 1013904223u;
        const size_t length = 1 + (random >> 28) % 4;
        const float value = 32000.0f + static_cast<float>((random >> 8) % 120000);
        for (size_t i = 0; i < length && f + i < peaks.size() / 2; ++i)
            peaks[2 * (f + i) + (random & 1)] = ((random >> 1) & 1) ? value : -value;
        f += length + (random >> 4) % 40;
    }
    const struct {
        const char* what;
        std::vector<float> in;
    } cases[] = {
        {"a run of peaks", peaks},
        {"stacked loud effects", StackedEffects(10.0)},
        {"a low tone at twice the ceiling", Tone(110.0, 2.0 * kLimit, 0.5)},
        {"a tone at three times the ceiling", Tone(440.0, 3.0 * kLimit, 0.5)},
        {"a high tone just over the ceiling", Tone(1000.0, 1.2 * kLimit, 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> out = Limit(c.in);
        EXPECT_LE(LargestGainStep(c.in, out), kLargestStep);
        const Ceiling ceiling = AtTheCeiling(c.in, out);
        EXPECT_EQ(ceiling.over, 0u);
        EXPECT_GT(ceiling.at, 0u) << "the loudest are held at the ceiling, not below it";
        EXPECT_EQ(ceiling.flattened, 0u) << "of " << ceiling.at << " at the ceiling";
    }
}

TEST(MasterLimiter, HowTheStreamIsCutIntoBlocksDoesNotChangeTheOutput)
{
    const std::vector<float> in = StackedEffects(2.0);
    const std::vector<float> inBlocks = Limit(in, {128});
    for (const std::vector<size_t>& blocks :
         std::vector<std::vector<size_t>>{{1}, {127}, {4096}, {1, 7, 128, 129, 300, 2, 64, 1000, 3}}) {
        SCOPED_TRACE(testing::PrintToString(blocks));
        EXPECT_EQ(Limit(in, blocks), inBlocks);
    }
}

TEST(MasterLimiter, QuietSignalsComeOutExactlyAFewMillisecondsLate)
{
    const struct {
        const char* what;
        std::vector<float> in;
    } cases[] = {
        {"silence", std::vector<float>(2 * 10000, 0.0f)},
        {"a tone just under the ceiling", Tone(440.0, kLimit - 1.0, 0.25)},
        {"a constant at the ceiling", std::vector<float>(2 * 10000, static_cast<float>(kLimit))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MasterLimiter limiter(kRate);
        const size_t delay = limiter.DelayFrames();
        EXPECT_GE(delay, kRate / 1000u);
        EXPECT_LE(delay, 5u * kRate / 1000u);
        std::vector<float> out = c.in;
        for (size_t done = 0; done < out.size() / 2; done += 128)
            limiter.Process(out.data() + 2 * done, std::min<size_t>(128, out.size() / 2 - done));
        for (size_t k = 0; k < 2 * delay; ++k)
            ASSERT_EQ(out[k], 0.0f) << k;
        for (size_t k = 2 * delay; k < out.size(); ++k)
            ASSERT_EQ(out[k], c.in[k - 2 * delay]) << k;
        EXPECT_EQ(limiter.Gain(), 1.0);
    }
}

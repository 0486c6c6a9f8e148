// The synthesizer's contracts that the sound files rest on: the WAV bytes,
// note names and lines, and loops whose tails wrap round to the start.
#include "Output.h"
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using datagen::DatagenError;

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t Read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

TEST(SoundSynth, WavIsSixteenBitMonoPcmWithClippedValues) {
    const datagen::Samples samples = {0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 0.5f,
                                      std::numeric_limits<float>::quiet_NaN()};
    const std::vector<uint8_t> wav = datagen::EncodeWav(samples, 22050);
    ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read16(wav, 20), 1);   // PCM
    EXPECT_EQ(Read16(wav, 22), 1);   // mono
    EXPECT_EQ(Read32(wav, 24), 22050u);
    EXPECT_EQ(Read32(wav, 28), 44100u);
    EXPECT_EQ(Read16(wav, 32), 2);
    EXPECT_EQ(Read16(wav, 34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Read32(wav, 40), 2 * samples.size());
    const int16_t expected[] = {0, 32767, -32767, 32767, -32767, 16384, 0};
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(Read16(wav, 44 + 2 * i), expected[i]) << "sample " << i;
    }
}

struct NamedNote {
    const char* name;
    int number;
};

class NoteNames : public ::testing::TestWithParam<NamedNote> {};

TEST_P(NoteNames, AreMidiNumbers) { EXPECT_EQ(datagen::NoteNumber(GetParam().name), GetParam().number); }

INSTANTIATE_TEST_SUITE_P(Names, NoteNames,
                         ::testing::Values(NamedNote{"C4", 60}, NamedNote{"A4", 69}, NamedNote{"F#3", 54},
                                           NamedNote{"Bb5", 82}, NamedNote{"B2", 47}, NamedNote{"C-1", 0}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 if (c == '#') c = 's';
                                 if (c == '-') c = 'm';
                             }
                             return n;
                         });

TEST(SoundSynth, BadNoteNamesAreRefused) {
    for (const char* bad : {"", "H4", "C", "C#", "Cx4", "C10", "c4", "C-2"}) {
        EXPECT_THROW(datagen::NoteNumber(bad), DatagenError) << "'" << bad << "'";
    }
    EXPECT_NEAR(datagen::NoteHz(69), 440.0f, 1e-3f);
    EXPECT_NEAR(datagen::NoteHz(57), 220.0f, 1e-3f);
}

TEST(SoundSynth, ALineCountsEighthsAndSkipsRests) {
    double eighths = 0;
    const std::vector<datagen::Note> notes = datagen::ParseLine("E5.2 -.1 G5.1 | C6.4", &eighths);
    EXPECT_EQ(eighths, 8.0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].pitch, 76);
    EXPECT_EQ(notes[1].start, 3.0);
    EXPECT_EQ(notes[1].length, 1.0);
    EXPECT_EQ(notes[2].start, 4.0);
    EXPECT_EQ(notes[2].pitch, 84);
    for (const char* bad : {"E5", "E5.", ".2", "E5.0", "E5.x", "Q5.2"}) {
        EXPECT_THROW(datagen::ParseLine(bad, nullptr), DatagenError) << bad;
    }
}

TEST(SoundSynth, TailsWrapRoundALoopOnlyWhenAsked) {
    const datagen::Samples voice = {1, 2, 3, 4};
    datagen::Samples loop(6, 0.0f);
    datagen::MixInto(loop, 4, voice, 0.5f, true);
    EXPECT_EQ(loop, (datagen::Samples{1.5f, 2, 0, 0, 0.5f, 1}));
    datagen::Samples clip(6, 0.0f);
    datagen::MixInto(clip, 4, voice, 0.5f, false);
    EXPECT_EQ(clip, (datagen::Samples{0, 0, 0, 0, 0.5f, 1}));
}

TEST(SoundSynth, EchoesWrapRoundTheLoop) {
    datagen::Samples loop(10, 0.0f);
    loop[8] = 1.0f;
    datagen::LoopEcho(loop, 4, 0.5f, 3);
    // Copies at 8 + 4 = 2, 8 + 8 = 6 and 8 + 12 = 0 (mod 10).
    EXPECT_EQ(loop, (datagen::Samples{0.125f, 0, 0.5f, 0, 0, 0, 0.25f, 0, 1, 0}));
}

TEST(SoundSynth, AnEnvelopeRisesHoldsAndReleasesToSilence) {
    const datagen::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(env.At(0.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(0.1f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(env.At(0.15f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(env.At(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(1.1f, 1.0f), 0.25f);
    EXPECT_EQ(env.At(1.2f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(env.At(0.1f, 0.05f), 0.375f) << "released from where the attack stood";
    EXPECT_EQ(env.Frames(1.0f), datagen::FramesFor(1.2));
}

TEST(SoundSynth, NormalizingLeavesSilenceAlone) {
    datagen::Samples quiet = {0.1f, -0.2f, 0.05f};
    datagen::NormalizePeak(quiet, 0.8f);
    EXPECT_FLOAT_EQ(quiet[1], -0.8f);
    EXPECT_FLOAT_EQ(quiet[0], 0.4f);
    datagen::Samples silence(4, 0.0f);
    datagen::NormalizePeak(silence, 0.8f);
    EXPECT_EQ(silence, datagen::Samples(4, 0.0f));
}

}  // namespace

// The synthesizer's contracts that the sound files rest on: the WAV bytes,
// note names and lines, and loops whose tails wrap round to the start.
#include "Output.h"
#include "SoundSynth.h"
#include "platform/bass/ImaAdpcm.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <limits>
#include <string>

namespace {

using datagen::DatagenError;

// Signed little-endian 16-bit value at a byte offset.
int16_t Read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

// What SDL's own WAV decoder makes of a file, -1..1; empty when it refuses it.
std::vector<float> Decoded(const std::vector<uint8_t>& wav) {
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    std::vector<float> out;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &pcm, &length) ==
        nullptr) {
        return out;
    }
    // SDL returns the decoded ADPCM as 16-bit samples; the synthesizer's files must also be mono
    // at its rate.
    EXPECT_EQ(spec.format, AUDIO_S16SYS);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.freq, datagen::kSoundRate);
    const int16_t* values = reinterpret_cast<const int16_t*>(pcm);
    // length counts bytes, 2 per sample.
    for (size_t i = 0; i < length / 2; ++i) out.push_back(values[i] / 32768.0f);
    SDL_FreeWAV(pcm);
    return out;
}

// Signal to error, in decibels, of `got` against `want` over `count` values.
double SignalToError(const std::vector<float>& got, const std::function<float(size_t)>& want, size_t count) {
    // The energy of want divided by the squared error, in dB. The error is floored at 1e-12, so an
    // exact match gives a large finite value. 30 dB means the error energy is a thousandth of the
    // signal's. got must hold at least count values.
    double signal = 0, error = 0;
    for (size_t i = 0; i < count; ++i) {
        signal += want(i) * want(i);
        error += (got[i] - want(i)) * (got[i] - want(i));
    }
    return 10 * std::log10(signal / std::max(error, 1e-12));
}

// Frames per ADPCM block, derived from the block size by the same ImaAdpcm helper that the
// platform code uses.
constexpr size_t kBlockFrames = ima_adpcm::BlockFrames(datagen::kAdpcmBlockBytes);

TEST(SoundSynth, AdpcmWavDecodesToTheSoundPaddedWithSilenceToWholeBlocks) {
    const auto tone = [](size_t i) { return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 44100.0)); };
    datagen::Samples samples(4410);
    // 4410 samples are 0.1 s at 44100 Hz.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = tone(i);
    const std::vector<uint8_t> wav = datagen::EncodeAdpcmWav(samples, false);
    // With fmt directly after "WAVE", offset 20 is the format tag and offset 32 is the block
    // align.
    EXPECT_EQ(Read16(wav, 20), 0x11);  // IMA ADPCM
    EXPECT_EQ(Read16(wav, 32), static_cast<int16_t>(datagen::kAdpcmBlockBytes));
    const std::vector<float> got = Decoded(wav);
    // Without looping, the sound is padded to whole blocks. 4410 samples need exactly three
    // blocks, so kBlockFrames must lie between 1470 and 2204.
    ASSERT_EQ(got.size(), 3 * kBlockFrames);
    EXPECT_GT(SignalToError(got, tone, samples.size()), 30.0);
    // Past the sound plus 100 samples for the codec to settle, the padding must decode below the
    // 0.002 hiss.
    for (size_t i = samples.size() + 100; i < got.size(); ++i) ASSERT_LE(std::fabs(got[i]), 0.002f) << i;
}

TEST(SoundSynth, ALoopIsStretchedToWholeBlocksAndKeepsItsCycles) {
    // Ten cycles in 3000 frames become ten cycles in two blocks.
    datagen::Samples samples(3000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 10 * i / 3000.0));
    // For a loop, the 3000 samples are resampled to fill two blocks instead of being padded.
    const std::vector<float> got = Decoded(datagen::EncodeAdpcmWav(samples, true));
    ASSERT_EQ(got.size(), 2 * kBlockFrames);
    const size_t n = got.size();
    const auto stretched = [n](size_t i) { return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 10 * i / n)); };
    // The reference is ten cycles spread over the stretched length n.
    EXPECT_GT(SignalToError(got, stretched, n), 30.0);
}

TEST(SoundSynth, AdpcmWavClipsToTheRangeAndTakesNaNForSilence) {
    datagen::Samples samples;
    samples.insert(samples.end(), 1000, 2.5f);
    samples.insert(samples.end(), 1000, std::numeric_limits<float>::quiet_NaN());
    samples.insert(samples.end(), 1000, -7.0f);
    const std::vector<float> got = Decoded(datagen::EncodeAdpcmWav(samples, false));
    // The 3000 samples again fill two whole blocks.
    ASSERT_EQ(got.size(), 2 * kBlockFrames);
    // 2.5 clips to full positive scale, NaN becomes silence and -7 clips to full negative scale.
    // Each value is checked at a sample well inside its run.
    EXPECT_GT(got[900], 0.99f);
    EXPECT_LT(std::fabs(got[1900]), 0.002f);
    EXPECT_LT(got[2900], -0.99f);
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
                             // Test names may not contain '#' or '-', so these become 's' and 'm'.
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 if (c == '#') c = 's';
                                 if (c == '-') c = 'm';
                             }
                             return n;
                         });

TEST(SoundSynth, BadNoteNamesAreRefused) {
    // The names cover an empty name, an unknown letter, a missing octave, a missing or unknown
    // accidental, octave 10, lower case and an octave below -1.
    for (const char* bad : {"", "H4", "C", "C#", "Cx4", "C10", "c4", "C-2"}) {
        EXPECT_THROW(datagen::NoteNumber(bad), DatagenError) << "'" << bad << "'";
    }
    // Note 69 is 440 Hz, and twelve semitones lower halves the frequency.
    EXPECT_NEAR(datagen::NoteHz(69), 440.0f, 1e-3f);
    EXPECT_NEAR(datagen::NoteHz(57), 220.0f, 1e-3f);
}

TEST(SoundSynth, ALineCountsEighthsAndSkipsRests) {
    double eighths = 0;
    // Each token is a pitch and a count of eighths. A '-' rest moves time on but makes no note,
    // and '|' adds nothing. E5 starts at 0 for 2, the rest fills 2 to 3, G5 starts at 3 for 1 and
    // C6 starts at 4 for 4, for 8 eighths in all.
    const std::vector<datagen::Note> notes = datagen::ParseLine("E5.2 -.1 G5.1 | C6.4", &eighths);
    EXPECT_EQ(eighths, 8.0);
    ASSERT_EQ(notes.size(), 3u);
    // E5 is MIDI 76 and C6 is 84.
    EXPECT_EQ(notes[0].pitch, 76);
    EXPECT_EQ(notes[1].start, 3.0);
    EXPECT_EQ(notes[1].length, 1.0);
    EXPECT_EQ(notes[2].start, 4.0);
    EXPECT_EQ(notes[2].pitch, 84);
    // The refused lines are a missing length, an empty length, a missing pitch, a zero length, a
    // length that is not a number and an unknown letter.
    for (const char* bad : {"E5", "E5.", ".2", "E5.0", "E5.x", "Q5.2"}) {
        EXPECT_THROW(datagen::ParseLine(bad, nullptr), DatagenError) << bad;
    }
}

TEST(SoundSynth, TailsWrapRoundALoopOnlyWhenAsked) {
    const datagen::Samples voice = {1, 2, 3, 4};
    datagen::Samples loop(6, 0.0f);
    // The voice is scaled by 0.5 to 0.5, 1, 1.5, 2 and mixed from index 4. The first two values
    // land at 4 and 5, and with wrapping the last two go to 0 and 1.
    datagen::MixInto(loop, 4, voice, 0.5f, true);
    EXPECT_EQ(loop, (datagen::Samples{1.5f, 2, 0, 0, 0.5f, 1}));
    datagen::Samples clip(6, 0.0f);
    datagen::MixInto(clip, 4, voice, 0.5f, false);
    // Without wrapping, the part past the end of the buffer is dropped.
    EXPECT_EQ(clip, (datagen::Samples{0, 0, 0, 0, 0.5f, 1}));
}

TEST(SoundSynth, EchoesWrapRoundTheLoop) {
    datagen::Samples loop(10, 0.0f);
    loop[8] = 1.0f;
    // Echoes come every 4 samples, each at half the last, three times: 0.5, 0.25, 0.125.
    datagen::LoopEcho(loop, 4, 0.5f, 3);
    // Copies at 8 + 4 = 2, 8 + 8 = 6 and 8 + 12 = 0 (mod 10).
    EXPECT_EQ(loop, (datagen::Samples{0.125f, 0, 0.5f, 0, 0, 0, 0.25f, 0, 1, 0}));
}

TEST(SoundSynth, AnEnvelopeRisesHoldsAndReleasesToSilence) {
    // As the expectations read it: rise to 1 in 0.1, fall to 0.5 over 0.1, hold, then release over
    // 0.2 after the note's length. At 1.1 the release is halfway from 0.5, giving 0.25. A note of
    // 0.05 is released at 0.5, and 0.05 s into the release that gives 0.5 × 0.75 = 0.375.
    const datagen::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(env.At(0.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(0.1f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(env.At(0.15f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(env.At(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(1.1f, 1.0f), 0.25f);
    EXPECT_EQ(env.At(1.2f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(env.At(0.1f, 0.05f), 0.375f) << "released from where the attack stood";
    // The frame count covers the note plus its release: 1.0 + 0.2 s.
    EXPECT_EQ(env.Frames(1.0f), datagen::FramesFor(1.2));
}

TEST(SoundSynth, NormalizingLeavesSilenceAlone) {
    datagen::Samples quiet = {0.1f, -0.2f, 0.05f};
    // The peak 0.2 is scaled to 0.8, a factor of 4, so 0.1 becomes 0.4.
    datagen::NormalizePeak(quiet, 0.8f);
    EXPECT_FLOAT_EQ(quiet[1], -0.8f);
    EXPECT_FLOAT_EQ(quiet[0], 0.4f);
    datagen::Samples silence(4, 0.0f);
    datagen::NormalizePeak(silence, 0.8f);
    // With no peak to scale by, silence must stay exactly zero.
    EXPECT_EQ(silence, datagen::Samples(4, 0.0f));
}

}  // namespace

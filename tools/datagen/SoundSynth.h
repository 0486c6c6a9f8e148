// A small synthesizer for the game's sounds: oscillators, envelopes, a
// resonant filter, noise, a note sequencer that writes into looping
// buffers, and the IMA ADPCM WAV files the game reads. Everything is
// mono at one rate and deterministic: the same calls give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace datagen {

// The rate the game's mixer plays at, so loading needs no resampling.
constexpr int kSoundRate = 44100;

// Mono frames at kSoundRate, nominally within -1..1.
using Samples = std::vector<float>;

size_t FramesFor(double seconds);

// The game's sound files are IMA ADPCM in whole blocks of this many bytes,
// which the game's mixer keeps as they are: a quarter of the memory of PCM.
constexpr size_t kAdpcmBlockBytes = 1024;

// A RIFF/WAVE file of IMA ADPCM, mono, at `rate`, in whole blocks. A loop is
// stretched to fill its last block (by less than a block, a pitch change of
// hundredths of a semitone), so that it stays seamless; any other sound is
// padded with silence.
std::vector<uint8_t> EncodeAdpcmWav(const Samples& samples, bool loop, int rate = kSoundRate);
void WriteWav(const std::filesystem::path& path, const Samples& samples, bool loop);

// Fades the last `seconds` out linearly, so that a cut-off tail ends
// without a click.
void FadeEnd(Samples& samples, double seconds);

// Scales so that the largest magnitude becomes `peak`; silence stays silent.
void NormalizePeak(Samples& samples, float peak);

// "C4" is 60 (middle C); sharps "F#3", flats "Bb5"; octaves -1..9.
// Throws DatagenError on anything else.
int NoteNumber(std::string_view name);
float NoteHz(float note);

// One note of a line: start and length in eighth notes.
struct Note {
    double start;
    double length;
    int pitch;
};

// A line written as "E5.2 G5.1 -.1 C6.4 | ...": a note name or "-" (a
// rest), a dot and its length in eighths; "|" marks bars and is skipped.
// `eighths` receives the total length. Throws DatagenError on bad tokens.
std::vector<Note> ParseLine(std::string_view text, double* eighths);

// Waveforms of a phase counted in cycles (only its fraction matters);
// `step` is the phase increment per frame, for the band-limited edges.
float SineWave(double phase);
float SawWave(double phase, double step);
float SquareWave(double phase, double step, double width = 0.5);
float TriangleWave(double phase);

// Attack, decay, sustain level and release, in seconds; `held` is how long
// the note is held before its release starts.
struct Envelope {
    float attack;
    float decay;
    float sustain;
    float release;
    float At(float t, float held) const;
    // Frames of a note held that long, release included.
    size_t Frames(float held) const;
};

// A two-pole state-variable filter (Chamberlin); cutoffs are held to
// 10 Hz..rate / 4, `resonance` to 0 (none)..0.97.
class Filter {
public:
    float LowPass(float in, float cutoffHz, float resonance);
    float HighPass(float in, float cutoffHz, float resonance);
    float BandPass(float in, float cutoffHz, float resonance);

private:
    void Step(float in, float cutoffHz, float resonance);
    float low_ = 0.0f;
    float band_ = 0.0f;
    float high_ = 0.0f;
};

// White noise in -1..1 from a seed.
class WhiteNoise {
public:
    explicit WhiteNoise(uint64_t seed) : state_(seed) {}
    float Next();

private:
    uint64_t state_;
};

// Adds voice x gain into out from frame `start`. With `wrap`, frames past
// the end continue at the start (a loop's tails), else they are dropped.
void MixInto(Samples& out, size_t start, const Samples& voice, float gain, bool wrap);

// Echoes on a loop: copies delayed by k x `delay` frames at feedback^k for
// k = 1..taps, wrapped around so that the loop stays seamless.
void LoopEcho(Samples& loop, size_t delay, float feedback, int taps);

}  // namespace datagen

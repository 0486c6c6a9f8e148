/*
 * Synthesizes and encodes sound: band-limited oscillators, a state-variable filter, seeded noise,
 * envelopes, mixing, note-name parsing and mono IMA ADPCM WAV output. Generators keep each
 * oscillator's phase themselves, in cycles, and advance it by a per-frame step that the
 * oscillators also use to smooth their edges. Filter and WhiteNoise objects hold state that each
 * call advances, so one instance serves one stream. Finished float buffers are mixed with MixInto
 * or LoopEcho, shaped with FadeEnd and NormalizePeak, then clamped to 16-bit and packed into ADPCM
 * blocks by EncodeAdpcmWav. ParseLine turns NAME.EIGHTHS text into Note records through
 * NoteNumber.
 */
#include "SoundSynth.h"

#include "Output.h"
#include "platform/bass/ImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace datagen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Little-endian writes into a buffer already sized for them.
void Put16(uint8_t*& at, uint16_t v) {
    *at++ = static_cast<uint8_t>(v & 0xFF);
    *at++ = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t*& at, uint32_t v) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

void PutTag(uint8_t*& at, const char* tag) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(tag[i]);
}

// Non-finite values become silence and others are clamped to [-1, 1]; 0.5 gives lround(16383.5) =
// 16384.
int16_t ToPcm16(float v) {
    const float clipped = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return static_cast<int16_t>(std::lround(clipped * 32767.0f));
}

// The 4-bit code that brings the running value closest to `target`.
int ImaCode(int target, int value, int index) {
    // Bit 8 is the sign; bits 4, 2 and 1 greedily cover the difference with halving steps. With
    // step 16 and difference 27, 16 fits (code 4, 11 left), then 8 fits (code 6, 3 left), then 4
    // does not, so the code is 6.
    int difference = target - value;
    int step = ima_adpcm::kSteps[index];
    int code = 0;
    if (difference < 0) {
        code = 8;
        difference = -difference;
    }
    for (int bit = 4; bit > 0; bit >>= 1) {
        if (difference >= step) {
            code |= bit;
            difference -= step;
        }
        step >>= 1;
    }
    return code;
}

// Maps any phase into [0, 1), negative phases included: -0.25 gives 0.75.
double Fraction(double phase) { return phase - std::floor(phase); }

// The band-limited step correction of a unit jump at phase 0.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

size_t FramesFor(double seconds) {
    // Rounds to the nearest frame; zero or negative durations give an empty buffer.
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::llround(seconds * kSoundRate));
}

std::vector<uint8_t> EncodeAdpcmWav(const Samples& samples, bool loop, int rate) {
    const size_t blockFrames = ima_adpcm::BlockFrames(kAdpcmBlockBytes);
    // Whole blocks only; an empty input still produces one block of silence.
    const size_t blocks = std::max<size_t>(1, (samples.size() + blockFrames - 1) / blockFrames);
    std::vector<int16_t> values(blocks * blockFrames, 0);
    const size_t n = samples.size();
    // The n > 0 guard leaves the values all zero when the input is empty, which also keeps the
    // modulo below from dividing by zero.
    for (size_t k = 0; k < values.size() && n > 0; ++k) {
        if (!loop) {
            // A one-shot sound is copied as is and padded with silence to the block boundary.
            if (k < n) values[k] = ToPcm16(samples[k]);
            continue;
        }
        // A loop is instead stretched onto the padded length with linear interpolation that wraps
        // to the first sample, so the loop fills whole blocks without a silent gap; frame
        // values.size() / 2 reads input position n / 2.
        const double at = static_cast<double>(k) * static_cast<double>(n) / static_cast<double>(values.size());
        const size_t i = static_cast<size_t>(at);
        const double fraction = at - static_cast<double>(i);
        values[k] = ToPcm16(static_cast<float>(samples[i] + (samples[(i + 1) % n] - samples[i]) * fraction));
    }

    const uint32_t dataBytes = static_cast<uint32_t>(blocks * kAdpcmBlockBytes);
    // The 60 header bytes are RIFF and WAVE (12), the fmt chunk (8 + 20), the fact chunk (12) and
    // the data chunk header (8); the RIFF size counts everything after its first 8 bytes.
    std::vector<uint8_t> out(60 + static_cast<size_t>(dataBytes));
    uint8_t* at = out.data();
    PutTag(at, "RIFF");
    Put32(at, 52 + dataBytes);
    PutTag(at, "WAVE");
    PutTag(at, "fmt ");
    Put32(at, 20);
    Put16(at, 0x11);  // IMA ADPCM
    Put16(at, 1);     // mono
    Put32(at, static_cast<uint32_t>(rate));
    // Average byte rate, derived from the block size and the frames each block holds.
    Put32(at, static_cast<uint32_t>(static_cast<size_t>(rate) * kAdpcmBlockBytes / blockFrames));
    Put16(at, static_cast<uint16_t>(kAdpcmBlockBytes));
    Put16(at, 4);  // bits per value
    Put16(at, 2);  // bytes that follow
    Put16(at, static_cast<uint16_t>(blockFrames));
    PutTag(at, "fact");
    Put32(at, 4);
    // The frame count covers the padded length, not the input length.
    Put32(at, static_cast<uint32_t>(values.size()));
    PutTag(at, "data");
    Put32(at, dataBytes);
    // The step index carries from block to block, and each block header records it, while the
    // value restarts exactly at the block's first sample.
    int index = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const int16_t* block = values.data() + b * blockFrames;
        int value = block[0];
        Put16(at, static_cast<uint16_t>(block[0]));
        *at++ = static_cast<uint8_t>(index);
        *at++ = 0;
        // Each byte holds two codes, the earlier one in the low nibble; pairing k with k + 1 from
        // k = 1 needs blockFrames to be odd.
        for (size_t k = 1; k < blockFrames; k += 2) {
            const int low = ImaCode(block[k], value, index);
            // Each code is chosen against the running value that Step produced from the previous
            // code, so the encoder tracks what a decoder will rebuild.
            ima_adpcm::Step(value, index, low);
            const int high = ImaCode(block[k + 1], value, index);
            ima_adpcm::Step(value, index, high);
            *at++ = static_cast<uint8_t>(low | (high << 4));
        }
    }
    return out;
}

void WriteWav(const std::filesystem::path& path, const Samples& samples, bool loop) {
    WriteFile(path, EncodeAdpcmWav(samples, loop));
}

void FadeEnd(Samples& samples, double seconds) {
    // A buffer shorter than the fade is faded entirely.
    const size_t frames = std::min(samples.size(), FramesFor(seconds));
    const size_t from = samples.size() - frames;
    for (size_t i = 0; i < frames; ++i) {
        // The factor (frames - i) / (frames + 1) never reaches 1 or 0: over three frames it is
        // 0.75, 0.5, then 0.25.
        samples[from + i] *= static_cast<float>(frames - i) / static_cast<float>(frames + 1);
    }
}

void NormalizePeak(Samples& samples, float peak) {
    float largest = 0.0f;
    for (float v : samples) largest = std::max(largest, std::fabs(v));
    // An empty or all-zero buffer is left unchanged.
    if (largest <= 0.0f) return;
    const float scale = peak / largest;
    for (float& v : samples) v *= scale;
}

int NoteNumber(std::string_view name) {
    auto bad = [&] { return DatagenError("bad note name '" + std::string(name) + "'"); };
    if (name.size() < 2) throw bad();
    // Semitones above C for each letter, so that C-1 is note 0 and A4 is (4 + 1) * 12 + 9 = 69.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') throw bad();
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size()) throw bad();
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one octave digit must end the name, so octaves run from -1 to 9; "C#4" gives 61, and
    // "Cb-1" gives -1.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') throw bad();
    int octave = name[i] - '0';
    if (negative) octave = -octave;
    if (octave < -1) throw bad();
    return (octave + 1) * 12 + semitone;
}

// Note 69 gives 440 Hz and each 12 notes doubles it; fractional notes are accepted, and 76 gives
// about 659 Hz.
float NoteHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Tokens are split by blanks, newlines or '|'. Each token is a pitch and a whole number of eighths
// joined by the last dot. A pitch of "-" is a rest that only advances time. "C4.2 -.1 E4.1" gives
// notes at 0 and 3, with a total of 4.
std::vector<Note> ParseLine(std::string_view text, double* eighths) {
    std::vector<Note> notes;
    double at = 0.0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '|')
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        const size_t dot = token.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == token.size())
            throw DatagenError("bad note '" + std::string(token) + "': want NAME.EIGHTHS");
        double length = 0.0;
        for (char c : token.substr(dot + 1)) {
            if (c < '0' || c > '9') throw DatagenError("bad length in '" + std::string(token) + "'");
            length = length * 10.0 + (c - '0');
        }
        if (length <= 0.0) throw DatagenError("zero length in '" + std::string(token) + "'");
        const std::string_view pitch = token.substr(0, dot);
        if (pitch != "-") notes.push_back(Note{at, length, NoteNumber(pitch)});
        at += length;
    }
    if (eighths) *eighths = at;
    return notes;
}

// The phase is in cycles, so only its fraction matters.
float SineWave(double phase) { return static_cast<float>(std::sin(kTwoPi * Fraction(phase))); }

float SawWave(double phase, double step) {
    const double t = Fraction(phase);
    // A rising ramp from -1 to 1; subtracting the correction smooths its drop at the wrap.
    return static_cast<float>(2.0 * t - 1.0 - PolyBlep(t, step));
}

float SquareWave(double phase, double step, double width) {
    const double t = Fraction(phase);
    double v = t < width ? 1.0 : -1.0;
    v += PolyBlep(t, step);
    // The second correction handles the falling edge at `width` by shifting the phase so that edge
    // sits at 0.
    v -= PolyBlep(Fraction(t - width + 1.0), step);
    // Centred so that narrow pulses carry no offset.
    return static_cast<float>(v - (2.0 * width - 1.0));
}

float TriangleWave(double phase) {
    const double t = Fraction(phase);
    // Runs from -1 at phase 0 to 1 at 0.5, without edge smoothing.
    return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

float Envelope::At(float t, float held) const {
    auto sustained = [&](float time) {
        // Attack, decay and sustain while held; with zero attack the level starts at full.
        if (time < attack) return attack > 0.0f ? time / attack : 1.0f;
        const float d = time - attack;
        if (d < decay) return 1.0f + (sustain - 1.0f) * (d / decay);
        return sustain;
    };
    if (t < 0.0f) return 0.0f;
    if (t < held) return sustained(t);
    // Release starts from the level reached when the note was let go. With attack 0.1 and held
    // 0.05, it starts from 0.5 and is 0.25 halfway through the release.
    const float level = sustained(held);
    const float r = t - held;
    if (release <= 0.0f || r >= release) return 0.0f;
    return level * (1.0f - r / release);
}

// The held time is clamped at zero before the release is added.
size_t Envelope::Frames(float held) const { return FramesFor(std::max(0.0f, held) + release); }

void Filter::Step(float in, float cutoffHz, float resonance) {
    // Run twice per frame, at double rate, to stay stable up to rate / 4;
    // the cutoff stops at 5512.5 Hz whatever the rate, which sets the timbre.
    const float fc = std::clamp(cutoffHz, 10.0f, 5512.5f);
    const float f = 2.0f * std::sin(static_cast<float>(std::numbers::pi) * fc / (2.0f * kSoundRate));
    // Resonance is capped at 0.97, so damping stays at least 0.06 and the filter cannot ring
    // indefinitely.
    const float damping = 2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.97f));
    for (int pass = 0; pass < 2; ++pass) {
        // The order matters: low uses the previous band value, high uses the new low, and band
        // uses the new high.
        low_ += f * band_;
        high_ = in - low_ - damping * band_;
        band_ += f * high_;
    }
}

// Each output call steps the filter, so reading two outputs from one instance in one frame would
// advance it twice.
float Filter::LowPass(float in, float cutoffHz, float resonance) {
    Step(in, cutoffHz, resonance);
    return low_;
}

float Filter::HighPass(float in, float cutoffHz, float resonance) {
    Step(in, cutoffHz, resonance);
    return high_;
}

float Filter::BandPass(float in, float cutoffHz, float resonance) {
    Step(in, cutoffHz, resonance);
    return band_;
}

float WhiteNoise::Next() {
    // The state advances by a constant on every call, and the mixing steps turn each state into a
    // scattered 64-bit value.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits map onto [-1, 1): 0 gives -1, and 2^23 gives 0.
    return static_cast<float>(z >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// Adds voice * gain starting at `start`. Past the end it either stops or, with wrap, folds back
// modulo the output length, possibly more than once. An empty output is left unchanged.
void MixInto(Samples& out, size_t start, const Samples& voice, float gain, bool wrap) {
    const size_t size = out.size();
    if (size == 0) return;
    for (size_t i = 0; i < voice.size(); ++i) {
        size_t at = start + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        out[at] += voice[i] * gain;
    }
}

void LoopEcho(Samples& loop, size_t delay, float feedback, int taps) {
    const size_t size = loop.size();
    if (size == 0 || delay == 0) return;
    // Echoes are taken from this unmodified copy, so tap k never re-echoes earlier taps.
    const Samples dry = loop;
    float gain = 1.0f;
    for (int k = 1; k <= taps; ++k) {
        // Tap k has gain feedback^k at a circular shift of k * delay; feedback 0.5 with 3 taps
        // gives 0.5, 0.25 and 0.125.
        gain *= feedback;
        const size_t shift = (delay * static_cast<size_t>(k)) % size;
        for (size_t i = 0; i < size; ++i) {
            size_t from = i >= shift ? i - shift : i + size - shift;
            loop[i] += dry[from] * gain;
        }
    }
}

}  // namespace datagen

// The ambient music: four short tunes that loop without a seam, each with
// chords on a pad, a bass line, a melody and drums. Every voice is written
// into the loop with its tail wrapped round to the start, so the end flows
// into the beginning.
//
//   menu_background     C major, 100 BPM: calm, plucked arpeggios
//   iuranus_background  D minor, 126 BPM: bouncy square lead
//   boiler_background   E minor, 92 BPM: heavy, with anvil hits
//   to_be_continued     G major, 84 BPM: the closing pages, bells
#include "Output.h"
#include "Generators.h"
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

namespace datagen {

namespace {

// Frames per second as a float, so that sample index i maps to time t = i / kRate in every voice
// below.
constexpr float kRate = static_cast<float>(kSoundRate);

// One note of an instrument: pitch in Hz, held seconds -> the voice.
using Instrument = std::function<Samples(float hz, float held)>;

// -------------------------------------------------------------- instruments

Samples Bass(float hz, float held, float brightness) {
    const Envelope env{0.004f, 0.12f, 0.75f, 0.07f};
    // The buffer length comes from env.Frames(held). Each sample is then scaled by env.At(t,
    // held).
    Samples out(env.Frames(held));
    Filter filter;
    double phase = 0.0;
    const double step = hz / kRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The filter sweeps down from 160 + 1400·brightness Hz to 160 Hz, falling by a factor e
        // every 1/9 s. With brightness 0.5 it opens at 860 Hz and is near 447 Hz after 0.1 s.
        const float cutoff = 160.0f + brightness * 1400.0f * std::exp(-t * 9.0f);
        const float osc = 0.6f * SawWave(phase, step) + 0.6f * SineWave(phase);
        out[i] = filter.LowPass(osc, cutoff, 0.3f) * env.At(t, held);
        // The phase is counted in cycles: step is hz / kRate cycles per frame.
        phase += step;
    }
    return out;
}

// Pitch with a vibrato that sets in after the attack.
double Vibrato(float hz, float t, float rate, float depth) {
    // The vibrato is absent for the first 0.15 s and reaches full depth at 0.45 s.
    const float fade = std::clamp((t - 0.15f) / 0.3f, 0.0f, 1.0f);
    // Depth is a fraction of the pitch. A depth of 0.005 swings about ±8.6 cents.
    return hz * (1.0 + depth * fade * std::sin(2.0 * std::numbers::pi * rate * t));
}

Samples SquareLead(float hz, float held) {
    const Envelope env{0.008f, 0.15f, 0.6f, 0.1f};
    Samples out(env.Frames(held));
    Filter filter;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The step is recomputed every frame because the vibrato changes the pitch, and the phase
        // integrates it so the wave never jumps.
        const double step = Vibrato(hz, t, 5.5f, 0.005f) / kRate;
        const float osc = SquareWave(phase, step, 0.3);
        out[i] = filter.LowPass(osc, 2800.0f, 0.1f) * env.At(t, held);
        phase += step;
    }
    return out;
}

Samples SawLead(float hz, float held) {
    const Envelope env{0.02f, 0.25f, 0.7f, 0.15f};
    Samples out(env.Frames(held));
    Filter filter;
    double a = 0.0;
    // The second saw starts at 0.3 of a cycle so the two do not begin in step. The ±0.4% detune
    // beats at 0.008·hz, e.g. 1.76 Hz at 220 Hz.
    double b = 0.3;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float e = env.At(t, held);
        const double step = Vibrato(hz, t, 4.5f, 0.006f) / kRate;
        const float osc = 0.5f * SawWave(a, step * 0.996) + 0.5f * SawWave(b, step * 1.004);
        // The cutoff follows the envelope: 700 Hz at silence, up to 2500 Hz at full level.
        out[i] = filter.LowPass(osc, 700.0f + 1800.0f * e, 0.35f) * e;
        a += step * 0.996;
        b += step * 1.004;
    }
    return out;
}

Samples SoftLead(float hz, float held) {
    const Envelope env{0.025f, 0.2f, 0.7f, 0.25f};
    Samples out(env.Frames(held));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const double step = Vibrato(hz, t, 5.0f, 0.004f) / kRate;
        // A triangle with a quieter sine one octave up (twice the phase).
        const float osc = 0.8f * TriangleWave(phase) + 0.25f * SineWave(2.0 * phase);
        out[i] = osc * env.At(t, held);
        phase += step;
    }
    return out;
}

Samples Pad(float hz, float held) {
    const Envelope env{0.35f, 0.6f, 0.8f, 0.9f};
    Samples out(env.Frames(held));
    Filter filter;
    // Three saws detuned by ±0.6% with staggered starting phases. Dividing each by 3 keeps their
    // sum within a single saw's range.
    double phases[3] = {0.0, 0.31, 0.67};
    const double detune[3] = {0.994, 1.0, 1.006};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float osc = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const double step = hz * detune[k] / kRate;
            osc += SawWave(phases[k], step) / 3.0f;
            phases[k] += step;
        }
        out[i] = filter.LowPass(osc, 1000.0f, 0.2f) * env.At(t, held);
    }
    return out;
}

// Two-operator FM: `ratio` 2 rings like a bell, odd ratios like metal.
Samples Bell(float hz, float seconds, float ratio, float index, float decay) {
    // The length is fixed by `seconds` rather than held time, so a bell always rings out its full
    // tail.
    Samples out(FramesFor(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The modulation index decays as e^(-6t), so the tone loses its bright overtones faster
        // than its level decays at `decay`.
        const double mod = index * std::exp(-t * 6.0f) * SineWave(hz * ratio * t);
        // A 2 ms ramp keeps the sine from starting on a click.
        const float attack = std::min(1.0f, t / 0.002f);
        out[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * t + mod)) * attack * std::exp(-t * decay);
    }
    FadeEnd(out, 0.03);
    return out;
}

// A plucked string (Karplus-Strong): a noise burst in a delay line that
// averages itself down.
Samples Pluck(float hz, float seconds, uint64_t seed) {
    Samples out(FramesFor(seconds));
    // The delay line holds one period in whole frames, at least 2. The string therefore sounds at
    // kRate / period, which can sit slightly off `hz` for high notes.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
    Samples line(period);
    WhiteNoise noise(seed);
    // A dull pick: the burst is filtered, so the attack does not click.
    Filter pick;
    // 64 samples are run through the filter and discarded first, so its state has settled before
    // the line is filled.
    for (int settle = 0; settle < 64; ++settle) pick.LowPass(noise.Next(), 1800.0f, 0.0f);
    for (float& v : line) v = 2.0f * pick.LowPass(noise.Next(), 1800.0f, 0.0f);
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t next = (at + 1) % period;
        const float v = line[at];
        // Each pass averages a sample with its neighbour and scales by 0.497, just under a half.
        // Every trip round the loop loses level, and high frequencies fade fastest.
        line[at] = 0.497f * (v + line[next]);
        // A 3 ms fade-in on the output.
        out[i] = v * std::min(1.0f, static_cast<float>(i) / (0.003f * kRate));
        at = next;
    }
    FadeEnd(out, 0.03);
    return out;
}

Samples Kick() {
    Samples out(FramesFor(0.35));
    double phase = 0.0;
    WhiteNoise noise(11);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The kick's pitch falls from 158 Hz toward 48 Hz. The phase is accumulated frame by frame
        // because the frequency keeps changing.
        phase += (48.0 + 110.0 * std::exp(-t * 30.0f)) / kRate;
        // A short noise click (e^(-300t)) over the decaying sine body.
        out[i] = SineWave(phase) * std::exp(-t * 9.0f) + 0.3f * noise.Next() * std::exp(-t * 300.0f);
    }
    FadeEnd(out, 0.03);
    return out;
}

Samples Snare() {
    Samples out(FramesFor(0.25));
    Filter filter;
    WhiteNoise noise(12);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float rattle = filter.HighPass(noise.Next(), 1500.0f, 0.0f) * std::exp(-t * 16.0f);
        // A 185 Hz tone under high-passed noise. The tone dies at e^(-30t), faster than the
        // rattle's e^(-16t).
        const float body = SineWave(185.0 * t) * std::exp(-t * 30.0f);
        out[i] = 0.8f * rattle + 0.5f * body;
    }
    FadeEnd(out, 0.03);
    return out;
}

Samples HiHat() {
    Samples out(FramesFor(0.06));
    Filter filter;
    WhiteNoise noise(13);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = filter.HighPass(noise.Next(), 5000.0f, 0.0f) * std::exp(-t * 70.0f);
    }
    FadeEnd(out, 0.03);
    return out;
}

// ---------------------------------------------------------------- the loop

class Song {
public:
    // An eighth lasts 30 / bpm seconds, half a beat. The loop is bars·8 eighths long: at 100 BPM
    // and 8 bars that is 64 × 0.3 = 19.2 s.
    Song(double bpm, int bars) : bpm_(bpm), bars_(bars), mix_(FramesFor(bars * 8 * Eighth())) {}

    double Eighth() const { return 30.0 / bpm_; }
    // Positions wrap modulo the loop length, so 64 eighths in an 8-bar song maps to frame 0.
    size_t FrameAt(double eighths) const { return FramesFor(eighths * Eighth()) % mix_.size(); }
    double Eighths() const { return bars_ * 8.0; }
    int Bars() const { return bars_; }
    Samples& Mix() { return mix_; }

    // A line of notes (ParseLine) through an instrument into `into`.
    void Line(Samples& into, std::string_view text, const Instrument& instrument, float gain, int transpose = 0) {
        double length = 0.0;
        const std::vector<Note> notes = ParseLine(text, &length);
        // Every melody line must fill the loop exactly, or generation stops with a DatagenError.
        if (std::fabs(length - Eighths()) > 1e-9) {
            throw DatagenError("a line of " + std::to_string(length) + " eighths in a loop of " +
                               std::to_string(Eighths()));
        }
        for (const Note& n : notes) {
            const Samples voice =
                instrument(NoteHz(static_cast<float>(n.pitch + transpose)), static_cast<float>(n.length * Eighth()));
            // Each note starts at its eighth offset. The final true lets a tail past the loop's
            // end wrap to the start, as the header describes.
            MixInto(into, FrameAt(n.start), voice, gain, true);
        }
    }

    // Chords held a bar each, one string of note names per bar.
    void Chords(const std::vector<std::string>& bars, float gain) {
        for (size_t bar = 0; bar < bars.size(); ++bar) {
            for (int pitch : Pitches(bars[bar])) {
                // The pad is held for 95% of a bar. The chord strings are laid from bar 0 onward,
                // one per bar.
                const Samples voice = Pad(NoteHz(static_cast<float>(pitch)), static_cast<float>(8 * Eighth() * 0.95));
                MixInto(mix_, FrameAt(8.0 * static_cast<double>(bar)), voice, gain, true);
            }
        }
    }

    // Drum hits on sixteenths: 'x' full, 'o' soft, anything else silent.
    // The pattern is one bar, repeated; `lastBar` replaces it in the last bar.
    void Drums(const Samples& hit, std::string_view pattern, float gain, std::string_view lastBar = {}) {
        for (int bar = 0; bar < bars_; ++bar) {
            const std::string_view p = bar == bars_ - 1 && !lastBar.empty() ? lastBar : pattern;
            for (size_t step = 0; step < p.size(); ++step) {
                const float level = p[step] == 'x' ? 1.0f : p[step] == 'o' ? 0.45f : 0.0f;
                if (level > 0.0f) {
                    // A step is a sixteenth, half an eighth. In "x.........x....." the hits fall
                    // on eighths 0 and 5 of every bar. 'o' plays at 0.45 of the gain.
                    MixInto(mix_, FrameAt(8.0 * bar + 0.5 * static_cast<double>(step)), hit, gain * level, true);
                }
            }
        }
    }

    static std::vector<int> Pitches(const std::string& chord) {
        std::vector<int> pitches;
        std::istringstream in(chord);
        std::string name;
        while (in >> name) pitches.push_back(NoteNumber(name));
        return pitches;
    }

    // The chord's lowest note brought down into C2..B2.
    static int BassRoot(const std::string& chord) {
        const std::vector<int> pitches = Pitches(chord);
        // The lowest note is folded into 36..47 by octaves; a lowest note of 55, for instance,
        // becomes 43.
        int root = *std::min_element(pitches.begin(), pitches.end());
        while (root > 47) root -= 12;
        while (root < 36) root += 12;
        return root;
    }

private:
    double bpm_;
    int bars_;
    Samples mix_;
};

// A bass line from the chords: per bar, (start, length, interval) in eighths
// and semitones above the root.
struct BassStep {
    // In eighths from the bar's start.
    double start;
    double length;
    // Semitones above the bar's bass root, e.g. 7 for a fifth, 12 for an octave.
    int interval;
};

void BassLine(Song& song, const std::vector<std::string>& chords, const std::vector<BassStep>& pattern, float gain,
              float brightness) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const int root = Song::BassRoot(chords[bar]);
        for (const BassStep& s : pattern) {
            const Samples voice = Bass(NoteHz(static_cast<float>(root + s.interval)),
                                       static_cast<float>(s.length * song.Eighth() * 0.9), brightness);
            MixInto(song.Mix(), song.FrameAt(8.0 * static_cast<double>(bar) + s.start), voice, gain, true);
        }
    }
}

// Broken chords: the chord's notes an octave up, one per `every` eighths.
void Arpeggio(Song& song, const std::vector<std::string>& chords, const std::vector<int>& order, double every,
              float gain, int transpose, const std::function<Samples(float hz, int index)>& voiceOf) {
    // The index counts across the whole song, so each pluck gets its own noise seed (100 + index
    // in the menu tune).
    int index = 0;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int> pitches = Song::Pitches(chords[bar]);
        // Notes per bar are those with k·every below 8: 8 notes at every = 1, 16 at every = 0.5.
        for (size_t k = 0; k * every < 8.0; ++k) {
            // Order entries pick chord notes modulo the chord's size; a transpose of 12 raises
            // them an octave.
            const int pitch = pitches[static_cast<size_t>(order[k % order.size()]) % pitches.size()] + transpose;
            const Samples voice = voiceOf(NoteHz(static_cast<float>(pitch)), index++);
            MixInto(song.Mix(), song.FrameAt(8.0 * static_cast<double>(bar) + every * static_cast<double>(k)), voice,
                    gain, true);
        }
    }
}

// The melody with its echo, and the master: a soft limit, then the level.
void Finish(Song& song, Samples& lead, size_t echoDelay, float echo, float leadGain, const std::string& file,
            const std::filesystem::path& dataDir) {
    LoopEcho(lead, echoDelay, echo, 3);
    // The lead already fills a full-length buffer placed from frame 0, so it is mixed in at offset
    // 0.
    MixInto(song.Mix(), 0, lead, leadGain, true);
    Samples& mix = song.Mix();
    // tanh bounds every sample to (-1, 1) softly before the whole mix is scaled to a 0.72 peak.
    for (float& v : mix) v = std::tanh(v);
    NormalizePeak(mix, 0.72f);
    WriteWav(dataDir / "sounds" / "ambient" / file, mix, true);
}

void MenuBackground(const std::filesystem::path& dataDir) {
    Song song(100.0, 8);
    const std::vector<std::string> chords = {"C4 E4 G4", "A3 C4 E4", "F3 A3 C4", "G3 B3 D4",
                                             "C4 E4 G4", "E3 G3 B3", "F3 A3 C4", "G3 B3 D4"};
    song.Chords(chords, 0.10f);
    // Root for 3 eighths, root again for 1, the fifth for 2, the octave for 2: the step lengths
    // total one 8-eighth bar.
    BassLine(song, chords, {{0, 3, 0}, {3, 1, 0}, {4, 2, 7}, {6, 2, 12}}, 0.32f, 0.5f);
    Arpeggio(song, chords, {0, 1, 2, 1}, 1.0, 0.16f, 12,
             [](float hz, int index) { return Pluck(hz, 0.9f, 100 + static_cast<uint64_t>(index)); });
    song.Drums(Kick(), "x.........x.....", 0.45f);
    song.Drums(Snare(), "....o.......o...", 0.18f);
    song.Drums(HiHat(), "..o...o...o...o.", 0.20f);
    // The lead gets its own buffer so that only it, not the drums or pads, is echoed in Finish.
    Samples lead(song.Mix().size());
    // The eight bars' note lengths must total 64 eighths or Line throws.
    song.Line(lead,
              "G5.2 E5.1 G5.1 C6.2 B5.2 | A5.3 G5.1 E5.4 | F5.2 A5.2 C6.2 A5.2 | G5.6 -.2 |"
              "E5.2 G5.1 E5.1 C5.2 D5.2 | E5.3 D5.1 B4.4 | A4.2 C5.2 F5.2 E5.2 | D5.4 B4.2 D5.2",
              SoftLead, 1.0f);
    // An echo delay of 3 eighths is 0.9 s at 100 BPM.
    Finish(song, lead, song.FrameAt(3.0), 0.3f, 0.30f, "menu_background.wav", dataDir);
}

void IuranusBackground(const std::filesystem::path& dataDir) {
    Song song(126.0, 8);
    const std::vector<std::string> chords = {"D4 F4 A4",  "Bb3 D4 F4", "A3 C4 F4",  "G3 C4 E4",
                                             "D4 F4 A4",  "Bb3 D4 F4", "G3 Bb3 D4", "A3 C#4 E4"};
    song.Chords(chords, 0.07f);
    // The bass alternates root and octave on every eighth, with a fifth on the seventh.
    BassLine(song, chords,
             {{0, 1, 0}, {1, 1, 12}, {2, 1, 0}, {3, 1, 12}, {4, 1, 0}, {5, 1, 12}, {6, 1, 7}, {7, 1, 12}}, 0.30f,
             0.8f);
    song.Drums(Kick(), "x.....x...x.....", 0.5f);
    // The last bar swaps in a fill with extra snare hits on its final two sixteenths.
    song.Drums(Snare(), "....x.......x...", 0.30f, "....x.......x.xx");
    song.Drums(HiHat(), "x.o.x.o.x.o.x.oo", 0.18f);
    Samples lead(song.Mix().size());
    song.Line(lead,
              "D5.1 F5.1 A5.2 G5.1 F5.1 E5.1 F5.1 | D5.2 -.1 D5.1 F5.2 Bb5.2 | A5.2 G5.1 F5.1 C5.2 F5.2 |"
              "E5.3 D5.1 C5.2 -.2 | D5.1 F5.1 A5.2 D6.2 C6.1 A5.1 | Bb5.2 A5.1 G5.1 F5.2 D5.2 |"
              "G5.1 A5.1 Bb5.2 A5.1 G5.1 F5.2 | E5.2 C#5.2 A4.2 E5.2",
              SquareLead, 1.0f);
    // 1.5 eighths at 126 BPM puts the echo about 0.36 s behind.
    Finish(song, lead, song.FrameAt(1.5), 0.25f, 0.26f, "iuranus_background.wav", dataDir);
}

void BoilerBackground(const std::filesystem::path& dataDir) {
    Song song(92.0, 8);
    const std::vector<std::string> chords = {"E3 G3 B3", "E3 G3 B3", "C3 E3 G3",  "B2 D#3 F#3",
                                             "E3 G3 B3", "F3 A3 C4", "C3 E3 G3", "B2 D#3 A3"};
    song.Chords(chords, 0.09f);
    BassLine(song, chords,
             {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 12}, {4, 1, 0}, {5, 1, 0}, {6, 1, 3}, {7, 1, 0}}, 0.34f,
             1.0f);
    song.Drums(Kick(), "x..x..x...x..x..", 0.55f);
    song.Drums(Snare(), "....x.......x...", 0.30f, "....x.......x.x.");
    song.Drums(HiHat(), "x.x.x.x.x.x.x.x.", 0.14f);
    // The anvil is the two-operator bell with the odd ratio 1.41, struck on sixteenth 12, eighth
    // 6, of each bar.
    song.Drums(Bell(220.0f, 0.6f, 1.41f, 3.0f, 7.0f), "............x...", 0.12f);
    Samples lead(song.Mix().size());
    song.Line(lead,
              "E5.3 F5.1 E5.2 B4.2 | G5.2 F#5.2 E5.4 | C5.2 E5.2 G5.3 F#5.1 | F#5.6 D#5.2 |"
              "E5.2 G5.2 B5.3 A5.1 | A5.2 G5.1 F5.1 E5.4 | E5.2 G5.2 C6.2 B5.2 | B5.4 A5.2 F#5.2",
              SawLead, 1.0f, -12);
    Finish(song, lead, song.FrameAt(3.0), 0.3f, 0.30f, "boiler_background.wav", dataDir);
}

void ToBeContinued(const std::filesystem::path& dataDir) {
    Song song(84.0, 8);
    const std::vector<std::string> chords = {"G3 B3 D4", "F#3 A3 D4", "E3 G3 B3", "E3 G3 C4",
                                             "G3 B3 D4", "F#3 A3 D4", "E3 G3 C4", "F#3 A3 D4"};
    song.Chords(chords, 0.10f);
    // Root for half a bar, the fifth for 3 eighths, the octave for the last eighth.
    BassLine(song, chords, {{0, 4, 0}, {4, 3, 7}, {7, 1, 12}}, 0.30f, 0.4f);
    // Bells at ratio 2, one every half eighth: 16 per bar, each ringing 1.2 s.
    Arpeggio(song, chords, {0, 1, 2, 1, 2, 1}, 0.5, 0.09f, 12,
             [](float hz, int) { return Bell(hz, 1.2f, 2.0f, 1.5f, 3.5f); });
    song.Drums(Kick(), "x.......x.......", 0.40f);
    song.Drums(Snare(), "........o.......", 0.20f);
    song.Drums(HiHat(), "....o.......o...", 0.16f);
    Samples lead(song.Mix().size());
    song.Line(lead,
              "B4.2 D5.2 G5.4 | F#5.2 E5.2 D5.4 | E5.2 G5.2 B5.3 A5.1 | G5.4 E5.4 |"
              "D5.2 G5.2 B5.4 | A5.2 F#5.2 D5.2 A5.2 | G5.3 F#5.1 E5.2 C5.2 | D5.6 -.2",
              SoftLead, 1.0f);
    // 2 eighths at 84 BPM puts the echo about 0.71 s behind.
    Finish(song, lead, song.FrameAt(2.0), 0.3f, 0.32f, "to_be_continued.wav", dataDir);
}

}  // namespace

void GenerateAmbientMusic(const std::filesystem::path& dataDir) {
    // Each tune builds its own Song and file, so the four calls do not depend on one another's
    // order.
    MenuBackground(dataDir);
    IuranusBackground(dataDir);
    BoilerBackground(dataDir);
    ToBeContinued(dataDir);
}

}  // namespace datagen

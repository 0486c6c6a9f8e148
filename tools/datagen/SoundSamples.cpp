// The sound effects: one short WAV per sample name of sounds.xml, each made
// from a few oscillators, noise and envelopes. Variants of one effect
// ("_1", "_2", ...) differ in pitch, speed and colour.
#include "Generators.h"
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace datagen {

namespace {

// Float copy of the sample rate, so the per-frame divisions below stay in float arithmetic.
constexpr float kRate = static_cast<float>(kSoundRate);
constexpr double kPi = std::numbers::pi;

// Seconds since the buffer's first frame; frame index kSoundRate gives 1.0.
float Time(size_t i) { return static_cast<float>(i) / kRate; }

// 0 -> 1 over `attack`, then exponential decay at `rate` per second.
float Strike(float t, float attack, float rate) {
    // The linear attack ramp is multiplied by a decay that runs from t = 0, so decay is already
    // under way during the attack; with attack 0.002 and rate 14, t = 0.001 gives 0.5 *
    // exp(-0.014) ≈ 0.49, and t = 0.1 gives exp(-1.4) ≈ 0.25.
    return (attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f) * std::exp(-t * rate);
}

// Rises over `attack`, holds, and falls linearly over the last `fall` seconds.
float Gate(float t, float length, float attack, float fall) {
    // Silent outside [0, length). Because of this, a zero `fall` never reaches the division below,
    // since t > length was already rejected here.
    if (t < 0.0f || t >= length) return 0.0f;
    float v = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    // The linear fall scales whatever the attack produced; with length 1, fall 0.4 and t = 0.8,
    // the level is 0.2 / 0.4 = 0.5.
    if (t > length - fall) v *= (length - t) / fall;
    return v;
}

// A tone whose pitch moves exponentially from `from` to `to` Hz.
Samples Chirp(float seconds, float from, float to, float width, float vibratoHz, float vibratoDepth) {
    Samples out(FramesFor(seconds));
    double phase = 0.0;
    Filter filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        // u runs from 0 to just under 1, so the pitch glides geometrically; for Jump(260, 820) at
        // u = 0.5 it is 260 * sqrt(820 / 260) ≈ 462 Hz.
        float hz = from * std::pow(to / from, u);
        // Vibrato scales the pitch rather than adding to it, so depth 0 (as in player_jumping_1)
        // leaves a clean glide.
        hz *= 1.0f + vibratoDepth * std::sin(2.0f * static_cast<float>(kPi) * vibratoHz * t);
        // The step is cycles per frame. It is passed to the square wave for edge smoothing and
        // added to the phase only after the sample is made.
        const double step = hz / kRate;
        const float osc = 0.6f * SquareWave(phase, step, width) + 0.4f * SineWave(phase);
        // The filter keeps state between frames, so one instance must serve the whole loop. The
        // gate fades out over the last 40% of the tone.
        out[i] = filter.LowPass(osc, 4000.0f, 0.1f) * Gate(t, seconds, 0.005f, seconds * 0.4f);
        // The phase advances after use, so the first frame starts at phase 0.
        phase += step;
    }
    return out;
}

// A jump: a quick rising chirp.
Samples Jump(float from, float to, float seconds, float vibrato) {
    // Jump variants differ only in range, length and vibrato depth; pulse width 0.25 and a 30 Hz
    // vibrato rate are fixed.
    return Chirp(seconds, from, to, 0.25f, 30.0f, vibrato);
}

// A kick: a low thump with a leathery slap on top.
Samples KickSound() {
    Samples out(FramesFor(0.28));
    WhiteNoise noise(201);
    Filter slap;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // The phase accumulates the instantaneous pitch, which falls from 215 Hz toward 55 Hz; at
        // t = 0.05 it is 55 + 160 * exp(-1.4) ≈ 94 Hz. Accumulating keeps the waveform continuous
        // while the pitch moves.
        phase += (55.0 + 160.0 * std::exp(-t * 28.0f)) / kRate;
        const float thump = SineWave(phase) * Strike(t, 0.002f, 14.0f);
        // The slap decays at 60 per second, so by 50 ms it is down to exp(-3) ≈ 5% and only the
        // thump remains.
        const float hit = slap.BandPass(noise.Next(), 1800.0f, 0.4f) * Strike(t, 0.0005f, 60.0f);
        out[i] = thump + 0.8f * hit;
    }
    return out;
}

// A hit: a crunch of band-passed noise over a falling buzz.
Samples Crunch(uint64_t seed, float seconds, float band, float buzzFrom, float buzzTo) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter crackle;
    Filter tone;
    double phase = 0.0;
    float held = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // Sample-and-hold noise: gritty crackle.
        if (i % 3 == 0) held = noise.Next();
        // The crackle band's centre falls linearly to half by the end, for example from 900 Hz to
        // about 450 Hz.
        const float crunch = crackle.BandPass(held, band * (1.0f - 0.5f * t / seconds), 0.5f);
        // The buzz glides geometrically from buzzFrom to buzzTo, as in Chirp, with its own filter
        // so it does not share state with the crackle.
        const float hz = buzzFrom * std::pow(buzzTo / buzzFrom, t / seconds);
        const double step = hz / kRate;
        const float buzz = tone.LowPass(SawWave(phase, step), 1600.0f, 0.2f);
        // Both layers share one envelope: a 2 ms attack, then decay at 9 per second.
        out[i] = (1.2f * crunch + 0.6f * buzz) * Strike(t, 0.002f, 9.0f);
        phase += step;
    }
    return out;
}

// A voice-like "oh": a buzz through two formants whose pitch falls.
Samples Vocal(float seconds, float from, float to, float formant1, float formant2, float wobble) {
    Samples out(FramesFor(seconds));
    Filter f1;
    Filter f2;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        float hz = from * std::pow(to / from, t / seconds);
        // A 7 Hz wobble of relative depth `wobble` makes the voice waver; 0.02 means ±2% pitch.
        hz *= 1.0f + wobble * std::sin(2.0f * static_cast<float>(kPi) * 7.0f * t);
        const double step = hz / kRate;
        const float source = SawWave(phase, step);
        // One saw source feeds two independent band-pass filters in parallel, each keeping its own
        // state; the second formant is mixed in at 0.6.
        const float v = f1.BandPass(source, formant1, 0.8f) + 0.6f * f2.BandPass(source, formant2, 0.8f);
        out[i] = v * Gate(t, seconds, 0.02f, seconds * 0.5f);
        phase += step;
    }
    return out;
}

// A comic low blurt with a wobbling pitch.
Samples Blurt(uint64_t seed, float seconds, float hz, float wobbleHz, float wobbleDepth) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter body;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // The pitch wobbles around `hz` and also sags by a quarter over the length; Blurt(…, 95,
        // …) ends near 71 Hz before the wobble is applied.
        const float f = hz * (1.0f + wobbleDepth * std::sin(2.0f * static_cast<float>(kPi) * wobbleHz * t)) *
                        (1.0f - 0.25f * t / seconds);
        const double step = f / kRate;
        // A 20%-wide pulse plus some noise gives the buzz a breathy edge.
        const float buzz = SquareWave(phase, step, 0.2) + 0.3f * noise.Next();
        // The cutoff follows a half sine, rising from 600 Hz to 1100 Hz at mid-length and back,
        // which opens and closes the sound.
        out[i] = body.LowPass(buzz, 600.0f + 500.0f * std::sin(static_cast<float>(kPi) * t / seconds), 0.6f) *
                 Gate(t, seconds, 0.01f, seconds * 0.3f);
        phase += step;
    }
    return out;
}

// Sizzling: high noise with random crackles.
Samples Sizzle(uint64_t seed, float seconds) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    WhiteNoise pops(seed + 1);
    Filter hiss;
    float crackle = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // Next() returns values in [-1, 1), so a pop triggers with probability about 0.00075 per
        // frame. The crackle then decays by 0.993 per frame, to about half after 100 frames.
        if (pops.Next() > 0.9985f) crackle = 1.0f;
        crackle *= 0.993f;
        const float n = noise.Next();
        // The crackle multiplies the raw, unfiltered noise, so pops are full-band while the steady
        // hiss is high-passed.
        out[i] = (0.5f * hiss.HighPass(n, 3000.0f, 0.2f) + crackle * n) * Gate(t, seconds, 0.03f, seconds * 0.6f);
    }
    return out;
}

// Metal struck: inharmonic partials, each decaying at its own rate.
Samples Clang(float seconds, float base, float brightness) {
    // The two tables are paired by index: each higher partial is further from harmonic and dies
    // faster.
    static const float kRatios[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
    static const float kDecays[] = {3.0f, 5.0f, 8.0f, 12.0f, 18.0f};
    Samples out(FramesFor(seconds));
    WhiteNoise noise(301);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        float v = 0.0f;
        float gain = 1.0f;
        for (int k = 0; k < 5; ++k) {
            const float hz = base * kRatios[k];
            // Partials at or above kRate / 2.2 are dropped to stay below Nyquist. The gain still
            // shrinks for skipped partials, so with brightness 0.7 the fifth partial has weight
            // 0.7^4 ≈ 0.24. The phase is hz * t directly because each partial's pitch is constant.
            if (hz < kRate / 2.2f) v += gain * SineWave(hz * t) * std::exp(-t * kDecays[k]);
            gain *= brightness;
        }
        // A 1 ms ramp softens the onset, and a noise burst decaying at 200 per second adds the
        // strike transient.
        out[i] = v * std::min(1.0f, t / 0.001f) + 0.5f * noise.Next() * std::exp(-t * 200.0f);
    }
    return out;
}

// Stone grinding: low noise with a rough, irregular scrape.
Samples Grind(uint64_t seed, float seconds) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    WhiteNoise rough(seed + 7);
    Filter body;
    Filter scrape;
    float level = 0.5f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // The scrape level is redrawn every 200 frames and held in [0.5, 1], which gives the
        // irregular roughness.
        if (i % 200 == 0) level = 0.5f + 0.5f * std::fabs(rough.Next());
        const float n = noise.Next();
        const float v = body.LowPass(n, 350.0f, 0.5f) + 0.3f * scrape.BandPass(n, 900.0f, 0.6f) * level;
        // A 9 Hz tremolo swings between 0.4 and 1.0. Unlike most effects here, the fall is a fixed
        // 0.3 s whatever the length.
        out[i] = v * (0.7f + 0.3f * std::sin(2.0f * static_cast<float>(kPi) * 9.0f * t)) *
                 Gate(t, seconds, 0.08f, 0.3f);
    }
    return out;
}

// An earthquake: a deep rumble that swells and shakes.
Samples Rumble(uint64_t seed, float seconds) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter deep;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // The sine under the noise wanders between 32 Hz and 44 Hz at 0.7 Hz; the phase is
        // accumulated because the pitch moves.
        phase += (38.0 + 6.0 * std::sin(2.0 * kPi * 0.7 * t)) / kRate;
        const float shake = 0.6f + 0.4f * std::sin(2.0f * static_cast<float>(kPi) * 6.0f * t);
        const float v = 1.5f * deep.LowPass(noise.Next(), 120.0f, 0.6f) + 0.5f * SineWave(phase);
        // A half sine over the whole length swells from 0 to 1 and back to 0; the min keeps the
        // argument within the half cycle.
        const float swell = std::sin(static_cast<float>(kPi) * std::min(1.0f, t / seconds));
        out[i] = v * shake * swell;
    }
    return out;
}

// A whoosh: noise through a band that sweeps from `from` to `to` Hz.
Samples Whoosh(uint64_t seed, float seconds, float from, float to) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter band;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        const float hz = from * std::pow(to / from, u);
        // The band centre glides geometrically from `from` to `to`. The sin(pi * u) envelope peaks
        // at mid-length and starts and ends at silence, so no gate is needed.
        out[i] = 2.0f * band.BandPass(noise.Next(), hz, 0.75f) * std::sin(static_cast<float>(kPi) * u);
    }
    return out;
}

// A gulp: a falling resonant "glug" with a thump.
Samples Gulp(uint64_t seed, float seconds, float from, float to) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter throat;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        const float hz = from * std::pow(to / from, u);
        // The thump's pitch falls from 130 Hz toward 70 Hz. Its phase also drives the saw that
        // excites the throat filter.
        phase += (70.0 + 60.0 * std::exp(-t * 20.0f)) / kRate;
        // Noise plus saw pass through a narrow, resonant band whose centre falls from `from` to
        // `to`, which makes the glug.
        const float glug = throat.BandPass(0.6f * noise.Next() + SawWave(phase, 0.005), hz, 0.9f);
        out[i] = (glug + 0.7f * SineWave(phase) * Strike(t, 0.003f, 10.0f)) * Gate(t, seconds, 0.01f, seconds * 0.4f);
    }
    return out;
}

// Scurrying feet: quick taps, then a squeak.
Samples Scurry(uint64_t seed, float seconds, float tapsPerSecond, float squeakHz) {
    Samples out(FramesFor(seconds));
    WhiteNoise noise(seed);
    Filter tap;
    // Frames between taps; at 18 taps per second this is kRate / 18 frames, truncated.
    const size_t every = static_cast<size_t>(kRate / tapsPerSecond);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        // Time since the most recent tap; it resets every `every` frames, so each tap decays at 90
        // per second from its own start.
        const float local = Time(i % every);
        const float taps = tap.BandPass(noise.Next(), 2500.0f, 0.5f) * std::exp(-local * 90.0f);
        // The squeak starts halfway through. Its phase advances only from then on, and its pitch
        // rises by 30% over the second half.
        const float squeakT = t - 0.5f * seconds;
        float squeak = 0.0f;
        if (squeakT > 0.0f) {
            const float hz = squeakHz * (1.0f + 0.3f * squeakT / (0.5f * seconds));
            phase += hz / kRate;
            squeak = SineWave(phase) * Gate(squeakT, 0.5f * seconds, 0.01f, 0.1f);
        }
        // The taps run for the whole length, with attack 0 and a 0.1 s fade at the end; the squeak
        // overlaps them in the second half.
        out[i] = 1.5f * taps * Gate(t, seconds, 0.0f, 0.1f) + 0.5f * squeak;
    }
    return out;
}

// A chitter: a fast-trilled screech climbing in pitch.
Samples Chitter(float seconds, float from, float to, float trillHz, float ratio) {
    Samples out(FramesFor(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        const float hz = from * std::pow(to / from, u);
        phase += hz / kRate;
        // Frequency modulation: the modulator runs at `ratio` times the carrier's phase, and an
        // index of 2.5 radians gives the screech.
        const float mod = 2.5f * SineWave(phase * ratio);
        // The square wave is given phase trillHz * t, so `trill` switches between about 0 and 1 at
        // trillHz. This makes the output swing between 30% and 100% of full level.
        const float trill = 0.5f + 0.5f * SquareWave(trillHz * t, trillHz / kRate, 0.6);
        out[i] = static_cast<float>(std::sin(2.0 * kPi * phase + mod)) * (0.3f + 0.7f * trill) *
                 Gate(t, seconds, 0.01f, seconds * 0.3f);
    }
    return out;
}

// Dizzy: a warbling tone that sinks.
Samples Dizzy(float seconds, float from, float to, float warbleHz) {
    Samples out(FramesFor(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        // A ±8% warble at warbleHz rides on the falling glide.
        const float hz = from * std::pow(to / from, u) * (1.0f + 0.08f * std::sin(2.0f * static_cast<float>(kPi) * warbleHz * t));
        phase += hz / kRate;
        // A sine at three times the phase adds a third harmonic to the triangle wave.
        out[i] = (0.7f * TriangleWave(phase) + 0.3f * SineWave(3.0 * phase)) * Gate(t, seconds, 0.01f, seconds * 0.5f);
    }
    return out;
}

// A short tone with a click: menu ticks and beeps.
Samples Blip(float seconds, float hz, float squareMix) {
    Samples out(FramesFor(seconds));
    double phase = 0.0;
    // The pitch is constant, so the step is computed once before the loop.
    const double step = hz / kRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float osc = (1.0f - squareMix) * SineWave(phase) + squareMix * SquareWave(phase, step);
        // The fall takes half the length but at most 30 ms; 0.07 s gives 0.03 s and 0.05 s gives
        // 0.025 s.
        out[i] = osc * Gate(t, seconds, 0.002f, std::min(0.03f, seconds * 0.5f));
        phase += step;
    }
    return out;
}

// Notes one after another (each `gap` seconds), ringing like a chime.
Samples Chime(std::initializer_list<float> notes, float gap, float ring) {
    // The buffer covers the last note's start plus its ring; for option_selected this is 0.09 * 1
    // + 0.35 = 0.44 s.
    Samples out(FramesFor(gap * static_cast<float>(notes.size() - 1) + ring));
    size_t k = 0;
    for (float note : notes) {
        const float hz = NoteHz(note);
        // Note k starts at k * gap and rings to the end of the buffer, added with +=, so notes
        // overlap.
        const size_t start = FramesFor(gap * static_cast<float>(k++));
        for (size_t i = start; i < out.size(); ++i) {
            const float t = Time(i - start);
            // The modulation index decays at 8 per second, so each note starts bright and mellows
            // into a pure sine.
            const float mod = 1.2f * std::exp(-t * 8.0f) * SineWave(2.0 * hz * t);
            out[i] += static_cast<float>(std::sin(2.0 * kPi * hz * t + mod)) * Strike(t, 0.002f, 7.0f);
        }
    }
    return out;
}

// The output is long enough for `a` and for `b` delayed by bDelay, and neither wraps. For example,
// a 0.28 s kick mixed with a 0.9 s clang delayed by 0.02 s gives 0.92 s.
Samples Mixed(const Samples& a, float ga, const Samples& b, float gb, float bDelay = 0.0f) {
    Samples out(std::max(a.size(), FramesFor(bDelay) + b.size()));
    MixInto(out, 0, a, ga, false);
    MixInto(out, FramesFor(bDelay), b, gb, false);
    return out;
}

// The boss sequence starts: a swelling roar of fire under a low brass stab.
Samples BossStart() {
    Samples brass(FramesFor(1.6));
    Filter filter;
    double phases[3] = {0.0, 0.0, 0.0};
    const float notes[3] = {40.0f, 47.0f, 52.0f};  // E2 B2 E3
    for (size_t i = 0; i < brass.size(); ++i) {
        const float t = Time(i);
        float v = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Each of the three saw voices keeps its own phase in `phases`, advanced after it is
            // read.
            const double step = NoteHz(notes[k]) / kRate;
            v += SawWave(phases[k], step);
            phases[k] += step;
        }
        const float e = Gate(t, 1.6f, 0.05f, 0.7f);
        // The three voices are averaged; the cutoff opens with the envelope and closes at 1.5 per
        // second, so the stab starts bright and darkens.
        brass[i] = filter.LowPass(v / 3.0f, 300.0f + 1500.0f * e * std::exp(-t * 1.5f), 0.3f) * e;
    }
    // The 1.5 s whoosh sits under the 1.6 s brass at 0.8 gain.
    return Mixed(brass, 1.0f, Whoosh(401, 1.5f, 150.0f, 2500.0f), 0.8f);
}

// The player lands on the boiler planet: a thud and a ringing metal floor.
Samples BoilerArrival() { return Mixed(KickSound(), 1.0f, Clang(0.9f, 180.0f, 0.6f), 0.5f, 0.02f); }

// Pairs an output name with a function that builds its samples. The function pointer accepts
// captureless lambdas as well as plain functions.
struct SampleRecipe {
    const char* name;
    Samples (*make)();
};

// Each name becomes a file name, with ".wav" appended. Noise-based effects get distinct fixed
// seeds, and variants of one effect pass nearby values.
const SampleRecipe kSamples[] = {
    // The player.
    {"player_jumping_1", [] { return Jump(260.0f, 820.0f, 0.22f, 0.0f); }},
    {"player_jumping_2", [] { return Jump(330.0f, 1050.0f, 0.26f, 0.03f); }},
    {"player_kicking", KickSound},
    {"player_hit_received_1", [] { return Mixed(Crunch(211, 0.35f, 900.0f, 420.0f, 140.0f), 1.0f,
                                                Vocal(0.3f, 260.0f, 180.0f, 700.0f, 1200.0f, 0.02f), 0.8f, 0.03f); }},
    {"player_hit_received_2", [] { return Mixed(Crunch(212, 0.4f, 700.0f, 360.0f, 110.0f), 1.0f,
                                                Vocal(0.35f, 230.0f, 150.0f, 600.0f, 1000.0f, 0.03f), 0.8f, 0.04f); }},
    {"player_expeled_by_ass_1", [] { return Blurt(221, 0.7f, 95.0f, 9.0f, 0.15f); }},
    {"player_expeled_by_ass_2", [] { return Blurt(222, 0.9f, 80.0f, 6.0f, 0.25f); }},
    {"player_expeled_by_ass_3", [] { return Mixed(Blurt(223, 0.6f, 120.0f, 13.0f, 0.1f), 1.0f,
                                                  Jump(200.0f, 700.0f, 0.3f, 0.05f), 0.5f, 0.45f); }},
    {"player_clothes_burned", [] { return Sizzle(231, 1.1f); }},
    {"after_player_burned_1", [] { return Vocal(0.55f, 420.0f, 200.0f, 800.0f, 1300.0f, 0.04f); }},
    {"after_player_burned_2", [] { return Vocal(0.6f, 380.0f, 170.0f, 650.0f, 1100.0f, 0.06f); }},
    {"player_boiler_arrival", BoilerArrival},
    // The arachnid enemies.
    {"enemy_attacking_1", [] { return Chitter(0.55f, 500.0f, 900.0f, 28.0f, 1.5f); }},
    {"enemy_attacking_2", [] { return Chitter(0.65f, 420.0f, 1000.0f, 22.0f, 2.1f); }},
    {"enemy_attacking_3", [] { return Chitter(0.5f, 600.0f, 1200.0f, 34.0f, 1.3f); }},
    {"enemy_attacking_4", [] { return Chitter(0.75f, 380.0f, 760.0f, 18.0f, 2.7f); }},
    {"enemy_foolished_1", [] { return Dizzy(0.6f, 700.0f, 350.0f, 9.0f); }},
    {"enemy_foolished_2", [] { return Dizzy(0.7f, 600.0f, 260.0f, 7.0f); }},
    {"enemy_foolished_3", [] { return Dizzy(0.55f, 820.0f, 410.0f, 12.0f); }},
    {"enemy_foolished_4", [] { return Dizzy(0.8f, 520.0f, 240.0f, 5.0f); }},
    {"enemy_running_away_1", [] { return Scurry(241, 0.6f, 18.0f, 1400.0f); }},
    {"enemy_running_away_2", [] { return Scurry(242, 0.7f, 14.0f, 1200.0f); }},
    {"enemy_running_away_3", [] { return Scurry(243, 0.5f, 22.0f, 1700.0f); }},
    {"enemy_running_away_from_mouth", [] { return Chirp(0.8f, 900.0f, 1800.0f, 0.5f, 11.0f, 0.06f); }},
    {"enemy_hit_received_1", [] { return Crunch(251, 0.3f, 1400.0f, 600.0f, 250.0f); }},
    {"enemy_hit_received_2", [] { return Crunch(252, 0.28f, 1800.0f, 700.0f, 300.0f); }},
    {"enemy_hit_received_3", [] { return Crunch(253, 0.34f, 1100.0f, 520.0f, 200.0f); }},
    {"enemy_eaten", [] { return Gulp(261, 0.6f, 900.0f, 180.0f); }},
    // The planets' elements.
    {"mouth_idle_1", [] { return Gulp(271, 0.9f, 400.0f, 120.0f); }},
    {"mouth_idle_2", [] { return Blurt(272, 1.0f, 60.0f, 4.0f, 0.2f); }},
    {"start_boss_sequence", BossStart},
    {"fireball_thrown", [] { return Whoosh(281, 0.6f, 300.0f, 3000.0f); }},
    {"open_door_short", [] { return Grind(291, 1.0f); }},
    {"open_door_short_earthquake", [] { return Rumble(292, 1.2f); }},
    {"open_door_long", [] { return Grind(293, 2.0f); }},
    {"open_door_long_earthquake", [] { return Rumble(294, 2.5f); }},
    {"lever_metal_kick", [] { return Clang(0.8f, 320.0f, 0.7f); }},
    // The screens.
    {"option_movement", [] { return Blip(0.07f, 1200.0f, 0.2f); }},
    {"option_fixed", [] { return Blip(0.1f, 600.0f, 0.5f); }},
    {"option_selected", [] { return Chime({76.0f, 83.0f}, 0.09f, 0.35f); }},
    {"timeout_beep", [] { return Blip(0.15f, 1000.0f, 1.0f); }},
};

}  // namespace

// Builds, shapes and writes every recipe in table order into dataDir/sounds/samples, one
// non-looping WAV per entry.
void GenerateSoundSamples(const std::filesystem::path& dataDir) {
    for (const SampleRecipe& recipe : kSamples) {
        Samples samples = recipe.make();
        // A 15 ms fade removes any click at the end. It runs before normalizing, so the peak is
        // measured on the faded sound.
        FadeEnd(samples, 0.015);
        // Every effect is scaled so its largest sample is 0.8, whether that raises or lowers it.
        NormalizePeak(samples, 0.8f);
        WriteWav(dataDir / "sounds" / "samples" / (std::string(recipe.name) + ".wav"), samples, false);
    }
}

}  // namespace datagen

// The generated sound files that the shipped sounds.xml names, read back
// from the built data folder: well-formed, audible, the music as seamless
// loops of tunes, the effects short and each its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One WAV as read back: the fmt fields as stored in the file, the decoded sound averaged to a
// single channel, and the raw bytes used to compare files.
struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<float> mono;  // channels averaged, -1..1
    std::vector<uint8_t> bytes;
    // A zero rate gives 0 seconds instead of dividing by zero.
    double Seconds() const { return rate > 0 ? static_cast<double>(mono.size()) / rate : 0; }
};

// Reads little-endian values at a byte offset; the caller must make sure that 4 (or 2) bytes exist
// there. The top byte is cast before the 24-bit shift so the shift is not done in signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Reads the fmt chunk, and the sound through SDL's own WAV decoder; an
// empty `mono` when the file is not a well-formed WAV.
Wav ReadWav(const fs::path& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    wav.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::vector<uint8_t>& b = wav.bytes;
    // The RIFF size field must equal the file size less the 8-byte header, so a truncated or
    // padded file is refused before any chunk is parsed.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || U32(b, 4) != b.size() - 8) {
        return wav;
    }
    size_t at = 12;
    // Walks the chunks from offset 12: a 4-byte id, a 32-bit size, then the body padded to an even
    // length (the size & 1 term). A chunk that runs past the end stops the read and leaves mono
    // empty.
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t size = U32(b, at + 4);
        if (at + 8 + size > b.size()) return wav;
        // In the fmt body, the format tag is at offset 0, channels at 2, rate at 4 and bits per
        // sample at 14.
        if (id == "fmt " && size >= 16) {
            wav.format = U16(b, at + 8);
            wav.channels = U16(b, at + 10);
            wav.rate = static_cast<int>(U32(b, at + 12));
            wav.bits = U16(b, at + 22);
        }
        at += 8 + size + (size & 1);
    }
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    // SDL decodes the ADPCM itself; the argument 1 makes SDL close the memory stream.
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1, &spec, &pcm, &length) ==
        nullptr) {
        return wav;
    }
    // Only native 16-bit output is converted; any other format leaves mono empty, which the tests
    // treat as unreadable.
    if (spec.format == AUDIO_S16SYS && spec.channels > 0) {
        const int16_t* values = reinterpret_cast<const int16_t*>(pcm);
        // length counts bytes, and each frame takes 2 bytes per channel; for example, 4410 bytes
        // of mono sound give 2205 frames.
        const size_t frames = length / (2 * spec.channels);
        for (size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < spec.channels; ++c) sum += values[f * spec.channels + c] / 32768.0f;
            wav.mono.push_back(sum / spec.channels);
        }
    }
    SDL_FreeWAV(pcm);
    return wav;
}

// Root mean square over [from, to); an empty range gives 0.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / (to - from))) : 0;
}

// Energy of one frequency over a window (Goertzel).
double Power(const std::vector<float>& s, size_t from, size_t count, double hz, int rate) {
    // w is the angle advanced per sample; for example, 440 Hz at 44100 Hz gives about 0.0627 rad.
    // The returned value is the squared magnitude at hz, unnormalised, so only compare windows of
    // the same length.
    const double w = 2 * std::numbers::pi * hz / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    // If the window runs past the end of the sound, the loop stops at the last sample.
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
        const double s0 = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The loudest semitone between two MIDI notes in each window of `seconds`.
std::vector<int> Strongest(const Wav& wav, int low, int high, double seconds) {
    std::vector<int> notes;
    // Windows are whole and do not overlap, and a partial window at the end is dropped; at 44100
    // Hz, 0.25 s is 11025 samples.
    const size_t window = static_cast<size_t>(seconds * wav.rate);
    for (size_t from = 0; from + window <= wav.mono.size(); from += window) {
        int best = low;
        double bestPower = -1;
        for (int n = low; n <= high; ++n) {
            // MIDI note 69 is 440 Hz, and each semitone multiplies by 2^(1/12); for example, note
            // 64 gives about 329.6 Hz.
            const double p = Power(wav.mono, from, window, 440.0 * std::pow(2.0, (n - 69) / 12.0), wav.rate);
            if (p > bestPower) {
                bestPower = p;
                best = n;
            }
        }
        notes.push_back(best);
    }
    return notes;
}

struct Entries {
    std::map<std::string, std::string> ambients;  // name -> file
    std::map<std::string, std::string> samples;
};

// Parsed once, on first use, from data/xml/sounds.xml relative to the working directory. The
// search is textual: for each "<ambient " or "<sample " tag, the name and file attributes are read
// up to the tag's next '>'. A missing attribute gives an empty string, and a repeated name keeps
// the last file.
const Entries& Shipped() {
    static const Entries entries = [] {
        Entries e;
        std::ifstream in(fs::path("data") / "xml" / "sounds.xml");
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto attribute = [&](size_t from, size_t to, const std::string& key) {
            const size_t at = xml.find(key + "=\"", from);
            // A key found after the tag's closing '>' belongs to a later tag, so it is ignored.
            if (at == std::string::npos || at > to) return std::string();
            const size_t start = at + key.size() + 2;
            return xml.substr(start, xml.find('"', start) - start);
        };
        for (const char* kind : {"ambient", "sample"}) {
            const std::string tag = std::string("<") + kind + " ";
            for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
                const size_t end = xml.find('>', at);
                (kind[0] == 'a' ? e.ambients : e.samples)[attribute(at, end, "name")] = attribute(at, end, "file");
            }
        }
        return e;
    }();
    return entries;
}

// Caches each decoded file by folder + file for the whole run, so tests that share a sound read it
// only once. The returned references stay valid because std::map nodes never move.
const Wav& Load(const std::string& folder, const std::string& file) {
    static std::map<std::string, Wav> cache;
    auto found = cache.find(folder + file);
    if (found == cache.end()) {
        found = cache.emplace(folder + file, ReadWav(fs::path("data") / "sounds" / folder / file)).first;
    }
    return found->second;
}

// The ASSERT returns only from this helper, so a caller that carries on must check mono itself, as
// the music loop does.
void ExpectWellFormedAndAudible(const Wav& wav, const std::string& what) {
    ASSERT_FALSE(wav.mono.empty()) << what << " is not a readable WAV";
    // Kept in its blocks by the game's mixer: IMA ADPCM, mono, at its rate.
    EXPECT_EQ(wav.format, 0x11) << what << ": IMA ADPCM";
    EXPECT_EQ(wav.bits, 4) << what;
    EXPECT_EQ(wav.channels, 1) << what;
    EXPECT_EQ(wav.rate, 44100) << what;
    const float peak = *std::max_element(wav.mono.begin(), wav.mono.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    // The peak is taken by absolute value; 0.99 or more counts as clipping.
    EXPECT_LT(std::fabs(peak), 0.99f) << what << " clips";
    // An RMS of 0.03 is about -30 dBFS.
    EXPECT_GT(Rms(wav.mono, 0, wav.mono.size()), 0.03f) << what << " is (nearly) silent";
}

TEST(SoundFiles, TheShippedListNamesTheMusicAndEffectsThePartsPlay) {
    const Entries& e = Shipped();
    for (const char* name : {"menu_background", "iuranus_background", "boiler_background", "to_be_continued"}) {
        EXPECT_TRUE(e.ambients.count(name)) << name;
    }
    for (const char* name :
         {"player_jumping_1", "player_jumping_2", "player_kicking", "player_hit_received_2", "enemy_attacking_4",
          "enemy_foolished_4", "enemy_running_away_3", "enemy_running_away_from_mouth", "enemy_hit_received_3",
          "player_expeled_by_ass_3", "after_player_burned_2", "player_clothes_burned", "mouth_idle_1",
          "mouth_idle_2", "start_boss_sequence", "fireball_thrown", "open_door_short", "open_door_short_earthquake",
          "open_door_long", "open_door_long_earthquake", "lever_metal_kick", "option_selected", "option_movement",
          "option_fixed", "player_boiler_arrival", "timeout_beep"}) {
        EXPECT_TRUE(e.samples.count(name)) << name;
    }
}

TEST(SoundFiles, TheMusicLoopsAreTunesOfTenToThirtySecondsWithoutASeam) {
    ASSERT_FALSE(Shipped().ambients.empty());
    for (const auto& [name, file] : Shipped().ambients) {
        const Wav& wav = Load("ambient", file);
        ExpectWellFormedAndAudible(wav, name);
        if (wav.mono.empty()) continue;
        EXPECT_GE(wav.Seconds(), 10.0) << name;
        EXPECT_LE(wav.Seconds(), 30.0) << name;

        // The step from the last frame to the first is no larger than the
        // loudest steps inside the loop: no click where it starts again.
        std::vector<float> steps;
        for (size_t i = 1; i < wav.mono.size(); ++i) steps.push_back(std::fabs(wav.mono[i] - wav.mono[i - 1]));
        // Picks the 99.9th percentile of the sample-to-sample steps with nth_element, which
        // reorders steps in place. For example, 440999 steps select index 440558. The jump at the
        // seam must stay below that value.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float loudSteps = steps[steps.size() * 999 / 1000];
        EXPECT_LT(std::fabs(wav.mono.front() - wav.mono.back()), loudSteps) << name << " clicks at the seam";

        // A melody that moves and a bass line under it, not a held tone.
        const std::vector<int> melody = Strongest(wav, 64, 90, 0.25);  // E4..F#6
        const std::vector<int> bass = Strongest(wav, 28, 50, 0.5);     // E1..D3
        const std::set<int> melodyNotes(melody.begin(), melody.end());
        const std::set<int> bassNotes(bass.begin(), bass.end());
        EXPECT_GE(melodyNotes.size(), 6u) << name;
        EXPECT_GE(bassNotes.size(), 3u) << name;
        size_t changes = 0;
        // Counts changes from one window to the next; at least a quarter of the windows must bring
        // a new note.
        for (size_t i = 1; i < melody.size(); ++i) changes += melody[i] != melody[i - 1];
        EXPECT_GE(changes, melody.size() / 4) << name;
    }
}

TEST(SoundFiles, TheEffectsAreShortAudibleAndEachItsOwn) {
    ASSERT_FALSE(Shipped().samples.empty());
    // Keyed by the whole byte content, so two names that point at identical files are caught even
    // when the file names differ.
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const auto& [name, file] : Shipped().samples) {
        const Wav& wav = Load("samples", file);
        ExpectWellFormedAndAudible(wav, name);
        EXPECT_GE(wav.Seconds(), 0.05) << name;
        EXPECT_LE(wav.Seconds(), 3.0) << name;
        // emplace keeps an existing key, and where then points at the first sample that had these
        // bytes.
        const auto [where, fresh] = seen.emplace(wav.bytes, name);
        EXPECT_TRUE(fresh) << name << " is the same file as " << where->second;
    }
}

// Values this close to zero are the codec's hiss, not the sound.
constexpr float kHiss = 0.002f;

// Crossings of zero per second between two times, counted between values
// beyond the hiss on either side.
double CrossingRate(const Wav& wav, double from, double to) {
    // Times are turned into sample indexes, and the end is clamped to the sound's length. The
    // count is still divided by the requested span, to - from.
    const size_t a = static_cast<size_t>(from * wav.rate);
    const size_t b = std::min(wav.mono.size(), static_cast<size_t>(to * wav.rate));
    size_t crossings = 0;
    int side = 0;
    for (size_t i = a; i < b; ++i) {
        // Each sample is classed as +1, -1 or 0 (inside the hiss). Zeros are skipped, so a
        // crossing is counted only when a nonzero sample lies on the other side from the last
        // nonzero one. The first nonzero sample only sets side.
        const int now = wav.mono[i] > kHiss ? 1 : wav.mono[i] < -kHiss ? -1 : 0;
        if (now != 0) {
            crossings += side != 0 && now != side;
            side = now;
        }
    }
    return crossings / (to - from);
}

// Seconds up to the last value beyond the hiss: the file ends in whole
// blocks of silence.
double AudibleSeconds(const Wav& wav) {
    // Walks back over the trailing samples within the hiss; a sound that is quiet throughout gives
    // 0 seconds.
    size_t end = wav.mono.size();
    while (end > 0 && std::fabs(wav.mono[end - 1]) <= kHiss) --end;
    return static_cast<double>(end) / wav.rate;
}

TEST(SoundFiles, AJumpRisesAndAKickThumps) {
    for (const char* jump : {"player_jumping_1", "player_jumping_2"}) {
        const Wav& wav = Load("samples", Shipped().samples.at(jump));
        ASSERT_FALSE(wav.mono.empty());
        // A rising pitch crosses zero more often late than early. The second half of the audible
        // part must cross more than 1.5 times as often as the first half.
        const double half = AudibleSeconds(wav) / 2;
        EXPECT_GT(CrossingRate(wav, half, 2 * half), 1.5 * CrossingRate(wav, 0, half)) << jump << " rises";
    }
    const Wav& kick = Load("samples", Shipped().samples.at("player_kicking"));
    ASSERT_FALSE(kick.mono.empty());
    const size_t n = kick.mono.size();
    double low = 0, high = 0;
    // Sums the Goertzel power at four low and four high frequencies over the whole file. The low
    // sum must be more than ten times the high sum.
    for (double hz : {60.0, 90.0, 120.0, 150.0}) low += Power(kick.mono, 0, n, hz, kick.rate);
    for (double hz : {1000.0, 2000.0, 3000.0, 4000.0}) high += Power(kick.mono, 0, n, hz, kick.rate);
    EXPECT_GT(low, 10 * high) << "a kick is a low thump";
}

// The menu ticks and the countdown beep sound at the pitch they are written
// at (a tone crosses zero twice a period).
TEST(SoundFiles, TheBlipsSoundAtTheirWrittenPitch) {
    const struct {
        const char* sample;
        double hz;
    } cases[] = {{"option_movement", 1200}, {"option_fixed", 600}, {"timeout_beep", 1000}};
    for (const auto& c : cases) {
        const Wav& wav = Load("samples", Shipped().samples.at(c.sample));
        ASSERT_FALSE(wav.mono.empty()) << c.sample;
        // Halving the crossings per second gives the pitch; for example, a 1200 Hz tone crosses
        // zero 2400 times a second. The 3 % tolerance is 36 Hz for that tone.
        EXPECT_NEAR(CrossingRate(wav, 0, AudibleSeconds(wav)) / 2, c.hz, c.hz * 0.03) << c.sample;
    }
}

}  // namespace

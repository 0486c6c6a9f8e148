// The game's own sounds through the mixer: a sound alone comes out exactly
// as its file holds it, and a crowd of enemies' cries never reaches full
// scale.
#include "SoundFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

constexpr int kFullScale = 32767;

// Peak, RMS and the values at full scale of a stretch of output.
struct Levels {
    int peak = 0;
    double rms = 0.0;
    size_t atFullScale = 0;
};

Levels LevelsOf(const std::vector<int16_t>& values) {
    Levels levels;
    double sum = 0.0;
    for (int16_t v : values) {
        levels.peak = std::max(levels.peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
        if (v >= kFullScale || v <= -kFullScale - 1) ++levels.atFullScale;
    }
    if (!values.empty()) levels.rms = std::sqrt(sum / static_cast<double>(values.size()));
    return levels;
}

double Dbfs(double value) { return 20.0 * std::log10(std::max(value, 1.0) / 32768.0); }

std::ostream& operator<<(std::ostream& out, const Levels& levels) {
    return out << "peak " << levels.peak << " (" << Dbfs(levels.peak) << " dBFS), RMS " << Dbfs(levels.rms)
               << " dBFS, " << levels.atFullScale << " values at full scale";
}

// A mono sound file as SDL's own decoder reads it, as the stereo frames the
// mix makes of it alone at full volume and centre pan; empty when SDL does
// not read it as mono 16-bit at the output rate.
std::vector<int16_t> FileAsMix(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* decoded = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &decoded, &bytes) == nullptr) return {};
    std::vector<int16_t> frames;
    if (spec.freq == kRate && spec.channels == 1 && spec.format == AUDIO_S16SYS) {
        const int16_t* values = reinterpret_cast<const int16_t*>(decoded);
        for (size_t i = 0; i < bytes / 2; ++i) frames.insert(frames.end(), 2, values[i]);
    }
    SDL_FreeWAV(decoded);
    return frames;
}

// Values of `mix` that differ from `file` (repeated when it loops, else
// followed by silence), which starts in it the limiter's look-ahead late:
// what comes out before is what was in the look-ahead.
size_t Differences(const std::vector<int16_t>& mix, const std::vector<int16_t>& file, bool loops) {
    const size_t late = 2 * BassHarness_OutputDelayFrames();
    size_t differences = 0;
    for (size_t i = late; i < mix.size(); ++i) {
        const size_t j = i - late;
        const int16_t expected = loops ? file[j % file.size()] : j < file.size() ? file[j] : 0;
        differences += mix[i] != expected;
    }
    return differences;
}

class ShippedMix : public SoundTest {
protected:
    ShippedMix() : SoundTest(false) {}

    void SetUp() override {
        SoundTest::SetUp();
        ASSERT_TRUE(files.LoadFile((TestData::BuiltData() / "xml" / "sounds.xml").string()));
        sound = Start(true);
        ASSERT_EQ(BassHarness_Device(), 1);
    }

    // What the named sample's file holds, as it should come out alone.
    std::vector<int16_t> SampleFile(const std::string& name) {
        return FileAsMix(sound->soundPath + "samples/" + files.samples.at(name));
    }

    // Plays the named sample alone and checks it comes out exactly as its
    // file holds it.
    void ExpectSampleExact(const std::string& name) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> file = SampleFile(name);
        ASSERT_FALSE(file.empty());
        ASSERT_NE(sound->PlaySampleChannel(name.c_str()), 0u);
        BassTest_Advance(static_cast<DWORD>(file.size() / 2 * 1000 / kRate + 20));
        const std::vector<int16_t> mix = BassHarness_LastMix();
        EXPECT_EQ(Differences(mix, file, false), 0u) << "mix: " << LevelsOf(mix) << "; file: " << LevelsOf(file);
        EXPECT_EQ(BassHarness_ActiveCount(), 0);
    }

    SoundFiles files;
    SoundManager* sound = nullptr;
};

TEST_F(ShippedMix, EverySoundAloneComesOutExactlyAsItsFileHoldsIt) {
    ASSERT_EQ(sound->samples.size(), files.samples.size());
    for (const auto& [name, file] : files.samples) ExpectSampleExact(name);

    ASSERT_EQ(sound->ambients.size(), files.ambients.size());
    for (const auto& [name, file] : files.ambients) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> music = FileAsMix(sound->soundPath + "ambient/" + file);
        ASSERT_FALSE(music.empty());
        sound->PlayAmbient(name.c_str());
        BassTest_Advance(3000);
        const std::vector<int16_t> mix = BassHarness_LastMix();
        EXPECT_EQ(Differences(mix, music, true), 0u) << "mix: " << LevelsOf(mix) << "; file: " << LevelsOf(music);
        sound->StopAmbient();
    }
}

TEST_F(ShippedMix, ThirtyEnemiesCryingAtOnceNeverReachFullScale) {
    std::vector<std::string> cries;
    for (const auto& [name, file] : files.samples) {
        if (name.rfind("enemy_", 0) == 0) cries.push_back(name);
    }
    ASSERT_GE(cries.size(), 10u);
    // The first cry alone, over the second the crowd is measured in.
    std::vector<int16_t> lone = SampleFile(cries[0]);
    ASSERT_LE(lone.size(), 2u * kRate);
    lone.resize(2 * kRate, 0);
    const Levels alone = LevelsOf(lone);

    struct Crowd {
        const char* what;
        bool oneCry;   // all thirty cry the same sample
        bool music;    // over the iuranus music
        int playing;   // playbacks the crowd gets
    };
    const Crowd crowds[] = {
        {"each enemy its own cry, over the music", false, true, 30},
        {"all thirty the same cry", true, false, 5},
    };
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.what);
        if (crowd.music) sound->PlayAmbient("iuranus_background");
        int playing = 0;
        for (size_t i = 0; i < 30; ++i) {
            playing += sound->PlaySampleChannel(cries[crowd.oneCry ? 0 : i % cries.size()].c_str()) != 0;
        }
        EXPECT_EQ(playing, crowd.playing);
        BassTest_Advance(1000);
        const Levels levels = LevelsOf(BassHarness_LastMix());
        EXPECT_EQ(levels.atFullScale, 0u) << levels;
        EXPECT_LT(levels.peak, kFullScale) << levels;
        EXPECT_GT(levels.rms, alone.rms) << "a crowd is louder than one of its cries alone (" << alone << "): " << levels;

        // Once it has passed, a cry alone is at its own level again.
        sound->StopAmbient();
        BassTest_Advance(2000);
        ExpectSampleExact(cries[0]);
    }
}

}  // namespace

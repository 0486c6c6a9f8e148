#pragma once
// Shared set-up for the audio layer tests: tiny WAV files written into a
// temporary folder, the manual clock, and the two ways of opening output
// (the no-sound device on SDL's dummy driver, a real device on SDL's disk
// driver writing to /dev/null).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ScratchDir.h"
#include "platform/bass/Bass.h"
#include "platform/bass/BassHarness.h"

constexpr int kRate = 44100;
constexpr int kUnchangedFreq = -1;
constexpr int kUnchangedVolume = -1;
constexpr int kFadeOutAndStop = -2;
constexpr int kUnchangedPan = -101;
// The most the mix ever outputs: louder sums are limited to it.
constexpr int kLimit = 31129;

// One sample value per frame and channel.
using WaveGenerator = std::function<int16_t(size_t frame, int channel)>;

inline WaveGenerator Constant(int16_t value)
{
    return [value](size_t, int) { return value; };
}

inline WaveGenerator Sine(double hz, double amplitude = 12000.0, int rate = kRate)
{
    return [=](size_t frame, int) {
        return static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * frame / rate)));
    };
}

// Little-endian values appended to a file's bytes.
inline void Put32(std::vector<char>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void Put16(std::vector<char>& bytes, uint16_t v)
{
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
}

// The bytes of a 16-bit PCM WAV file.
inline std::vector<char> WavBytes(size_t frames, const WaveGenerator& wave, int rate = kRate, int channels = 1)
{
    std::vector<char> bytes;
    auto put32 = [&](uint32_t v) { Put32(bytes, v); };
    auto put16 = [&](uint16_t v) { Put16(bytes, v); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1); // PCM
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            put16(static_cast<uint16_t>(wave(f, c)));
    return bytes;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BassTest_UseManualClock(true);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver_ = driver ? driver : "";
        hadDriver_ = driver != nullptr;
    }

    void TearDown() override
    {
        BASS_Free();
        if (hadDriver_)
            ::setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

    // The fallback the game makes, on a machine with no output device.
    void OpenNoSound()
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_FALSE(BASS_Init(1, kRate, BASS_DEVICE_3D, nullptr, nullptr));
        ASSERT_TRUE(BASS_Init(0, kRate, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
        ASSERT_EQ(0, BassHarness_Device());
    }

    // A real output device whose mix can be read back.
    void OpenDevice()
    {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ASSERT_TRUE(BASS_Init(1, kRate, BASS_DEVICE_3D, nullptr, nullptr)) << BASS_ErrorGetCode();
        ASSERT_EQ(1, BassHarness_Device());
    }

    std::string Write(const std::string& name, const std::vector<char>& bytes)
    {
        const std::filesystem::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // A stereo 44.1 kHz WAV of ms milliseconds: the output format, so that
    // the decoder hands it over unconverted and mixes can be checked exactly.
    std::string WriteWav(const std::string& name, int ms, const WaveGenerator& wave)
    {
        return Write(name, WavBytes(static_cast<size_t>(ms) * kRate / 1000, wave, kRate, 2));
    }

    HSTREAM Stream(const std::string& path, DWORD flags = 0)
    {
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
        EXPECT_NE(0u, stream) << "error " << BASS_ErrorGetCode();
        return stream;
    }

    HSAMPLE Sample(const std::string& path, DWORD max = 5)
    {
        const HSAMPLE sample = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, max, 0);
        EXPECT_NE(0u, sample) << "error " << BASS_ErrorGetCode();
        return sample;
    }

    // A sample playback the way the game starts one.
    HCHANNEL PlaySample(HSAMPLE sample, int volume = 100)
    {
        const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        if (channel == 0)
            return 0;
        EXPECT_TRUE(BASS_ChannelSetAttributes(channel, 0, volume, kUnchangedPan));
        EXPECT_TRUE(BASS_ChannelPlay(channel, FALSE));
        return channel;
    }

    ScratchDir dir_;

private:
    std::string savedDriver_;
    bool hadDriver_ = false;
};

// The left and right values that frame i of the last advance's sounds came
// out with: the limiter's look-ahead later in the last mix.
inline std::pair<int, int> MixFrame(size_t i)
{
    const std::vector<int16_t> mix = BassHarness_LastMix();
    const size_t at = i + BassHarness_OutputDelayFrames();
    if (2 * at + 1 >= mix.size())
        return {INT32_MIN, INT32_MIN};
    return {mix[2 * at], mix[2 * at + 1]};
}

inline int PeakOf(const std::vector<int16_t>& mix)
{
    int peak = 0;
    for (int16_t v : mix)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

inline int PeakOfLastMix() { return PeakOf(BassHarness_LastMix()); }

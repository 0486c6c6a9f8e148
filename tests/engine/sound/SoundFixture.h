// A sound manager over a test's own sounds.xml and sound files (or over the
// game's built ones), on the audio layer's manual clock: tests move time on
// with BassTest_Advance. A test's own files are 44.1 kHz stereo, the output
// format, so that mixes read back exactly; a constant wave makes each
// channel's share easy to see.
#pragma once

#include "engine/data/DataLocatorManager.h"
#include "engine/sound/SoundManager.h"
#include "platform/bass/AudioFixture.h"
#include "platform/bass/BassHarness.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

class SoundTest : public ::testing::Test {
protected:
    // ownSounds false: the built sounds.xml and sound files.
    explicit SoundTest(bool ownSounds = true) : ownSounds(ownSounds) {}

    void SetUp() override {
        BassTest_UseManualClock(true);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        hadDriver = driver != nullptr;
        savedDriver = driver ? driver : "";
        if (!ownSounds) {
            return;
        }
        soundFolder = data.OwnFolder("sound");
        std::filesystem::create_directories(soundFolder + "ambient");
        std::filesystem::create_directories(soundFolder + "samples");
    }

    void TearDown() override {
        SoundManager::Destroy();
        DataLocatorManager::Destroy();
        if (hadDriver) {
            ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

    void WriteFile(const std::string& relative, const std::vector<char>& bytes) {
        std::ofstream out(soundFolder + relative, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteSound(const std::string& relative, int ms, const WaveGenerator& wave) {
        WriteFile(relative, WavBytes(static_cast<size_t>(ms) * kRate / 1000, wave, kRate, 2));
    }
    void WriteSoundsXml(const std::string& body) {
        data.Write("xml", "sounds.xml", "<?xml version=\"1.0\"?>\n<sounds>\n" + body + "\n</sounds>\n");
    }

    // The manager as the game creates it. With `device` a real output
    // device (SDL's disk driver into /dev/null), whose mix can be read;
    // otherwise the no-sound device that SDL's dummy driver leaves.
    SoundManager* Start(bool device = false) {
        if (device) {
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        }
        data.WriteLocation();
        return SoundManager::Instance();
    }

    TestData data;
    std::string soundFolder;

private:
    bool ownSounds;
    bool hadDriver = false;
    std::string savedDriver;
};

// The files a sounds.xml names, by sound name, read with the game's own
// XML base.
struct SoundFiles : CXMLParser {
    std::map<std::string, std::string> ambients;
    std::map<std::string, std::string> samples;
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        std::map<std::string, std::string>* files = name == "ambient" ? &ambients : name == "sample" ? &samples : nullptr;
        if (files) (*files)[GetStringAttribute(attributes, "name", "")] = GetStringAttribute(attributes, "file", "");
    }
};

// The left value of the last frame of the last BassTest_Advance.
inline int LastMixValue() {
    const std::vector<int16_t> mix = BassHarness_LastMix();
    return mix.size() < 2 ? INT32_MIN : mix[mix.size() - 2];
}

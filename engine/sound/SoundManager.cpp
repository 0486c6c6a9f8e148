#include "engine/sound/SoundManager.h"

#include "engine/data/DataLocatorManager.h"

#include <algorithm>

namespace {

constexpr DWORD kOutputRate = 44100;
constexpr DWORD kCrossFadeMs = 2500;
constexpr DWORD kMaxPlaybacks = 5;
constexpr int kKeepFrequency = -1;
constexpr int kFadeOutAndStop = -2;
constexpr int kKeepPan = -101;
constexpr int kVolumeStep = 5;

// The game's volumes are the library's 0..100; anything written outside
// that range directly still reaches it as a valid volume.
int ChannelVolume(int volume) { return std::clamp(volume, 0, 100); }

// Sets a channel's volume, keeping its frequency and pan.
void SetVolume(DWORD channel, int volume) {
    DWORD frequency = 0;
    int pan = 0;
    if (!BASS_ChannelGetAttributes(channel, &frequency, nullptr, &pan)) {
        return;
    }
    BASS_ChannelSetAttributes(channel, static_cast<int>(frequency), ChannelVolume(volume), pan);
}

}  // namespace

SoundManager::SoundManager() : soundPath(DataLocatorManager::Instance()->GetPath("sound")) {
    if (!BASS_Init(1, kOutputRate, BASS_DEVICE_3D, nullptr, nullptr)) {
        // The no-sound device: everything loads and plays, silently.
        BASS_Init(0, kOutputRate, 0, nullptr, nullptr);
    }
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "sounds.xml");
}

SoundManager::~SoundManager() { BASS_Free(); }

void SoundManager::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "ambient") {
        const std::string path = soundPath + "ambient/" + GetStringAttribute(attributes, "file", "");
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP);
        if (stream == 0) {
            BASS_ErrorGetCode();
            return;
        }
        ambients[GetStringAttribute(attributes, "name", "")] = stream;
    } else if (name == "sample") {
        const std::string path = soundPath + "samples/" + GetStringAttribute(attributes, "file", "");
        const HSAMPLE sample = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, kMaxPlaybacks, 0);
        if (sample == 0) {
            BASS_ErrorGetCode();
            return;
        }
        samples[GetStringAttribute(attributes, "name", "")] = sample;
    }
}

void SoundManager::PlayAmbient(const char* name) {
    if (musicVolume <= 0 || !name) {
        return;
    }
    auto found = ambients.find(name);
    if (found == ambients.end()) {
        return;
    }
    HSTREAM* next = &found->second;
    if (currentAmbient) {
        previousAmbient = currentAmbient;
        currentAmbient = next;
        BASS_ChannelSlideAttributes(*previousAmbient, kKeepFrequency, kFadeOutAndStop, kKeepPan, kCrossFadeMs);
    } else {
        currentAmbient = next;
    }
    SetVolume(*currentAmbient, musicVolume);
    // Already at that volume: the slide only replaces a fade-out running on
    // this stream (the same ambient asked for again while it fades).
    BASS_ChannelSlideAttributes(*currentAmbient, kKeepFrequency, ChannelVolume(musicVolume), kKeepPan, kCrossFadeMs);
    BASS_ChannelPlay(*currentAmbient, TRUE);
}

void SoundManager::StopAmbient() {
    if (!currentAmbient) {
        return;
    }
    BASS_ChannelStop(*currentAmbient);
    currentAmbient = nullptr;
}

void SoundManager::PlaySample(const char* name) { PlaySampleChannel(name); }

HCHANNEL SoundManager::PlaySampleChannel(const char* name) {
    if (sfxVolume < 1 || !name) {
        return 0;
    }
    auto found = samples.find(name);
    if (found == samples.end()) {
        return 0;
    }
    const HCHANNEL channel = BASS_SampleGetChannel(found->second, FALSE);
    if (channel == 0) {
        return 0;  // all five playbacks busy
    }
    BASS_ChannelSetAttributes(channel, 0, ChannelVolume(sfxVolume), kKeepPan);
    if (!BASS_ChannelPlay(channel, FALSE)) {
        return 0;
    }
    return channel;
}

void SoundManager::IncreaseMusicVolume() {
    if (musicVolume < 100) {
        musicVolume = std::clamp(musicVolume + kVolumeStep, 0, 100);
        ApplyMusicVolume();
    }
}

void SoundManager::DecreaseMusicVolume() {
    if (musicVolume > 0) {
        musicVolume = std::clamp(musicVolume - kVolumeStep, 0, 100);
        ApplyMusicVolume();
    }
}

void SoundManager::ApplyMusicVolume() {
    if (currentAmbient) {
        SetVolume(*currentAmbient, musicVolume);
        // PlayAmbient left a slide to the old volume running for 2.5 s, which
        // would carry the music back there; the new volume ends it.
        BASS_ChannelSlideAttributes(*currentAmbient, kKeepFrequency, ChannelVolume(musicVolume), kKeepPan, 0);
    }
    if (previousAmbient) {
        SetVolume(*previousAmbient, musicVolume);
    }
}

// The game's sound: ambient music (looping streams, one current at a time;
// switching fades the old one out over 2.5 seconds while the new one plays)
// and samples (short effects in memory, each at most five times at once),
// all played by the names that sounds.xml gives them. Music and effects
// have their own volumes, 0 to 100.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "platform/bass/Bass.h"

#include <map>
#include <string>

class SoundManager : public CXMLParser, public Singleton<SoundManager> {
public:
    // Frees the audio output with every stream, sample and channel.
    ~SoundManager() override;

    // Switches the music to the named ambient, from its start, at the music
    // volume; the one playing before fades out and stops. Nothing while the
    // music volume is 0 or for a name sounds.xml does not give.
    void PlayAmbient(const char* name);
    // Stops the current ambient at once; one still fading out goes on.
    void StopAmbient();
    // Plays the named sample once at the effects volume; dropped when the
    // volume is 0, the name is unknown or five playbacks are running.
    void PlaySample(const char* name);
    // The same, returning the playback's channel (for BASS_ChannelStop),
    // or 0 when nothing plays.
    HCHANNEL PlaySampleChannel(const char* name);
    // Steps of 5 within 0..100, applied at once to the ambients sounding.
    void IncreaseMusicVolume();
    void DecreaseMusicVolume();

    // sounds.xml: <ambient name file/> and <sample name file/>, anywhere.
    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

    std::string soundPath;
    // Both point into `ambients`, whose entries never move.
    HSTREAM* previousAmbient = nullptr;  // fading out since the last switch
    HSTREAM* currentAmbient = nullptr;   // null when no music plays
    std::map<std::string, HSTREAM> ambients;
    std::map<std::string, HSAMPLE> samples;
    int musicVolume = 100;
    int sfxVolume = 100;

private:
    friend class Singleton<SoundManager>;
    SoundManager();
    void ApplyMusicVolume();
};

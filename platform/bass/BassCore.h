// Inside the audio layer: decoded sounds, channels with their slides, and the
// mixer that renders them. Shared by the BASS_ calls and the test harness;
// not for the game.
#pragma once

#include "platform/bass/Bass.h"
#include "platform/bass/ImaAdpcm.h"
#include "platform/bass/MasterLimiter.h"

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace bass_core {

// Signed 16-bit at the output rate: interleaved stereo, or mono (one value
// a frame, played on both sides). A mono sound may instead be kept as IMA
// ADPCM blocks (4 bits a value), decoded a block at a time as it plays.
struct Sound {
    std::vector<int16_t> pcm;
    size_t frames = 0;
    int channels = 2;
    std::vector<uint8_t> adpcm; // whole blocks of blockBytes, blockFrames values each
    size_t blockBytes = 0;
    size_t blockFrames = 0;
};

enum Attribute { kFreq = 0, kVolume = 1, kPan = 2, kAttributeCount = 3 };

struct Slide {
    bool active = false;
    double from = 0.0;
    double to = 0.0;
    int64_t length = 0;  // frames
    int64_t elapsed = 0; // frames
    bool stopAtEnd = false;
};

struct Channel {
    std::shared_ptr<const Sound> sound;
    HSAMPLE sample = 0; // owning sample; 0 for a stream
    bool loop = false;
    bool playing = false;
    bool ended = false; // reached the end of a sound that does not loop
    double position = 0.0; // frames
    std::vector<int16_t> decoded; // the ADPCM block being played
    size_t decodedBlock = SIZE_MAX;
    double value[kAttributeCount] = {0.0, 100.0, 0.0}; // Hz, 0..100, -100..100
    Slide slide[kAttributeCount];
};

struct Sample {
    std::shared_ptr<const Sound> sound;
    DWORD max = 1;
    bool loop = false;
    std::vector<HCHANNEL> voices; // at most max live channels
};

struct Core {
    std::mutex lock; // guards everything below; the audio thread takes it
    bool initialised = false;
    int device = -1;
    bool silent = false; // the no-sound device
    int rate = 44100;
    DWORD lastHandle = 0; // never reset, so handles are never reused
    std::map<DWORD, Channel> channels; // streams and sample channels
    std::map<HSAMPLE, Sample> samples;
    MasterLimiter limiter; // after every channel, before the 16-bit output

    std::atomic<bool> manualClock{false};
    int64_t manualMs = 0;
    int64_t manualFrames = 0;
    std::vector<int16_t> lastMix;
};

Core& TheCore();

// Lets go of every channel, stream and sample; the sounds are freed after
// the lock is released, so the audio thread never waits on it. `more` runs
// under the lock.
template <typename More>
void FreeSounds(Core& core, More more)
{
    std::map<DWORD, Channel> channels;
    std::map<HSAMPLE, Sample> samples;
    std::lock_guard<std::mutex> guard(core.lock);
    channels.swap(core.channels);
    samples.swap(core.samples);
    more();
}

// A fresh handle, or 0 once the 32-bit range is used up.
DWORD NewHandle(Core& core);

// Frames in ms milliseconds at the output rate.
int64_t FramesFor(const Core& core, int64_t ms);

// Sets an attribute now; a running slide on it restarts from the new value
// with the time it had left.
void SetValue(Channel& channel, Attribute attribute, double value);

// Starts a slide of an attribute to target over frames; 0 frames applies it
// at once (and stops the channel when stopAtEnd).
void StartSlide(Channel& channel, Attribute attribute, double target, int64_t frames, bool stopAtEnd);

void StopChannel(Channel& channel);

// Renders frames of every playing channel into out (overwritten), through
// the limiter (so its look-ahead later), and moves positions and slides on
// by that much time. Caller holds core.lock.
void Mix(Core& core, int16_t* out, size_t frames);

} // namespace bass_core

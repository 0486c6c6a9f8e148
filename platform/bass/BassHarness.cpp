/*
 * Implements the test hooks over the shared core. Each query takes core.lock, looks its handle up
 * in the channel or sample map and reads the state there, answering false or -1 when nothing is
 * found. BassTest_Advance drives Mix by a clock counted in milliseconds and keeps the mixed frames
 * in lastMix for BassHarness_LastMix.
 */
#include "platform/bass/BassHarness.h"

#include "platform/bass/BassCore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace bass_core;

namespace {

// Null for an unknown or stale handle, which each query below turns into its not-found answer.
const Channel* Find(const Core& core, DWORD handle)
{
    auto it = core.channels.find(handle);
    return it == core.channels.end() ? nullptr : &it->second;
}

} // namespace

void BassTest_UseManualClock(bool manual)
{
    TheCore().manualClock.store(manual);
}

void BassTest_Advance(DWORD ms)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    // Cleared first, so an Advance before BASS_Init leaves it empty instead of holding an older
    // mix.
    core.lastMix.clear();
    if (!core.initialised)
        return;
    core.manualMs += ms;
    // Frames come from the running total of milliseconds, so truncation does not build up: ten 1
    // ms advances at 44100 Hz give nine of 44 frames and one of 45, 441 in all.
    const int64_t target = FramesFor(core, core.manualMs);
    const size_t frames = static_cast<size_t>(target - core.manualFrames);
    core.manualFrames = target;
    core.lastMix.assign(frames * 2, 0);
    Mix(core, core.lastMix.data(), frames);
    // The no-sound device still mixes, so positions, ends and slides move on; only the output it
    // reports is zeroed.
    if (core.silent)
        std::fill(core.lastMix.begin(), core.lastMix.end(), 0);
}

std::vector<int16_t> BassHarness_LastMix()
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    return core.lastMix;
}

size_t BassHarness_OutputDelayFrames()
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    return core.initialised ? core.limiter.DelayFrames() : 0;
}

void BassTest_FreeSounds()
{
    // Nothing more runs under the lock, so the device and initialised state stay as they were.
    FreeSounds(TheCore(), [] {});
}

int BassHarness_Device()
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    return core.initialised ? core.device : -1;
}

bool BassHarness_IsPlaying(DWORD channel)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    const Channel* found = Find(core, channel);
    return found != nullptr && found->playing;
}

bool BassHarness_IsLooping(DWORD channel)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    const Channel* found = Find(core, channel);
    return found != nullptr && found->loop;
}

int BassHarness_Volume(DWORD channel)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    const Channel* found = Find(core, channel);
    // Rounded to the nearest whole number: a mid-slide 74.4 reads as 74.
    return found == nullptr ? -1 : static_cast<int>(std::lround(found->value[kVolume]));
}

bool BassHarness_IsSliding(DWORD channel)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    const Channel* found = Find(core, channel);
    if (found == nullptr)
        return false;
    return std::any_of(std::begin(found->slide), std::end(found->slide),
                       [](const Slide& slide) { return slide.active; });
}

double BassHarness_PositionMs(DWORD channel)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    const Channel* found = Find(core, channel);
    // Position is in frames at the output rate: 22050 frames at 44100 Hz read as 500 ms.
    return found == nullptr ? -1.0 : found->position * 1000.0 / core.rate;
}

int BassHarness_ActiveCount()
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    return static_cast<int>(std::count_if(core.channels.begin(), core.channels.end(),
                                          [](const auto& entry) { return entry.second.playing; }));
}

int BassHarness_ActiveVoices(HSAMPLE sample)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    auto found = core.samples.find(sample);
    if (found == core.samples.end())
        return -1;
    int count = 0;
    for (HCHANNEL voice : found->second.voices) {
        // A voice whose handle has no channel in the map is not counted.
        const Channel* channel = Find(core, voice);
        if (channel != nullptr && channel->playing)
            ++count;
    }
    return count;
}

std::vector<DWORD> BassHarness_Playing()
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    std::vector<DWORD> playing;
    for (const auto& entry : core.channels)
        if (entry.second.playing)
            playing.push_back(entry.first);
    return playing;
}

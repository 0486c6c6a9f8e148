/*
 * Mixes every channel into 16-bit stereo output a block of kBlockFrames at a time, and holds the
 * helpers that the BASS_ calls and the harness use to change attributes and slides between mixes.
 * Mix zeroes a float block, lets MixChannel move each channel's slides on and then render it, runs
 * the sum through the core's limiter and rounds it to 16-bit. Rendering reads frames from PCM or
 * from ADPCM blocks decoded into the channel, resamples them by linear interpolation at the
 * channel's frequency and ramps volume and pan across the block. None of these functions takes
 * core.lock.
 */
#include "platform/bass/BassCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bass_core {

namespace {

// Attributes (and slides) move on once per block; gains ramp inside it.
constexpr size_t kBlockFrames = 128;

// Moves a slide on by frames; true when it reached its target.
bool AdvanceSlide(Slide& slide, double& value, int64_t frames)
{
    // Clamping elapsed at length makes a slide with fewer frames left than the block land exactly
    // on its target.
    slide.elapsed = std::min(slide.length, slide.elapsed + frames);
    if (slide.elapsed >= slide.length) {
        value = slide.to;
        slide.active = false;
        return true;
    }
    // From 100 to 0 over 1000 frames, 256 frames in gives 100 - 100 * 256 / 1000 = 74.4.
    value = slide.from + (slide.to - slide.from) * static_cast<double>(slide.elapsed) /
                             static_cast<double>(slide.length);
    return false;
}

// The frame sources Render reads: (left, right) of frame i.
struct PcmFrames {
    const int16_t* pcm;
    // Stride 1 for mono, 2 for interleaved stereo; second is the right value's offset, 0 for mono,
    // so both sides read the same value.
    size_t stride;
    size_t second;
    void operator()(size_t i, double& left, double& right) const
    {
        left = pcm[stride * i];
        right = pcm[stride * i + second];
    }
};

struct AdpcmFrames {
    Channel& channel;
    const Sound& sound;
    void operator()(size_t i, double& left, double& right) const
    {
        // The channel keeps one decoded block and decodes again only when frame i lies outside it,
        // so straight playback decodes each block once.
        const size_t block = i / sound.blockFrames;
        if (channel.decodedBlock != block) {
            channel.decoded.resize(sound.blockFrames);
            ima_adpcm::DecodeBlock(sound.adpcm.data() + block * sound.blockBytes, sound.blockBytes,
                           channel.decoded.data());
            channel.decodedBlock = block;
        }
        left = right = channel.decoded[i - block * sound.blockFrames];
    }
};

template <typename Frames>
void RenderFrames(Channel& channel, float* acc, size_t frames, double volume0, double volume1,
                  double pan0, double pan1, double step, const Frames& frameAt)
{
    const Sound& sound = *channel.sound;
    const double length = static_cast<double>(sound.frames);
    for (size_t f = 0; f < frames; ++f) {
        // t runs from 0 up to (frames-1)/frames, so gains ramp from the block's start values
        // towards its end values, where the next block begins.
        const double t = static_cast<double>(f) / static_cast<double>(frames);
        const double volume = (volume0 + (volume1 - volume0) * t) / 100.0;
        const double pan = pan0 + (pan1 - pan0) * t;
        // Pan only lowers the far side: pan 50 gives left 0.5 and right 1.0 times the volume.
        const double gainLeft = volume * std::min(1.0, 1.0 - pan / 100.0);
        const double gainRight = volume * std::min(1.0, 1.0 + pan / 100.0);

        const size_t i = static_cast<size_t>(channel.position);
        const double fraction = channel.position - static_cast<double>(i);
        double left = 0.0;
        double right = 0.0;
        frameAt(i, left, right);
        if (fraction > 0.0) {
            size_t j = i + 1;
            // Past the last frame, interpolation reads frame 0 when looping, else holds the last
            // frame.
            if (j >= sound.frames)
                j = channel.loop ? 0 : i;
            double nextLeft = 0.0;
            double nextRight = 0.0;
            frameAt(j, nextLeft, nextRight);
            left += (nextLeft - left) * fraction;
            right += (nextRight - right) * fraction;
        }
        acc[2 * f] += static_cast<float>(left * gainLeft);
        acc[2 * f + 1] += static_cast<float>(right * gainRight);

        // Step is source frames per output frame: a 22050 Hz channel at 44100 Hz output moves 0.5
        // a frame.
        channel.position += step;
        if (channel.position >= length) {
            if (channel.loop) {
                // fmod keeps the overshoot, so a loop wraps without losing the fractional
                // position.
                channel.position = std::fmod(channel.position, length);
            } else {
                channel.playing = false;
                channel.ended = true;
                channel.position = length;
                return;
            }
        }
    }
}

void Render(Channel& channel, float* acc, size_t frames, double volume0, double volume1,
            double pan0, double pan1, double step)
{
    const Sound& sound = *channel.sound;
    if (sound.frames == 0) {
        channel.playing = false;
        channel.ended = true;
        channel.position = 0.0;
        return;
    }
    if (!sound.adpcm.empty()) {
        RenderFrames(channel, acc, frames, volume0, volume1, pan0, pan1, step, AdpcmFrames{channel, sound});
        return;
    }
    const size_t stride = sound.channels == 1 ? 1 : 2;
    RenderFrames(channel, acc, frames, volume0, volume1, pan0, pan1, step,
                 PcmFrames{sound.pcm.data(), stride, stride - 1});
}

void MixChannel(Core& core, Channel& channel, float* acc, size_t frames)
{
    // Start values are read before the slides advance, so the block ramps from where the
    // attributes stood to where this block's frames leave them.
    const double volume0 = channel.value[kVolume];
    const double pan0 = channel.value[kPan];
    // Frequency is read once a block, so a frequency slide moves in block-sized steps.
    const double step = channel.value[kFreq] / static_cast<double>(core.rate);
    bool stop = false;
    for (int a = 0; a < kAttributeCount; ++a) {
        Slide& slide = channel.slide[a];
        if (slide.active && AdvanceSlide(slide, channel.value[a], static_cast<int64_t>(frames)) &&
            slide.stopAtEnd)
            stop = true;
    }
    if (channel.playing)
        Render(channel, acc, frames, volume0, channel.value[kVolume], pan0, channel.value[kPan], step);
    // Stopping after rendering lets a fade-out's last block ramp down to zero.
    if (stop)
        StopChannel(channel);
}

} // namespace

Core& TheCore()
{
    static Core core;
    return core;
}

DWORD NewHandle(Core& core)
{
    // At the top of the range 0 is returned instead of wrapping, so no handle is handed out twice.
    if (core.lastHandle == std::numeric_limits<DWORD>::max())
        return 0;
    return ++core.lastHandle;
}

int64_t FramesFor(const Core& core, int64_t ms)
{
    // Truncates: 1 ms at 44100 Hz is 44 frames.
    return ms * core.rate / 1000;
}

void SetValue(Channel& channel, Attribute attribute, double value)
{
    channel.value[attribute] = value;
    Slide& slide = channel.slide[attribute];
    if (slide.active) {
        slide.from = value;
        // The remaining time is kept: a 100-frame slide 40 frames in goes on from the new value
        // over the other 60.
        slide.length -= slide.elapsed;
        slide.elapsed = 0;
    }
}

void StartSlide(Channel& channel, Attribute attribute, double target, int64_t frames, bool stopAtEnd)
{
    Slide& slide = channel.slide[attribute];
    if (frames <= 0) {
        slide.active = false;
        channel.value[attribute] = target;
        if (stopAtEnd)
            StopChannel(channel);
        return;
    }
    slide.active = true;
    slide.from = channel.value[attribute];
    slide.to = target;
    slide.length = frames;
    slide.elapsed = 0;
    slide.stopAtEnd = stopAtEnd;
}

void StopChannel(Channel& channel)
{
    channel.playing = false;
    for (Slide& slide : channel.slide)
        slide.active = false;
}

void Mix(Core& core, int16_t* out, size_t frames)
{
    float acc[kBlockFrames * 2];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kBlockFrames, frames - done);
        // A short last block uses only 2*n floats: 300 frames mix as 128, 128 and 44.
        std::fill(acc, acc + 2 * n, 0.0f);
        for (auto& entry : core.channels)
            MixChannel(core, entry.second, acc, n);
        core.limiter.Process(acc, n);
        for (size_t k = 0; k < 2 * n; ++k) {
            const float v = std::clamp(acc[k], -32768.0f, 32767.0f);
            out[2 * done + k] = static_cast<int16_t>(std::lrint(v));
        }
        done += n;
    }
}

} // namespace bass_core

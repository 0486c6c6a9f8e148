#include "platform/bass/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace bass_core {

namespace {

// Frames seen at once: a peak is prepared for from the start of its block.
constexpr size_t kLookAhead = 128;
// Largest fall of the gain from one frame to the next ahead of a peak:
// a full fall takes 1.5 ms at 44.1 kHz.
constexpr double kFallPerFrame = 1.0 / 64.0;
// The gain comes back towards 1 with this time constant.
constexpr double kRecoverySeconds = 0.1;
// Closer to 1 than this the gain is 1 again (a third of an output step at
// the threshold), so a sound after a loud passage is again exact.
constexpr double kUnity = 1e-5;

} // namespace

MasterLimiter::MasterLimiter(int rate)
    : recovery_(1.0 - std::exp(-1.0 / (kRecoverySeconds * std::max(rate, 1))))
{
}

void MasterLimiter::Process(float* stereo, size_t frames)
{
    for (size_t done = 0; done < frames; done += kLookAhead)
        ProcessBlock(stereo + 2 * done, std::min(kLookAhead, frames - done));
}

void MasterLimiter::ProcessBlock(float* stereo, size_t frames)
{
    // Backwards: the most gain each frame may have so that it and every
    // peak after it in the block stay at the threshold, falling no faster
    // than kFallPerFrame.
    double allowed[kLookAhead];
    double next = 1.0;
    bool over = false;
    for (size_t f = frames; f-- > 0;) {
        const double peak = std::max(std::fabs(stereo[2 * f]), std::fabs(stereo[2 * f + 1]));
        double most = 1.0;
        if (peak > kThreshold) {
            most = kThreshold / peak;
            over = true;
        }
        next = std::min(most, next + kFallPerFrame);
        allowed[f] = next;
    }
    if (!over && gain_ == 1.0)
        return;
    for (size_t f = 0; f < frames; ++f) {
        double gain = gain_ + (1.0 - gain_) * recovery_;
        if (1.0 - gain < kUnity)
            gain = 1.0;
        gain_ = std::min(gain, allowed[f]);
        stereo[2 * f] = static_cast<float>(stereo[2 * f] * gain_);
        stereo[2 * f + 1] = static_cast<float>(stereo[2 * f + 1] * gain_);
    }
}

} // namespace bass_core

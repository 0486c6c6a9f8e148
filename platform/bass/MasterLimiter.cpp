#include "platform/bass/MasterLimiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bass_core {

namespace {

// The gain comes back towards 1 with this time constant.
constexpr double kRecoverySeconds = 0.1;
// Closer to 1 than this the gain is 1 again (a third of an output step at
// the threshold), so a sound after a loud passage is again exact.
constexpr double kUnity = 1e-5;

} // namespace

MasterLimiter::MasterLimiter(int rate)
    : delay_(static_cast<size_t>(std::max(1L, std::lround(kLookAheadSeconds * std::max(rate, 1))))),
      window_(delay_ + 1),
      line_(2 * delay_, 0.0f),
      queueFrame_(window_),
      queueNeed_(window_),
      lows_(window_, 1.0),
      lowsSum_(static_cast<double>(window_)),
      recovery_(1.0 - std::exp(-1.0 / (kRecoverySeconds * std::max(rate, 1))))
{
}

void MasterLimiter::Process(float* stereo, size_t frames)
{
    for (size_t f = 0; f < frames; ++f)
        Step(stereo[2 * f], stereo[2 * f + 1]);
}

void MasterLimiter::Step(float& left, float& right)
{
    // The need of the frame going in joins the queue: first the need of the
    // frame now a window old leaves its front, then every need no smaller
    // leaves its back (it can never be the smallest again).
    const double peak = std::max(std::fabs(left), std::fabs(right));
    const double need = peak > kThreshold ? kThreshold / peak : 1.0;
    if (queueSize_ > 0 && frame_ - queueFrame_[queueFront_] >= window_) {
        queueFront_ = (queueFront_ + 1) % window_;
        --queueSize_;
    }
    while (queueSize_ > 0 && queueNeed_[(queueFront_ + queueSize_ - 1) % window_] >= need)
        --queueSize_;
    const size_t back = (queueFront_ + queueSize_) % window_;
    queueFrame_[back] = frame_;
    queueNeed_[back] = need;
    ++queueSize_;

    // The smallest need of this window, which holds the frame coming out
    // and the `delay_` after it, takes the place of the oldest low.
    const double low = queueNeed_[queueFront_];
    double& oldest = lows_[lowsNext_];
    lowsBelowOne_ += low < 1.0 ? 1 : 0;
    lowsBelowOne_ -= oldest < 1.0 ? 1 : 0;
    lowsSum_ += low - oldest;
    oldest = low;
    lowsNext_ = (lowsNext_ + 1) % window_;
    // The mean of ones is 1 exactly; else the sum is made afresh once a
    // window, so that rounding does not build up.
    if (lowsBelowOne_ == 0)
        lowsSum_ = static_cast<double>(window_);
    else if (lowsNext_ == 0)
        lowsSum_ = std::accumulate(lows_.begin(), lows_.end(), 0.0);
    // Every low in the mean is of a window that holds the frame coming out,
    // so the mean is no more than that frame's need.
    const double allowed = lowsBelowOne_ == 0 ? 1.0 : lowsSum_ / static_cast<double>(window_);

    double gain = gain_ + (1.0 - gain_) * recovery_;
    if (1.0 - gain < kUnity)
        gain = 1.0;
    gain_ = std::min(gain, allowed);

    // The frame going in takes the place in the line of the one coming out.
    float* slot = &line_[2 * (frame_ % delay_)];
    const float outLeft = static_cast<float>(slot[0] * gain_);
    const float outRight = static_cast<float>(slot[1] * gain_);
    slot[0] = left;
    slot[1] = right;
    left = outLeft;
    right = outRight;
    ++frame_;
}

} // namespace bass_core

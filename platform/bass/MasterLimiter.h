// The last stage of the mix, after every channel is summed: frames below the
// threshold pass untouched, so a sound alone keeps its level to the sample;
// louder ones get just enough less gain to stay at the threshold, so no
// number of channels ever drives the output to full scale. The output lags
// the input by a short look-ahead, over which the gain falls smoothly ahead
// of a peak wherever it lies against the mixing blocks; after it the gain
// recovers smoothly.
#pragma once

#include <cstddef>
#include <vector>

namespace bass_core {

class MasterLimiter {
public:
    // Values of the 16-bit output range: 0.95 of full scale (-0.45 dBFS),
    // above the peaks of the game's sounds.
    static constexpr float kThreshold = 31129.0f;
    // The look-ahead, and so the delay of the output.
    static constexpr double kLookAheadSeconds = 0.002;

    // rate: output frames a second, which the look-ahead and the recovery
    // time are counted in.
    explicit MasterLimiter(int rate = 44100);

    // Scales interleaved stereo frames in place, each frame coming out
    // DelayFrames() frames later than it went in (silence before the first);
    // one gain for both sides, so that nothing moves across the stereo
    // picture. How the stream is cut into calls does not change it.
    void Process(float* stereo, size_t frames);

    // Frames the output lags the input by.
    size_t DelayFrames() const { return delay_; }
    // The gain of the last frame put out.
    double Gain() const { return gain_; }

private:
    // The frame that comes out for one going in.
    void Step(float& left, float& right);

    size_t delay_;     // frames
    size_t window_;    // delay_ + 1: the frames each need is looked for over
    size_t frame_ = 0; // frames gone in so far
    std::vector<float> line_; // the last delay_ frames gone in, stereo, a ring
    // Every frame's need (the most gain that keeps it at the threshold); the
    // smallest of the last `window_` is the front of a queue that holds only
    // the needs that can still become the smallest (a ring of frame, need).
    std::vector<size_t> queueFrame_;
    std::vector<double> queueNeed_;
    size_t queueFront_ = 0;
    size_t queueSize_ = 0;
    // Those smallest needs, of the last `window_` frames, and their sum: the
    // gain they allow is their mean, which falls no faster than 1 / window_
    // a frame and is never above the need of the frame coming out.
    std::vector<double> lows_;
    size_t lowsNext_ = 0;
    double lowsSum_;
    size_t lowsBelowOne_ = 0;
    // Double, so that the last steps of the recovery are not lost to
    // rounding short of 1.
    double gain_ = 1.0;
    double recovery_; // share of the way back to 1 made each frame
};

} // namespace bass_core

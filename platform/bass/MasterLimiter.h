// The last stage of the mix, after every channel is summed: frames below the
// threshold pass untouched, so a sound alone keeps its level to the sample;
// louder ones get just enough less gain to stay at the threshold, so no
// number of channels ever drives the output to full scale. The gain falls
// ahead of a peak within the block it is given and recovers smoothly after.
#pragma once

#include <cstddef>

namespace bass_core {

class MasterLimiter {
public:
    // Values of the 16-bit output range: 0.95 of full scale (-0.45 dBFS),
    // above the peaks of the game's sounds.
    static constexpr float kThreshold = 31129.0f;

    // rate: output frames a second, which the recovery time is counted in.
    explicit MasterLimiter(int rate = 44100);

    // Scales interleaved stereo frames in place; one gain for both sides,
    // so that nothing moves across the stereo picture.
    void Process(float* stereo, size_t frames);

private:
    void ProcessBlock(float* stereo, size_t frames);

    // Double, so that the last steps of the recovery are not lost to
    // rounding short of 1.
    double gain_ = 1.0;
    double recovery_; // share of the way back to 1 made each frame
};

} // namespace bass_core

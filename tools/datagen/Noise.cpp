/*
 * Deterministic randomness for the generators. Rng advances a 64-bit counter by a fixed step and
 * mixes the result, so each value depends only on the seed and how many calls came before.
 * ValueNoise hashes the four lattice corners around a point and blends them with a smoothstep;
 * FractalNoise sums ValueNoise octaves, each with its own seed. The noise functions keep no state
 * between calls.
 */
#include "Noise.h"

#include <cmath>
#include <stdexcept>

namespace datagen {

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::Uniform() {
    // 24 high bits: every value is exact in a float and below 1.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

int Rng::Between(int lo, int hi) {
    if (lo > hi) throw std::invalid_argument("Rng::Between: empty range");
    // Widened to 64 bits before subtracting, so even the full int range gives a span of 2^32
    // without overflow; Between(1, 6) returns Next() % 6 + 1.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(Next() % span));
}

namespace {

uint32_t Hash(uint32_t seed, int32_t x, int32_t y) {
    uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0xC2B2AE35u;
    h ^= static_cast<uint32_t>(y) * 0x165667B1u;
    h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
    return h ^ (h >> 16);
}

float Lattice(uint32_t seed, int32_t x, int32_t y) {
    // 24 hash bits divided by their largest value, so corner values cover [0, 1] with both ends
    // reachable.
    return static_cast<float>(Hash(seed, x, y) >> 8) * (1.0f / 16777215.0f);
}

// Zero slope at 0 and 1, so the blended noise has no crease along cell edges.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// The lattice repeats every 2^30 cells, so any finite coordinate maps to a
// cell index that fits an int32.
int32_t Cell(float f) { return static_cast<int32_t>(std::fmod(static_cast<double>(f), 1073741824.0)); }

}  // namespace

float ValueNoise(uint32_t seed, float x, float y) {
    // NaN or infinite coordinates return the middle value instead of reaching floor and the
    // integer cast.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t ix = Cell(fx);
    const int32_t iy = Cell(fy);
    // x = 2.25 lies in cell 2 with tx = Smooth(0.25) = 0.15625; x = -1.5 floors to cell -2 with tx
    // = 0.5.
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Lattice(seed, ix, iy);
    const float b = Lattice(seed, ix + 1, iy);
    const float c = Lattice(seed, ix, iy + 1);
    const float d = Lattice(seed, ix + 1, iy + 1);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(uint32_t seed, float x, float y, int octaves) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // A separate seed per octave keeps octaves from repeating one pattern at doubled scale;
        // with 3 octaves the weights 1, 0.5, 0.25 sum to 1.75, the divisor below.
        sum += weight * ValueNoise(seed + static_cast<uint32_t>(i) * 1013u, x, y);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }
    // Zero or negative octave counts give the middle value.
    return total > 0.0f ? sum / total : 0.5f;
}

}  // namespace datagen

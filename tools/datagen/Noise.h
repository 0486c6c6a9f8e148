// Seeded randomness for the generators: the same seed gives the same
// numbers on every run and every machine, so the data set is reproducible.
#pragma once

#include <cstdint>

namespace datagen {

// splitmix64 stream.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [0, 1).
    float Uniform();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);
    // Uniform integer in [lo, hi]; lo must not exceed hi.
    int Between(int lo, int hi);

private:
    uint64_t state_;
};

// Smooth value noise in [0, 1] on a unit lattice.
float ValueNoise(uint32_t seed, float x, float y);
// Sum of octaves of value noise (each twice as fine and half as strong),
// normalised back to [0, 1].
float FractalNoise(uint32_t seed, float x, float y, int octaves);

}  // namespace datagen

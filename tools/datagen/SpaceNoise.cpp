/*
 * Value noise on an integer lattice: each corner gets a value from a seeded hash of its
 * coordinates, SpaceNoise blends the eight corners around a point, and SpaceFractal sums octaves
 * of it. The lattice constants change only the hash, so two picture families with different
 * constants get unrelated patterns from the same seed.
 */
#include "SpaceNoise.h"

namespace datagen {

namespace {

uint32_t Hash(const LatticeConstants& k, uint32_t seed, int32_t x, int32_t y, int32_t z) {
    uint32_t h = seed * k.seedMultiplier + k.seedOffset;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0xC2B2AE35u;
    h ^= static_cast<uint32_t>(y) * k.yMultiplier;
    h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
    h ^= static_cast<uint32_t>(z) * k.zMultiplier;
    h = (h ^ (h >> 16)) * 0xC2B2AE35u;
    return h ^ (h >> 15);
}

// Hermite fade 3t² − 2t³: 0 at t = 0, 1 at t = 1, flat at both ends, so the blend has no creases
// at cell faces; t = 0.25 gives 0.15625.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double SpaceNoise(const LatticeConstants& lattice, uint32_t seed, Vec3d p) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    // Floor comes before the cast so that negative coordinates land in the right cell: -0.3 floors
    // to -1, where a plain cast would give 0.
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
    const double tx = Smooth(p.x - fx), ty = Smooth(p.y - fy), tz = Smooth(p.z - fz);
    auto at = [&](int dx, int dy, int dz) {
        // The hash's top 24 bits, 0..16777215, divided by their maximum give a corner value in [0,
        // 1] with both ends reachable.
        return static_cast<double>(Hash(lattice, seed, ix + dx, iy + dy, iz + dz) >> 8) * (1.0 / 16777215.0);
    };
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = mix(at(0, 0, 0), at(1, 0, 0), tx), x10 = mix(at(0, 1, 0), at(1, 1, 0), tx);
    const double x01 = mix(at(0, 0, 1), at(1, 0, 1), tx), x11 = mix(at(0, 1, 1), at(1, 1, 1), tx);
    return mix(mix(x00, x10, ty), mix(x01, x11, ty), tz);
}

double SpaceFractal(const LatticeConstants& lattice, uint32_t seed, Vec3d p, int octaves) {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave hashes with its own seed, so octaves do not repeat one pattern; dividing by
        // total (1 + 0.5 + 0.25 = 1.75 for three octaves) brings the weighted sum back into [0,
        // 1].
        sum += weight * SpaceNoise(lattice, seed + static_cast<uint32_t>(i) * 7919u, p);
        total += weight;
        weight *= 0.5;
        p = p * 2.03;
    }
    return sum / total;
}

}  // namespace datagen

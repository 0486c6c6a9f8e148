// Noise over 3D space and colours in double precision, for pictures painted
// from directions (a sphere's surface has no seam). Each picture family
// keeps its own lattice constants, so their patterns stay unrelated.
#pragma once

#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace datagen {

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

inline Vec3d operator+(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator*(Vec3d a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// The multipliers (and the offset of the seed) of the lattice's hash.
struct LatticeConstants {
    uint32_t seedMultiplier;
    uint32_t seedOffset;
    uint32_t yMultiplier;
    uint32_t zMultiplier;
};

// Smooth value noise in [0, 1] on a unit lattice.
double SpaceNoise(const LatticeConstants& lattice, uint32_t seed, Vec3d p);
// Octaves of noise, each twice as fine and half as strong, back in [0, 1].
double SpaceFractal(const LatticeConstants& lattice, uint32_t seed, Vec3d p, int octaves);

// 0 below e0, 1 above e1, a smooth step between.
inline double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Channels in 0..255, not yet rounded.
struct Colour {
    double r = 0, g = 0, b = 0;
};

// t is clamped to [0, 1].
inline Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounded and clamped to 0..255.
inline uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

inline Rgba ToRgba(Colour c, double alpha = 1) {
    return Rgba{Channel(c.r), Channel(c.g), Channel(c.b), Channel(alpha * 255)};
}

}  // namespace datagen

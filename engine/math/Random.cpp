/*
 * A linear congruential generator in one file-level state: each GameRand step sets state := state
 * x 1103515245 + 12345 modulo 2^32 and returns bits 16 to 30, so from state 1 the first value is
 * 16838.
 */
#include "engine/math/Random.h"

#include <cmath>
#include <cstdint>

namespace {

std::uint32_t randomState = 1;

constexpr float kSnapToZero = 0.0001f;

}  // namespace

int GameRand() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState / 65536u) % 32768u);
}

void SeedGameRand(unsigned seed) { randomState = seed; }

float RandomFloatFromDraw(int draw, float a, float b) {
    const float step = (b - a) / static_cast<float>(GAME_RAND_MAX);
    const float r = a + static_cast<float>(draw) * step;
    return std::fabs(r) < kSnapToZero ? 0.0f : r;
}

float RandomFloat(float a, float b) { return RandomFloatFromDraw(GameRand(), a, b); }

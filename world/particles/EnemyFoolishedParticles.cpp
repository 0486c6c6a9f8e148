/*
 * Places six stars 60 degrees apart on a radius-0.5 circle one unit up, then spins each at a speed
 * set by its index.
 */
#include "world/particles/EnemyFoolishedParticles.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void EnemyFoolishedParticles::Start() {
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0471976f;
        Particle& p = Emit();
        p.position = D3DXVECTOR3(0.5f * std::cos(a), 1, 0.5f * std::sin(a));
        p.size = 0.2f;
        p.param = a;
        p.lifetime = 1.2f;
    }
    CountParticles();
}

void EnemyFoolishedParticles::Update(float dt) {
    Walk(dt, [](Particle& p, int k) {
        // The angular speed is k × 2.5π/3 rad/s: k = 0 stays at its start angle, and k = 2 turns
        // about 5.24 rad per second.
        const float theta = p.age * (static_cast<float>(k) * 2.5f * kPi / 3) + p.param;
        p.position = D3DXVECTOR3(0.5f * std::cos(theta), 1, 0.5f * std::sin(theta));
    });
    CountParticles();
}

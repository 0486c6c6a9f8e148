/*
 * Start places ten puffs evenly around a ring, and each puff keeps its angle in param. Update puts
 * them back on the ring at height 0.2 as ringRadius grows by dt, and shrinks each by dt until it
 * expires after 0.7 s.
 */
#include "world/particles/FinishJumpParticles.h"

#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void FinishJumpParticles::Start() {
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 10;
        Particle& p = Emit();
        p.position = D3DXVECTOR3(std::cos(a) * ringRadius, 0, std::sin(a) * ringRadius);
        p.size = RandomFloat(0.3f, 1.0f);
        p.param = a;
        p.lifetime = 0.7f;
    }
    CountParticles();
}

void FinishJumpParticles::Update(float dt) {
    Walk(dt, [&](Particle& p, int) {
        p.position = D3DXVECTOR3(std::cos(p.param) * ringRadius, 0.2f, std::sin(p.param) * ringRadius);
        p.size = std::max(0.0f, p.size - dt);
    });
    ringRadius += dt;
    CountParticles();
}

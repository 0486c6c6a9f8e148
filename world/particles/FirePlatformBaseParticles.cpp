/*
 * Start lays a ring of ten embers 2.3 below the origin, but only while ten more fit under 50, then
 * picks a random interval of 0.2 to 0.5 s before it runs again. Each ember raises its colour.y and
 * shrinks.
 */
#include "world/particles/FirePlatformBaseParticles.h"

#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void FirePlatformBaseParticles::Start() {
    if (Fits(10)) {
        for (int i = 0; i < 10; ++i) {
            const float r = RandomFloat(1.0f, 1.5f);
            const float a = static_cast<float>(i) * 2 * kPi / 10;
            Particle& p = Emit();
            p.position = D3DXVECTOR3(std::cos(a) * r, -2.3f, std::sin(a) * r);
            p.size = RandomFloat(0.3f, 1.0f);
            p.param = a;
            p.lifetime = RandomFloat(0.7f, 1.3f);
        }
    }
    emitInterval = RandomFloat(0.2f, 0.5f);
    emitTimer = 0;
    CountParticles();
}

void FirePlatformBaseParticles::Update(float dt) {
    emitTimer += dt;
    Walk(dt, [&](Particle& p, int) {
        p.colour.y += 3 * dt;
        p.size = std::max(0.0f, p.size - dt);
    });
    if (emitInterval <= emitTimer) {
        Start();
        emitTimer = 0;
    }
    if (OwnerInStateOne()) {
        // Ageing by 1000 passes every lifetime, so the next Walk erases all embers while the
        // owner's AI stays in state 1.
        AgeAll(1000);
    }
    CountParticles();
}

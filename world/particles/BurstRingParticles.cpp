/*
 * A burst puts eight particles evenly round a ring of burstRadius at the rule's height. Update
 * lifts each by 0.2 per second of age, shrinks it, and fires the next burst after a random 0.2 to
 * 0.5 s.
 */
#include "world/particles/BurstRingParticles.h"

#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

void BurstRingParticles::Burst() {
    // A burst that would pass the cap (or 50) is skipped whole.
    if (!Fits(8, rule.cap)) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        // Steps of 2π/8, so i = 2 gives a ≈ 1.5708 and the particle starts at (0, height,
        // burstRadius).
        const float a = static_cast<float>(i) * 0.7853982f;
        Particle& p = Emit();
        p.position = D3DXVECTOR3(std::cos(a) * burstRadius, rule.height, std::sin(a) * burstRadius);
        p.size = RandomFloat(0.3f, 1.0f);
        p.param = a;
        p.lifetime = RandomFloat(0.7f, 1.3f);
    }
}

void BurstRingParticles::Start() {
    Burst();
    emitInterval = RandomFloat(0.2f, 0.5f);
    emitTimer = 0;
    CountParticles();
}

void BurstRingParticles::Update(float dt) {
    if (rule.ends) {
        elapsed += dt;
        if (activeTime <= elapsed) {
            // elapsed is never reset here, so once it reaches activeTime every later Update clears
            // all particles.
            particles.clear();
        }
    }
    Walk(dt, [&](Particle& p, int) {
        // Position is recomputed from param and age, not integrated: with height 0.2, a particle
        // aged 1 s sits at y 0.4.
        p.position = D3DXVECTOR3(std::cos(p.param) * burstRadius, 0.2f * p.age + rule.height,
                                 std::sin(p.param) * burstRadius);
        p.size = std::max(0.0f, p.size - dt);
    });
    emitTimer += dt;
    if (emitInterval <= emitTimer) {
        Burst();
        emitInterval = RandomFloat(0.2f, 0.5f);
        emitTimer = 0;
    }
    CountParticles();
}

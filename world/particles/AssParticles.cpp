/*
 * Each Start emits one puff at a random point near the emitter and sets a 0.2 s emit interval.
 * Update moves every puff against the owner's up axis with a random per-axis factor, shrinks it,
 * and starts a new puff once the timer passes the interval.
 */
#include "world/particles/AssParticles.h"

#include "engine/math/Random.h"
#include "world/objects/Object.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void AssParticles::Start() {
    if (!Fits(5)) {
        return;
    }
    const float a1 = RandomFloat(0, kTwoPi);
    const float a2 = RandomFloat(0, kTwoPi);
    Particle& p = Emit();
    // x and z use two independent angles, so starts fall in a square of side 0.4, not on a circle.
    p.position.x = 0.2f * std::cos(a1);
    p.position.y = RandomFloat(0, 1);
    p.position.z = 0.2f * std::sin(a2);
    p.base.x = RandomFloat(-0.5f, 0.5f);
    p.base.y = RandomFloat(-0.5f, 0.5f);
    p.base.z = RandomFloat(-0.5f, 0.5f);
    p.size = 1;
    p.lifetime = 2.5f;
    emitInterval = 0.2f;
    emitTimer = 0;
    CountParticles();
}

void AssParticles::Update(float dt) {
    // Without an owner, world Y is the up axis.
    const D3DXVECTOR3 up = owner ? owner->up : D3DXVECTOR3(0, 1, 0);
    Walk(dt, [&](Particle& p, int) {
        const float k1 = RandomFloat(1.0f, 1.2f);
        const float k2 = RandomFloat(0.5f, 1.8f);
        const float k3 = RandomFloat(1.0f, 1.2f);
        p.position -= D3DXVECTOR3(k1 * up.x, k2 * up.y, k3 * up.z) * dt;
        p.size -= 0.3f * dt;
        // The timer grows by dt once per live particle: with 10 particles a 0.02 s frame adds 0.2
        // and emits at once; with none it stops growing.
        emitTimer += dt;
    });
    if (emitInterval <= emitTimer) {
        Start();
        emitTimer = 0;
    }
    CountParticles();
}

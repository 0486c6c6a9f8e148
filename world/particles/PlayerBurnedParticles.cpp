/*
 * A puff is emitted every 0.2 s while at most 45 particles exist, since five more must fit under
 * 50. Each puff raises its rgb, loses alpha, and drifts by its param sideways and -2 along z per
 * second. After 0.9 s, every particle is aged past its 0.4 s lifetime.
 */
#include "world/particles/PlayerBurnedParticles.h"

#include "engine/math/Random.h"

void PlayerBurnedParticles::EmitPuff() {
    if (!Fits(5)) {
        return;
    }
    Particle& p = Emit();
    p.size = 0.3f;
    p.lifetime = 0.4f;
    p.param = RandomFloat(-0.2f, 0.2f);
}

void PlayerBurnedParticles::Start() {
    EmitPuff();
    emitInterval = 0.2f;
    emitTimer = 0;
    activeTime = 0.9f;
    elapsed = 0;
    CountParticles();
}

void PlayerBurnedParticles::Update(float dt) {
    Walk(dt, [&](Particle& p, int) {
        p.colour.x += 3 * dt;
        p.colour.y += 3 * dt;
        p.colour.z += 3 * dt;
        p.colour.w -= dt;
        p.position += D3DXVECTOR3(p.param * dt, 0, -2 * dt);
    });
    emitTimer += dt;
    elapsed += dt;
    if (emitInterval <= emitTimer) {
        EmitPuff();
        emitTimer = 0;
    }
    if (activeTime <= elapsed) {
        AgeAll(100);
    }
    CountParticles();
}

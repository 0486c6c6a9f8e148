/*
 * Start emits when style.room more fit under style.cap: one flame at a random height up to 2 above
 * the foot, or five in a column from the origin. Update raises each flame 4 units a second with a
 * jittering sideways sway and recolours it by height. emitTimer grows by dt for each live flame,
 * so more flames bring the next Start sooner. Once the owner's AI is in state 1, the interval
 * becomes 100 s and the timer is reset every frame, which stops emission.
 */
#include "world/particles/FlameParticles.h"

#include "engine/math/Random.h"

#include <cmath>

namespace {
// The foot of a platform lies this far below its origin.
constexpr float kFoot = 2.3f;
}  // namespace

void FlameParticles::Start() {
    if (Fits(style.room, style.cap)) {
        if (!style.fromOrigin) {
            // u is the height above the foot, and the sideways range widens with it; for example,
            // u = 1.5 gives x and z within ±0.495, a cone opening upward.
            const float u = RandomFloat(0, 2);
            const float x = RandomFloat(-0.33f * u, 0.33f * u);
            const float z = RandomFloat(-0.33f * u, 0.33f * u);
            Particle& p = Emit();
            p.position = D3DXVECTOR3(x, u - kFoot, z);
            p.colour = D3DXVECTOR4(1, 0.5f * u, 0, 1 - 0.43f * u);
            p.lifetime = style.lifetime;
        } else {
            for (int i = 0; i < 5; ++i) {
                const float u = RandomFloat(0, style.height);
                const float x = RandomFloat(-style.spread * u, style.spread * u);
                const float z = RandomFloat(-style.spread * u, style.spread * u);
                Particle& p = Emit();
                p.position = D3DXVECTOR3(x, u, z);
                p.colour = D3DXVECTOR4(1, 0.5f * u, 0, 1 - 0.43f * u);
                p.param = RandomFloat(0, 4);
                p.lifetime = style.lifetime;
            }
        }
    }
    emitTimer = 0;
    CountParticles();
}

void FlameParticles::StepAtFoot(Particle& p, float dt) {
    const float y = p.position.y;
    // The sway phase advances 8 radians a second, and a fresh random factor each frame makes it
    // jitter.
    const float w = 8 * p.age;
    const float h = y + kFoot;
    const float x = std::sin(RandomFloat(0, 4) * h + w) * 0.33f * y + p.base.x;
    const float z = std::sin(RandomFloat(0, 4) * h + w) * 0.33f * y + p.base.z;
    p.position = D3DXVECTOR3(x, y + 4 * dt, z);
    p.colour = D3DXVECTOR4(1, 0.5f * h, 0, 1 - 0.25f * h);
}

void FlameParticles::StepFromOrigin(Particle& p, float dt) {
    const float y = p.position.y;
    const float w = 8 * p.age;
    const float rising = y + 4 * dt;
    const float x = std::sin(RandomFloat(0, 4) * rising + w) * 0.13f * y;
    const float z = std::sin(RandomFloat(0, 4) * rising + w) * 0.13f * y;
    p.position = D3DXVECTOR3(x, rising, z);
    p.colour = D3DXVECTOR4(0.5f * rising, 0.5f * rising, 0.5f * rising, 1 - 0.25f * rising);
}

void FlameParticles::Update(float dt) {
    Walk(dt, [&](Particle& p, int) {
        if (style.fromOrigin) {
            StepFromOrigin(p, dt);
        } else {
            StepAtFoot(p, dt);
        }
        // For an at-foot flame, alpha turns negative once it is more than 4 above the foot. Adding
        // 100 to age passes its lifetime, so the next Walk erases it.
        if (p.colour.w < 0) {
            p.age += 100;
        }
        // Once per live flame: the more burn, the sooner the next.
        emitTimer += dt;
    });
    if (emitInterval <= emitTimer) {
        Start();
        emitTimer = 0;
    }
    if (OwnerInStateOne()) {
        emitInterval = 100;
        emitTimer = 0;
    }
    CountParticles();
}

/*
 * Start emits four rings of ten puffs, ring j spanning 0.2j by 0.3j, each with a random offset in
 * base. The first Update overwrites the ring layout: each puff becomes base scaled by sin(2·age),
 * 5 below the origin, so the cloud pulses with a period of π s.
 */
#include "world/particles/MouthParticles.h"

#include "engine/math/Random.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

void MouthParticles::Start() {
    for (int j = 1; j <= 4; ++j) {
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) * 2 * kPi / 10;
            const float d1 = RandomFloat(-0.5f, 0.5f);
            const float d2 = RandomFloat(-0.5f, 0.5f);
            const float d3 = RandomFloat(-0.5f, 0.5f);
            Particle& p = Emit();
            p.position = D3DXVECTOR3(std::cos(a) * 0.2f * static_cast<float>(j), 0,
                                     std::sin(a) * 0.3f * static_cast<float>(j));
            p.base = D3DXVECTOR3(d3, d2, d1);
            p.size = 0.5f;
            p.param = a;
            p.lifetime = 70.7f;
        }
    }
    CountParticles();
}

void MouthParticles::Update(float dt) {
    Walk(dt, [](Particle& p, int) {
        const float s = std::sin(2 * p.age);
        p.position = D3DXVECTOR3(p.base.x * s, p.base.y * s - 5, p.base.z * s);
    });
    CountParticles();
}

/*
 * Start emits one particle of size 1 at height; Update only ages it until 0.15 s pass.
 */
#include "world/particles/FlashParticles.h"

void FlashParticles::Start() {
    Particle& p = Emit();
    p.lifetime = 0.15f;
    p.size = 1;
    p.position = D3DXVECTOR3(0, height, 0);
    CountParticles();
}

void FlashParticles::Update(float dt) {
    Walk(dt, [](Particle&, int) {});
    CountParticles();
}

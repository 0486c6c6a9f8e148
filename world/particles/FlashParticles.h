// The one-particle flash of "playerHit" and "enemyHit": 0.15 s at a height
// above the owner.
#pragma once

#include "world/particles/ParticleEmitter.h"

class FlashParticles : public ParticleEmitter {
public:
    explicit FlashParticles(float height) : ParticleEmitter(1), height(height) {}
    void Start() override;
    void Update(float dt) override;

    float height;
};

// "finishJump": a ring of ten dust puffs that widens after a landing.
#pragma once

#include "world/particles/ParticleEmitter.h"

class FinishJumpParticles : public ParticleEmitter {
public:
    FinishJumpParticles() : ParticleEmitter(10) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "finishJump";
    static inline const std::string texture = "particle_humillo2.dds";
    float ringRadius = 0.3f;  // grows one unit a second
};

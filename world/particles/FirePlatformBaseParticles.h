// "fire_platform_base": rings of embers at the foot of a burning platform;
// they go out once the platform's AI is in state 1 (not firing).
#pragma once

#include "world/particles/ParticleEmitter.h"

class FirePlatformBaseParticles : public ParticleEmitter {
public:
    FirePlatformBaseParticles() : ParticleEmitter(50) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "fire_platform_base";
    static inline const std::string texture = "particle_boca.dds";
    float emitInterval = 0;
    float emitTimer = 0;
};

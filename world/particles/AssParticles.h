// "ass": a stream of smell drifting from the iuranus ass against the
// owner's up axis, a new puff every 0.2 s of particle time.
#pragma once

#include "world/particles/ParticleEmitter.h"

class AssParticles : public ParticleEmitter {
public:
    AssParticles() : ParticleEmitter(50) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "ass";
    static inline const std::string texture = "particle_oloroso.dds";
    float emitInterval = 0;
    float emitTimer = 0;
};

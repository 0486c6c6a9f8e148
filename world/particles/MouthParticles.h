// "mouth": a cloud of forty puffs pulsing in front of the iuranus mouth; it
// never re-emits, so it is gone after 70.7 s of updates.
#pragma once

#include "world/particles/ParticleEmitter.h"

class MouthParticles : public ParticleEmitter {
public:
    MouthParticles() : ParticleEmitter(40) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "mouth";
    static inline const std::string texture = "particle_boca.dds";
};

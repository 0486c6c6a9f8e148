// "player_burned": smoke puffs rising from the burned player for 0.9 s.
#pragma once

#include "world/particles/ParticleEmitter.h"

class PlayerBurnedParticles : public ParticleEmitter {
public:
    PlayerBurnedParticles() : ParticleEmitter(50) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "player_burned";
    static inline const std::string texture = "particle_humillo.dds";
    // Seconds between puffs, set to 0.2 by Start; emitTimer counts toward it.
    float emitInterval = 0;
    float emitTimer = 0;
    // Once elapsed reaches activeTime, every Update ages all particles by 100, so none survive the
    // next Walk.
    float activeTime = 0;
    float elapsed = 0;

private:
    void EmitPuff();
};

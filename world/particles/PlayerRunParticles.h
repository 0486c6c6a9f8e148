// "playerRun": puffs behind the player's feet every 0.1 s while it jogs.
// It reads the player itself (not the owner); once the player leaves the
// "jog" cycle the emitter stops for good.
#pragma once

#include "world/particles/ParticleEmitter.h"

class PlayerRunParticles : public ParticleEmitter {
public:
    PlayerRunParticles() : ParticleEmitter(50) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "playerRun";
    static inline const std::string texture = "particle_humillo2.dds";
    float emitInterval = 0;
    float emitTimer = 0;

private:
    void EmitPuff();
};

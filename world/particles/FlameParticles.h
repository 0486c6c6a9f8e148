// Flames, while their owner's AI is not in state 1: "fire_platform" and
// "boiler_fire_platform" emit one flame at a platform's foot, swaying as it
// rises; "killed_boiler" and "boiler_fire" emit five at a time from the
// owner's origin, greying as they rise. Their Style tells them apart.
#pragma once

#include "world/particles/ParticleEmitter.h"

class FlameParticles : public ParticleEmitter {
public:
    struct Style {
        bool fromOrigin;  // five flames from the origin (else one at the foot)
        float lifetime;
        int room;         // an emission needs n + room <= cap
        int cap;
        float height;     // of the five flames' column
        float spread;     // their sideways spread per unit of height
    };

    explicit FlameParticles(Style style) : ParticleEmitter(50), style(style) {}
    void Start() override;
    void Update(float dt) override;

    Style style;
    float emitInterval = 0.33f;
    float emitTimer = 0;

private:
    void StepAtFoot(Particle& p, float dt);
    void StepFromOrigin(Particle& p, float dt);
};

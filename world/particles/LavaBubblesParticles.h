// "lava_bubbles": bubbles bursting on the boiler lava for ever, at most 17 at once.
#pragma once

#include "world/particles/BurstRingParticles.h"

class LavaBubblesParticles : public BurstRingParticles {
public:
    LavaBubblesParticles() : BurstRingParticles(BurstRingParticles::Rule{1.0f, 17, false}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "lava_bubbles";
    static inline const std::string texture = "particle_lava.dds";
};

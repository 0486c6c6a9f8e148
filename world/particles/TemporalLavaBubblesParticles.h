// "temporal_lava_bubbles": bubbles where a fireball landed, for 1.5 s.
#pragma once

#include "world/particles/BurstRingParticles.h"

// It shares particle_lava.dds and BurstRingParticles with lava_bubbles. Only the kind name and the
// Rule differ: {1.5, 9, true} here against {1.0, 17, false}.
class TemporalLavaBubblesParticles : public BurstRingParticles {
public:
    TemporalLavaBubblesParticles() : BurstRingParticles(BurstRingParticles::Rule{1.5f, 9, true}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "temporal_lava_bubbles";
    static inline const std::string texture = "particle_lava.dds";
};

// "birthPoint": smoke bursting over a birth point for ever.
#pragma once

#include "world/particles/BurstRingParticles.h"

class BirthPointsParticles : public BurstRingParticles {
public:
    // Bursts at height 0.2 under the shared cap and never end, because Rule::ends is false, so
    // activeTime is never checked.
    BirthPointsParticles() : BurstRingParticles(BurstRingParticles::Rule{0.2f, kMaxParticles, false}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "birthPoint";
    static inline const std::string texture = "particle_humillo2.dds";
};

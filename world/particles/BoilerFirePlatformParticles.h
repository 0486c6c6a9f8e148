// "boiler_fire_platform": single flames of a boss-zone platform, at most 25.
#pragma once

#include "world/particles/FlameParticles.h"

class BoilerFirePlatformParticles : public FlameParticles {
public:
    // The same flame behaviour as the boiler fire, but one flame at a time, a cap of 25, and its
    // last two style values zero.
    BoilerFirePlatformParticles() : FlameParticles(FlameParticles::Style{false, 2.0f, 1, 25, 0, 0}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "boiler_fire_platform";
    static inline const std::string texture = "particle_boca.dds";
};

// "fire_platform": single flames rising from a burning platform.
#pragma once

#include "world/particles/FlameParticles.h"

class FirePlatformParticles : public FlameParticles {
public:
    // Each emission makes one flame at the foot living 2.5 s, and only while five more fit under
    // 50. height and spread, zero here, are read only by the from-origin path.
    FirePlatformParticles() : FlameParticles(FlameParticles::Style{false, 2.5f, 5, kMaxParticles, 0, 0}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "fire_platform";
    static inline const std::string texture = "particle_boca.dds";
};

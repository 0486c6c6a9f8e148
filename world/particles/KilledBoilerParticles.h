// "killed_boiler": smoke rising from the beaten boiler, five puffs at a time.
#pragma once

#include "world/particles/FlameParticles.h"

class KilledBoilerParticles : public FlameParticles {
public:
    KilledBoilerParticles() : FlameParticles(FlameParticles::Style{true, 2.5f, 5, kMaxParticles, 2.0f, 0.25f}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "killed_boiler";
    static inline const std::string texture = "particle_smoke_boiler.dds";
};

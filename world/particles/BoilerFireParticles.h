// "boiler_fire": a tall fire of the boiler, five flames at a time.
#pragma once

#include "world/particles/FlameParticles.h"

class BoilerFireParticles : public FlameParticles {
public:
    BoilerFireParticles() : FlameParticles(FlameParticles::Style{true, 2.5f, 5, kMaxParticles, 4.0f, 0.15f}) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "boiler_fire";
    static inline const std::string texture = "pirolisis.dds";
};

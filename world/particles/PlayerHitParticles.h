// "playerHit": a short flash above the player when an enemy hits it.
#pragma once

#include "world/particles/FlashParticles.h"

class PlayerHitParticles : public FlashParticles {
public:
    PlayerHitParticles() : FlashParticles(1.5f) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "playerHit";
    static inline const std::string texture = "particle_player_hit.dds";
};

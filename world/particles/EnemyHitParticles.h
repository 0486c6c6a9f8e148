// "enemyHit": a short flash above an enemy that the player kicked.
#pragma once

#include "world/particles/FlashParticles.h"

class EnemyHitParticles : public FlashParticles {
public:
    EnemyHitParticles() : FlashParticles(1.0f) {}
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "enemyHit";
    static inline const std::string texture = "particle_enemy_hit.dds";
};

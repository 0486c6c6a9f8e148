// "enemyFoolished": six stars circling above a dazed enemy's head, each
// faster than the one before.
#pragma once

#include "world/particles/ParticleEmitter.h"

class EnemyFoolishedParticles : public ParticleEmitter {
public:
    EnemyFoolishedParticles() : ParticleEmitter(6) {}
    void Start() override;
    void Update(float dt) override;
    const std::string& TypeName() const override { return kind; }
    const std::string& TextureName() const override { return texture; }

    static inline const std::string kind = "enemyFoolished";
    static inline const std::string texture = "particle_star.dds";
};

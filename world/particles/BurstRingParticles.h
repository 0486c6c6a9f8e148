// Rings of eight that burst at a height and rise slowly: "birthPoint",
// "lava_bubbles" and "temporal_lava_bubbles" differ only by their Rule.
#pragma once

#include "world/particles/ParticleEmitter.h"

class BurstRingParticles : public ParticleEmitter {
public:
    struct Rule {
        float height;  // Y0 of a burst
        int cap;       // a burst comes only while the eight fit under it
        bool ends;     // every particle goes once activeTime has passed
    };

    explicit BurstRingParticles(Rule rule) : ParticleEmitter(50), rule(rule) {}
    void Start() override;
    void Update(float dt) override;

    Rule rule;
    float emitInterval = 0;
    float emitTimer = 0;
    float activeTime = 1.5f;  // read only by the kind that ends
    float elapsed = 0;
    float burstRadius = 0.3f;

private:
    void Burst();
};

// Soft blob shadows under the characters on the current planet: during a
// frame the enemy manager queues one per enemy it drew, then the planet
// state's Render draws the player's shadow and every queued batch (up to 50
// per draw of "shadow_tech") and empties the queue. Nothing is queued or
// drawn at quality "low" or "minimum".
#pragma once

#include "engine/app/Singleton.h"
#include "engine/render/Material.h"
#include "world/objects/Object.h"

#include <array>

class AnimatedObject;

class BlobShadowRenderer : public Singleton<BlobShadowRenderer> {
public:
    static constexpr int kBatches = 4;
    static constexpr int kBatchSize = kMaxParticleQuads;

    // The shadow of the index-th enemy queued this frame (0, 1, 2, ...):
    // slot index mod 50 of batch index / 50. An index outside 0..199 is
    // dropped, and so is every shadow while there is no current planet.
    void Queue(const AnimatedObject& character, int index);
    // The player's shadow, then each batch with records, then an empty
    // queue. Nothing without a current planet or camera.
    void Render();
    // One draw of count shadows through the object's materials.
    void DrawBatch(Object& object, const ShadowRecord* records, int count);
    void ReloadEffects();

    Object batchObject;   // 50 quads
    Object playerObject;  // 1 quad
    std::array<std::array<ShadowRecord, kBatchSize>, kBatches> records{};
    std::array<int, kBatches> counts{};

private:
    friend class Singleton<BlobShadowRenderer>;
    BlobShadowRenderer();
};

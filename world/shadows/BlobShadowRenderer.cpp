/*
 * Draws blob shadows for the characters on the current planet. Queue writes one record per enemy
 * into records and raises that batch's count. Render then draws the player's shadow through a
 * one-quad object and each non-empty batch through the shared batch object, and afterwards clears
 * records and counts. DrawBatch hands the records to each drawable material along with the
 * world-view-projection and the planet's centre.
 */
#include "world/shadows/BlobShadowRenderer.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatchCache.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"

#include <algorithm>

namespace {

bool ShadowsOff() { return gameConfig.quality == "low" || gameConfig.quality == "minimum"; }

ShadowRecord RecordOf(const AnimatedObject& character, const Planet& planet, float size) {
    ShadowRecord record;
    record.front = character.front;
    // The shadow sits 0.1 above the ground at the character's polar angles.
    record.groundRadius = GroundHeight(planet, character.longitude, character.latitude) + 0.1f;
    record.right = character.right;
    record.size = size;
    return record;
}

void SetUpObject(Object& object, int quads) {
    object.SetTransform(IdentityMatrix());
    // The mesh holds as many quads as the object draws shadows.
    object.mesh = QuadBatchCache::Instance()->Get(quads);
    object.AddMaterial("shadow.dds", "shader.fx", "shadow_tech");
}

}  // namespace

BlobShadowRenderer::BlobShadowRenderer() {
    SetUpObject(batchObject, kBatchSize);
    SetUpObject(playerObject, 1);
}

void BlobShadowRenderer::Queue(const AnimatedObject& character, int index) {
    if (ShadowsOff() || index < 0 || index >= kBatches * kBatchSize) {
        return;
    }
    const Planet* planet = CurrentPlanet();
    if (!planet) {
        return;
    }
    const int batch = index / kBatchSize;
    // With batches of 50, index 123 goes to batch 2, slot 23.
    records[batch][index % kBatchSize] = RecordOf(character, *planet, 0.5f);
    ++counts[batch];
}

void BlobShadowRenderer::Render() {
    if (ShadowsOff()) {
        return;
    }
    const Planet* planet = CurrentPlanet();
    if (planet && currentCamera) {
        if (const Player* player = Player::Existing()) {
            // The player's shadow is drawn at size 0.7, larger than the 0.5 used for enemies.
            const ShadowRecord own = RecordOf(*player, *planet, 0.7f);
            DrawBatch(playerObject, &own, 1);
        }
        for (int b = 0; b < kBatches; ++b) {
            if (counts[b] > 0) {
                DrawBatch(batchObject, records[b].data(), counts[b]);
            }
        }
    }
    // The queue is emptied even when nothing was drawn, so no records carry over into the next
    // frame.
    records = {};
    counts = {};
}

void BlobShadowRenderer::DrawBatch(Object& object, const ShadowRecord* batch, int count) {
    const Planet* planet = CurrentPlanet();
    if (!planet || !currentCamera || !object.mesh || count <= 0) {
        return;
    }
    // Each shadow takes two faces, so count is limited by the batch size and by half the mesh's
    // face count.
    count = std::min({count, kBatchSize, object.mesh->faceCount / 2});
    worldMatrix = object.world;
    const D3DXMATRIX viewProjection = worldMatrix * currentCamera->view * currentCamera->projection;
    for (Material* material : object.materials) {
        material->worldViewProj = viewProjection;
        if (!material->CanDraw()) {
            continue;
        }
        material->SetShadowData(batch, count, planet->position);
        // Draws two triangles per shadow from subset 0.
        RunMaterialPasses(*material, [&] { object.mesh->DrawSubsetCount(0, 2 * count); });
    }
}

void BlobShadowRenderer::ReloadEffects() {
    batchObject.ReloadEffects();
    playerObject.ReloadEffects();
}

/*
 * Handles what every kind shares: freeing the owner and the material, setting up the quad batch
 * and material before the kind's Start, and a single-draw Render that packs each particle into two
 * vectors for the shader. Helpers let kinds check room, append particles, age them all and ask
 * about the owner's AI state.
 */
#include "world/particles/ParticleEmitter.h"

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatchCache.h"
#include "world/objects/IAIController.h"
#include "world/objects/IntelligentObject.h"

#include <algorithm>

ParticleEmitter::ParticleEmitter(int capacity) : count(capacity), drawMatrix(IdentityMatrix()) {}

ParticleEmitter::~ParticleEmitter() {
    if (ownsOwner) {
        Object* doomed = owner;
        // owner is nulled before the delete, so a lookup by owner made while the anchor is being
        // deleted no longer matches this emitter.
        owner = nullptr;
        delete doomed;
    }
    particles.clear();
    delete material;
}

void ParticleEmitter::SetMaterial(const std::string& texture, const std::string& effectFile,
                                  const std::string& technique) {
    delete material;
    material = new Material(technique, texture, effectFile);
}

void ParticleEmitter::SetUp(int batchQuads) {
    // The batch holds min(batchQuads, 50) quads from the shared cache. A value of 0 or less leaves
    // quads null, so Render draws nothing.
    quads = batchQuads > 0 ? QuadBatchCache::Instance()->Get(std::min(batchQuads, kMaxParticles)) : nullptr;
    SetMaterial(TextureName(), "shader.fx", "particle_tech");
    Start();
}

void ParticleEmitter::Render() {
    if (count < 1 || !quads || !material || !material->CanDraw() || !currentCamera) {
        return;
    }
    // Each quad is two faces, so the batch allows faceCount/2 particles. For example, 100 faces,
    // count 30 and 40 particles draw 30.
    const int n = std::min({count, quads->faceCount / 2, static_cast<int>(particles.size()), kMaxParticles});
    if (n <= 0) {
        return;
    }
    worldMatrix = drawMatrix;
    material->worldViewProj = drawMatrix * currentCamera->view * currentCamera->projection;
    // Each particle takes two vectors: its position with size in w, then its colour. Particles of
    // a followed owner go through owner->world first.
    D3DXVECTOR4 data[2 * kMaxParticles];
    for (int i = 0; i < n; ++i) {
        const Particle& p = particles[static_cast<size_t>(i)];
        D3DXVECTOR3 at = p.position;
        if (followOwner && owner) {
            D3DXVec3TransformCoord(&at, &p.position, &owner->world);
        }
        data[2 * i] = D3DXVECTOR4(at, p.size);
        data[2 * i + 1] = p.colour;
    }
    material->SetParticleData(data, n);
    RunMaterialPasses(*material, [&] { quads->DrawSubsetCount(0, 2 * n); });
}

void ParticleEmitter::ReloadEffect() {
    if (quads && material && !material->textureLayers.empty()) {
        material->effect = EffectCache::Instance()->Reload(material->effectFile);
    }
}

bool ParticleEmitter::OwnerInStateOne() const {
    const auto* intelligent = dynamic_cast<const IntelligentObject*>(owner);
    return intelligent && intelligent->aiController && intelligent->aiController->GetState() == 1;
}

bool ParticleEmitter::Fits(int k, int cap) const {
    const int n = static_cast<int>(particles.size());
    return n + k <= cap && n + k <= kMaxParticles;
}

Particle& ParticleEmitter::Emit() { return particles.emplace_back(); }

void ParticleEmitter::AgeAll(float by) {
    for (Particle& p : particles) {
        p.age += by;
    }
}

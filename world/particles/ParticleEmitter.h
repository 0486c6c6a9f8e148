// A particle effect: up to 50 camera-facing quads placed through an owner
// object and drawn in one call of "particle_tech". Each kind decides how its
// particles are born, move, fade and when the effect ends.
#pragma once

#include "world/particles/Particle.h"

#include <string>
#include <vector>

class IMesh;
class Material;
class Object;

// No emitter ever holds more particles than one draw uploads.
constexpr int kMaxParticles = 50;

class ParticleEmitter {
public:
    // count := capacity until Start.
    explicit ParticleEmitter(int capacity);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    // Deletes the owner when it owns it, the particles, then the material.
    virtual ~ParticleEmitter();

    // The first particles and the kind's timers; some kinds call it to emit.
    virtual void Start() = 0;
    // One frame: drops expired particles, moves the rest, emits, sets count.
    virtual void Update(float dt) = 0;
    virtual const std::string& TypeName() const = 0;
    virtual const std::string& TextureName() const = 0;

    // Replaces the material with Material(technique, texture, effectFile).
    void SetMaterial(const std::string& texture, const std::string& effectFile, const std::string& technique);
    // The batch of batchQuads quads (none for 0 or less: nothing is drawn),
    // the kind's texture through "shader.fx" / "particle_tech", then Start.
    void SetUp(int batchQuads);
    // One draw of min(count, batch quads, 50) particles; nothing without
    // particles, batch, drawable material or camera.
    void Render();
    // The material's effect again from the effect cache (quality change).
    void ReloadEffect();
    // The owner's AI controller is in state 1; never for an owner that is
    // not an intelligent object or has no controller.
    bool OwnerInStateOne() const;

    bool ownsOwner = false;
    int count;
    IMesh* quads = nullptr;  // shared, from QuadBatchCache
    Material* material = nullptr;
    D3DXMATRIX drawMatrix;
    bool followOwner = true;
    std::vector<Particle> particles;  // creation order
    Object* owner = nullptr;

protected:
    // The common frame: a particle past its lifetime is erased, every other
    // gets age += dt and then step(particle, k), k being the number of
    // particles visited before it (erased ones included).
    template <class Step>
    void Walk(float dt, Step step) {
        int k = 0;
        for (size_t i = 0; i < particles.size(); ++k) {
            Particle& p = particles[i];
            if (p.lifetime < p.age) {
                particles.erase(particles.begin() + static_cast<long>(i));
                continue;
            }
            p.age += dt;
            step(p, k);
            ++i;
        }
    }
    // Adding k particles keeps the emitter at most at cap (and at 50).
    bool Fits(int k, int cap = kMaxParticles) const;
    // A default particle appended; the caller checked the room.
    Particle& Emit();
    void AgeAll(float by);
    void CountParticles() { count = static_cast<int>(particles.size()); }
};

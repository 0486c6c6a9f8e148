/*
 * Maps play kind names to factories, creates and starts emitters for AddEmitter, and keeps the
 * owned list that Update, Render and ReloadEffects walk in order. The constructor installs a hook
 * so that each deleted Object removes its emitters; the destructor removes the hook before Clear.
 * An emitter is freed when it has no particle left, when its owner is removed, or on Clear.
 */
#include "world/particles/ParticlesManager.h"

#include "engine/render/TextureCache.h"

#include "world/objects/Object.h"
#include "world/particles/BoilerFireParticles.h"
#include "world/particles/BoilerFirePlatformParticles.h"
#include "world/particles/EnemyFoolishedParticles.h"
#include "world/particles/EnemyHitParticles.h"
#include "world/particles/FinishJumpParticles.h"
#include "world/particles/FirePlatformBaseParticles.h"
#include "world/particles/FirePlatformParticles.h"
#include "world/particles/KilledBoilerParticles.h"
#include "world/particles/LavaBubblesParticles.h"
#include "world/particles/PlayerBurnedParticles.h"
#include "world/particles/PlayerHitParticles.h"
#include "world/particles/PlayerRunParticles.h"
#include "world/particles/TemporalLavaBubblesParticles.h"

namespace {

// An Object deleted while Existing gives no manager changes nothing. Otherwise every emitter it
// owned is deleted.
void OnObjectDeleted(Object* dying) {
    if (ParticlesManager* manager = ParticlesManager::Existing()) {
        manager->RemoveOwner(dying);
    }
}

template <class Kind>
ParticleEmitter* Make() {
    return new Kind;
}

struct PlayKind {
    const std::string& name;
    ParticleEmitter* (*make)();
};

// MakePlayEmitter searches this table in order and the first matching name wins; LoadTextures
// visits every entry.
const PlayKind kPlayKinds[] = {
    {EnemyFoolishedParticles::kind, Make<EnemyFoolishedParticles>},
    {FinishJumpParticles::kind, Make<FinishJumpParticles>},
    {PlayerRunParticles::kind, Make<PlayerRunParticles>},
    {PlayerHitParticles::kind, Make<PlayerHitParticles>},
    {PlayerBurnedParticles::kind, Make<PlayerBurnedParticles>},
    {EnemyHitParticles::kind, Make<EnemyHitParticles>},
    {FirePlatformParticles::kind, Make<FirePlatformParticles>},
    {FirePlatformBaseParticles::kind, Make<FirePlatformBaseParticles>},
    {BoilerFireParticles::kind, Make<BoilerFireParticles>},
    {BoilerFirePlatformParticles::kind, Make<BoilerFirePlatformParticles>},
    {KilledBoilerParticles::kind, Make<KilledBoilerParticles>},
    {LavaBubblesParticles::kind, Make<LavaBubblesParticles>},
    {TemporalLavaBubblesParticles::kind, Make<TemporalLavaBubblesParticles>},
};

}  // namespace

ParticleEmitter* MakePlayEmitter(const std::string& kind) {
    for (const PlayKind& candidate : kPlayKinds) {
        if (candidate.name == kind) {
            return candidate.make();
        }
    }
    return nullptr;
}

// The world matrix is copied once, so a detached effect stays where the owner stood when it
// started.
Object* CopyOwnerTransform(const Object* owner) {
    Object* anchor = new Object;
    anchor->SetTransform(owner->world);
    return anchor;
}

ParticlesManager::ParticlesManager() { SetObjectDeletedHook(OnObjectDeleted); }

void ParticlesManager::LoadTextures() {
    for (const PlayKind& kind : kPlayKinds) {
        // This emitter is made only to ask for its kind's texture name; it is never set up.
        ParticleEmitter* emitter = kind.make();
        TextureCache::Instance()->Load(emitter->TextureName());
        delete emitter;
    }
}

ParticlesManager::~ParticlesManager() {
    SetObjectDeletedHook(nullptr);
    Clear();
}

ParticleEmitter* ParticlesManager::AddEmitter(const std::string& kind, Object* owner, bool detach,
                                              bool followOwner) {
    if (!owner) {
        return nullptr;
    }
    ParticleEmitter* emitter = MakePlayEmitter(kind);
    if (!emitter) {
        return nullptr;
    }
    if (detach) {
        emitter->owner = CopyOwnerTransform(owner);
        emitter->ownsOwner = true;
    } else {
        emitter->owner = owner;
    }
    emitter->followOwner = followOwner;
    // The capacity from the constructor becomes the batch size, so a finishJump emitter gets 10
    // quads. SetUp also runs Start.
    emitter->SetUp(emitter->count);
    emitters.push_back(emitter);
    return emitter;
}

void ParticlesManager::RemoveOwner(const Object* owner) {
    for (auto at = emitters.begin(); at != emitters.end();) {
        if ((*at)->owner == owner) {
            ParticleEmitter* doomed = *at;
            // The emitter is erased before it is deleted, and the loop continues from the iterator
            // that erase returns.
            at = emitters.erase(at);
            delete doomed;
        } else {
            ++at;
        }
    }
}

void ParticlesManager::Update(float dt) {
    for (auto at = emitters.begin(); at != emitters.end();) {
        ParticleEmitter* emitter = *at;
        // CountParticles sets count at the end of each Start and Update, so an emitter left empty
        // by its last Update is dropped here.
        if (emitter->count <= 0) {
            at = emitters.erase(at);
            delete emitter;
        } else {
            emitter->Update(dt);
            ++at;
        }
    }
}

void ParticlesManager::Render() {
    for (ParticleEmitter* emitter : emitters) {
        emitter->Render();
    }
}

void ParticlesManager::Clear() {
    // Unlinked before deletion: a detached anchor's death reaches RemoveOwner.
    while (!emitters.empty()) {
        ParticleEmitter* doomed = emitters.front();
        emitters.pop_front();
        delete doomed;
    }
}

void ParticlesManager::ReloadEffects() {
    for (ParticleEmitter* emitter : emitters) {
        emitter->ReloadEffect();
    }
}

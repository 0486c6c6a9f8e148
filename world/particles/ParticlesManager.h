// The particle effects started during play by code and scripts, in creation
// order. Each is deleted once it has no particle left, when its owner goes
// (RemoveOwner, which every dying Object calls through the object-deleted
// hook while the manager exists) or on Clear.
#pragma once

#include "engine/app/Singleton.h"

#include <list>
#include <string>

class Object;
class ParticleEmitter;

class ParticlesManager : public Singleton<ParticlesManager> {
public:
    ~ParticlesManager();

    // Creates and starts one emitter of the kind, appended to the list; the
    // kinds, in the order they are matched: "enemyFoolished", "finishJump",
    // "playerRun", "playerHit", "player_burned", "enemyHit",
    // "fire_platform", "fire_platform_base", "boiler_fire",
    // "boiler_fire_platform", "killed_boiler", "lava_bubbles",
    // "temporal_lava_bubbles". With detach the emitter gets (and owns) a
    // frozen copy of the owner's world matrix as its anchor. Another name
    // or a null owner creates nothing and gives null.
    ParticleEmitter* AddEmitter(const std::string& kind, Object* owner, bool detach, bool followOwner);
    // Deletes every emitter whose owner is that object, keeping the others
    // in their order.
    void RemoveOwner(const Object* owner);
    // An emitter with no particle left is deleted unupdated; every other
    // gets its Update.
    void Update(float dt);
    // Every emitter's Render, in list order.
    void Render();
    void Clear();
    // The effects again after a quality change.
    void ReloadEffects();
    // Every kind's texture into the texture cache, so the first effect of a
    // kind reads no file during play.
    void LoadTextures();

    const std::list<ParticleEmitter*>& Emitters() const { return emitters; }

private:
    friend class Singleton<ParticlesManager>;
    ParticlesManager();
    std::list<ParticleEmitter*> emitters;  // owned
};

// A new emitter of one of AddEmitter's kinds (not set up), or null.
ParticleEmitter* MakePlayEmitter(const std::string& kind);
// A plain Object standing where the owner's world matrix puts it.
Object* CopyOwnerTransform(const Object* owner);

// The permanent particle effects of a planet, read from its XML file: each
// `particle` element makes one emitter of an accepted kind on an invisible
// anchor, which its `localization` places on the planet. The emitters live
// (and own their anchors) until the manager goes; they run only while a
// state calls Update.
//
//   <particle type="kind" num_quads="0..50" animation_type="...">
//     <localization transform="12 numbers"/>
//   </particle>
//
// num_quads sizes the quad batch, so it caps what is drawn (0 or missing:
// nothing); it is clamped to 0..50.
#pragma once

#include "world/objects/AnimatedObject.h"
#include "world/objects/ObjectManager.h"
#include "world/particles/ParticleEmitter.h"

#include <algorithm>
#include <list>
#include <string>

template <class Derived>
class FixedParticlesManager : public ObjectManager<Derived, std::list<ParticleEmitter*>> {
public:
    // Every emitter's Update in file order; none is ever removed.
    void Update(float dt) {
        for (ParticleEmitter* emitter : *this) emitter->Update(dt);
    }
    // Every emitter's Render in file order.
    void Render() {
        for (ParticleEmitter* emitter : *this) emitter->Render();
    }
    void ReloadEffects() {
        for (ParticleEmitter* emitter : *this) emitter->ReloadEffect();
    }

protected:
    FixedParticlesManager() : ObjectManager<Derived, std::list<ParticleEmitter*>>("particle", "") {}

    // A new emitter of an accepted kind, or null.
    virtual ParticleEmitter* MakeKind(const std::string& type) = 0;
    // Puts the anchor on the manager's planet from the localization matrix.
    virtual void Place(AnimatedObject& anchor, const D3DXMATRIX& m) = 0;

    ParticleEmitter* NewObject(XMLAttributes& attributes) override {
        ParticleEmitter* emitter = MakeKind(GetStringAttribute(attributes, "type", ""));
        if (!emitter) {
            return nullptr;
        }
        pendingQuads = std::clamp(GetIntAttribute(attributes, "num_quads", 0), 0, kMaxParticles);
        emitter->owner = new AnimatedObject;
        emitter->ownsOwner = true;
        emitter->followOwner = true;
        return emitter;
    }
    void ReadChild(ParticleEmitter& emitter, const std::string& name, XMLAttributes& attributes) override {
        if (name == "localization") {
            Place(static_cast<AnimatedObject&>(*emitter.owner), ReadTransform(attributes));
        }
    }
    void OnClosing(ParticleEmitter& emitter) override {
        emitter.SetUp(pendingQuads);
        pendingQuads = 0;
    }

private:
    int pendingQuads = 0;
};

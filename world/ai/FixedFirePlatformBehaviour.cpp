/*
 * Lights a fixed platform: Fire adds the particle kind's emitter to the anchor, plus a base
 * emitter for the kind "fire_platform", and marks the platform burning.
 */
#include "world/ai/FixedFirePlatformBehaviour.h"

#include "world/particles/ParticlesManager.h"

const std::string fixedFirePlatformBehaviourTypeName = "fixed_fire_platform_behaviour";

namespace {
const RegisterClone<FixedFirePlatformBehaviour, IAIController> registered("fixed_fire_platform_behaviour");
}

void FixedFirePlatformBehaviour::Fire(Object* anchor) {
    if (state != 1) {
        return;
    }
    // Without a particles manager the state still becomes burning, with no flames shown.
    if (ParticlesManager* particles = ParticlesManager::Existing()) {
        particles->AddEmitter(particleKind, anchor, false, true);
        if (particleKind == "fire_platform") {
            particles->AddEmitter("fire_platform_base", anchor, false, true);
        }
    }
    state = 0;
}

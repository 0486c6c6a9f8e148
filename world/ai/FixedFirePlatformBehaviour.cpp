#include "world/ai/FixedFirePlatformBehaviour.h"

const std::string fixedFirePlatformBehaviourTypeName = "fixed_fire_platform_behaviour";

namespace {
const RegisterClone<FixedFirePlatformBehaviour, IAIController> registered("fixed_fire_platform_behaviour");
}

void FixedFirePlatformBehaviour::Fire(Object* anchor) {
    if (state != 1) {
        return;
    }
    (void)anchor;
    // particles: ParticlesManager::AddEmitter(particleKind, anchor, false, true), and when
    // particleKind is "fire_platform" also AddEmitter("fire_platform_base", anchor, false, true).
    state = 0;
}

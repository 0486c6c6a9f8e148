#include "world/ai/FireBallBehaviour.h"

#include "world/animation/FireballAnimation.h"

const std::string fireBallBehaviourTypeName = "fireball_behaviour";

namespace {
const RegisterClone<FireBallBehaviour, IAIController> registered("fireball_behaviour");
constexpr float kBoilerReach = 29.0f;
}  // namespace

void FireBallBehaviour::Update(IntelligentObject* owner, float dt) {
    lavaTimer.elapsed += dt;
    waitTimer.elapsed += dt;
    switch (state) {
        case 1:
            if (waitTimer.IsExpired()) {
                Throw(owner);
            }
            break;
        case 0: {
            const FireballAnimation* flight = Flight(owner);
            const float distance = DistanceFromBoiler(owner);
            if (flight && flight->landed && distance >= 0 && distance < kBoilerReach) {
                // particles: ParticlesManager::AddEmitter("temporal_lava_bubbles", owner, true, true)
                // (a detached emitter left at the landing point).
                PutBack(owner);
                state = 2;
            }
            break;
        }
        case 2:
            if (lavaTimer.IsExpired()) {
                PutBack(owner);
            }
            break;
        default:
            break;
    }
}

/*
 * Loops a fireball through waiting (1), flying (0) and bubbling (2): Update advances both timers,
 * throws when the wait expires, catches a landing within 29 of the boiler by adding a lava emitter
 * and putting the ball back, and after the lava time puts it back again to wait.
 */
#include "world/ai/FireBallBehaviour.h"

#include "world/animation/FireballAnimation.h"
#include "world/objects/IntelligentObject.h"
#include "world/particles/ParticlesManager.h"

const std::string fireBallBehaviourTypeName = "fireball_behaviour";

namespace {
const RegisterClone<FireBallBehaviour, IAIController> registered("fireball_behaviour");
constexpr float kBoilerReach = 29.0f;
}  // namespace

void FireBallBehaviour::Update(IntelligentObject* owner, float dt) {
    AdvanceTimers(dt);
    switch (state) {
        case 1:
            // PutBack zeroes waitTimer when bubbling ends, so the wait counts from then.
            if (waitTimer.IsExpired()) {
                Throw(owner);
            }
            break;
        case 0: {
            const FireballAnimation* flight = Flight(owner);
            const float distance = DistanceFromBoiler(owner);
            // distance >= 0 rules out the -1 given when there is no boiler planet.
            if (flight && flight->landed && distance >= 0 && distance < kBoilerReach) {
                // A detached emitter stays at the landing point.
                if (ParticlesManager* particles = ParticlesManager::Existing()) {
                    particles->AddEmitter("temporal_lava_bubbles", owner, true, true);
                }
                PutBack(owner);
                // PutBack left the ball at its start with lavaTimer zeroed; state 2 holds it there
                // while the lava time runs.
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

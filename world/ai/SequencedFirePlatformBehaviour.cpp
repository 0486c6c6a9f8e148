/*
 * Drives a fire platform between a rest state (1) and a burn state (0) on two countdowns. Each
 * state arms its own timer on the first update after it is entered and then tests it once per
 * update. The burn state adds a particle emitter only on that first update.
 */
#include "world/ai/SequencedFirePlatformBehaviour.h"

#include "world/objects/IntelligentObject.h"
#include "world/particles/ParticlesManager.h"

const std::string sequencedFirePlatformBehaviourTypeName = "sequenced_fire_platform_behaviour";

namespace {
// The name registered here is the same text as sequencedFirePlatformBehaviourTypeName above.
const RegisterClone<SequencedFirePlatformBehaviour, IAIController> registered("sequenced_fire_platform_behaviour");

// One timed state: true when its time has run out.
bool Timed(Countdown& timer, bool& entering, float seconds, float dt) {
    if (entering) {
        entering = false;
        timer.Arm(seconds);
        return false;
    }
    // Expiry is tested before dt is added, so the state ends on the update after the one whose dt
    // crosses the limit.
    if (timer.IsExpired()) {
        return true;
    }
    timer.elapsed += dt;
    return false;
}
}  // namespace

SequencedFirePlatformBehaviour::SequencedFirePlatformBehaviour(float fire, float rest) : fireTime(fire), restTime(rest) {
    // Starts resting, so the first flames come after restTime.
    state = 1;
}

void SequencedFirePlatformBehaviour::Update(IntelligentObject* owner, float dt) {
    switch (state) {
        case 0: {
            // Captures entering before Timed clears it, so the emitter is added on the entry
            // update only.
            const bool starting = entering;
            if (Timed(fireTimer, entering, fireTime, dt)) {
                // Set again so that the next state arms its own timer on the next update.
                entering = true;
                state = 1;
            } else if (starting) {
                // Without a particles manager this burn shows no flames, and nothing retries later
                // because starting is then false.
                if (ParticlesManager* particles = ParticlesManager::Existing()) {
                    particles->AddEmitter(particleKind, owner, false, true);
                }
            }
            break;
        }
        case 1:
            if (Timed(restTimer, entering, restTime, dt)) {
                state = 0;
                entering = true;
            }
            break;
        default:
            break;
    }
}

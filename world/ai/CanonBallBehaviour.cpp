/*
 * Moves a fired canon ball from flying (0) back to rest: past 35 from the boiler it is put back
 * and held in state 2 for one update before becoming 1.
 */
#include "world/ai/CanonBallBehaviour.h"

const std::string canonBallBehaviourTypeName = "canon_behaviour";

namespace {
constexpr float kOutOfBoiler = 35.0f;
}

void CanonBallBehaviour::Update(IntelligentObject* owner, float dt) {
    AdvanceTimers(dt);
    switch (state) {
        case 2:
            state = 1;
            break;
        case 0:
            // The -1 given without a boiler never exceeds 35, so the ball then keeps flying.
            if (DistanceFromBoiler(owner) > kOutOfBoiler) {
                PutBack(owner);
                state = 2;
            }
            break;
        default:
            break;
    }
}

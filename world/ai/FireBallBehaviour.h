// A fireball thrown again and again: it waits, flies, lands in the boiler
// and bubbles there, then waits again. A landing beyond the boiler's reach
// (29 from its centre) is never caught, and the ball falls on for ever.
#pragma once

#include "world/ai/BallBehaviour.h"

#include <string>

extern const std::string fireBallBehaviourTypeName;  // "fireball_behaviour"

class FireBallBehaviour : public BallBehaviour {
public:
    // lavaTime: the bubbling after a landing; waitTime: the wait before
    // each throw.
    FireBallBehaviour(float lavaTime, float waitTime) : BallBehaviour(lavaTime, waitTime) {}

    void Update(IntelligentObject* owner, float dt) override;
    const std::string& TypeName() const override { return fireBallBehaviourTypeName; }
};

// A canon ball: rests until a canon fires it, then flies until it has left
// the boiler (35 from its centre) and rests again at its start point. It is
// never copied with its owner (no copy maker is registered).
#pragma once

#include "world/ai/BallBehaviour.h"

#include <string>

extern const std::string canonBallBehaviourTypeName;  // "canon_behaviour"

class CanonBallBehaviour : public BallBehaviour {
public:
    // Both limits are kept and not used.
    CanonBallBehaviour(float lavaTime, float waitTime) : BallBehaviour(lavaTime, waitTime) {}

    void Update(IntelligentObject* owner, float dt) override;
    // Throws the ball, from its start point even when it is in flight.
    void Fire(IntelligentObject* owner) { Throw(owner); }
    const std::string& TypeName() const override { return canonBallBehaviourTypeName; }
};

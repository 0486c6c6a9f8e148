// What the fireball and the canon ball share: a state (0 flying, 1 waiting,
// 2 after a flight), two timers, and putting the ball back at the start of
// its FireballAnimation or throwing it from there.
#pragma once

#include "world/ai/Countdown.h"
#include "world/objects/IAIController.h"

class FireballAnimation;

class BallBehaviour : public IAIController {
public:
    // The timers' limits; both elapsed times start at 0.
    BallBehaviour(float lavaTime, float waitTime);

    int GetState() const override { return state; }
    void SetState(int s) override { state = s; }

    // State 1, elapsed times 0, the owner at the flight's start point, the
    // flight time 0 and the flight waiting.
    void PutBack(IntelligentObject* owner);
    // PutBack, then the flight released and state 0; the sample
    // "fireball_thrown" while samples are enabled.
    void Throw(IntelligentObject* owner);
    // Both elapsed times += dt: the first step of every update.
    void AdvanceTimers(float dt) {
        lavaTimer.elapsed += dt;
        waitTimer.elapsed += dt;
    }
    // The owner's flight; null when its controller is of another kind.
    static FireballAnimation* Flight(IntelligentObject* owner);
    // The owner's distance from the centre of the planet "boiler"; negative
    // when there is no such planet.
    static float DistanceFromBoiler(const IntelligentObject* owner);

    int state = 1;
    Countdown lavaTimer;
    Countdown waitTimer;
};

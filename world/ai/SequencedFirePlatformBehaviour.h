// A platform on its own timer: rests for restTime, burns for fireTime, and
// so on, starting with a rest.
#pragma once

#include "world/ai/Countdown.h"
#include "world/ai/FirePlatformBehaviour.h"

extern const std::string sequencedFirePlatformBehaviourTypeName;  // "sequenced_fire_platform_behaviour"

class SequencedFirePlatformBehaviour : public FirePlatformBehaviour {
public:
    SequencedFirePlatformBehaviour(float fireTime, float restTime);

    // The state's set-up on the first update after it is entered (arming
    // its timer; burning also starts the flames), then one test of the timer
    // per update, adding the frame time while it runs.
    void Update(IntelligentObject* owner, float dt) override;
    const std::string& TypeName() const override { return sequencedFirePlatformBehaviourTypeName; }

    Countdown fireTimer;
    Countdown restTimer;
    bool entering = true;
    float fireTime;
    float restTime;
};

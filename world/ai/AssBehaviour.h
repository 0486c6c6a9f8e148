// The iuranus ass's mind: places for enemies to crowd in and two idle
// states that follow each other at random.
#pragma once

#include "world/ai/Countdown.h"
#include "world/ai/IAISlotController.h"

extern const std::string assBehaviourTypeName;  // "ass_behaviour"

class AssBehaviour : public IAISlotController {
public:
    // numSlots free slots at (0, -1.9157, 0) in the owner's frame.
    explicit AssBehaviour(int numSlots);
    AssBehaviour(const AssBehaviour& prototype) = default;

    // States 0 and 1: each lasts a random 4 to 6 s, then either follows
    // with an even chance. States 2 to 4 do nothing; above 4 becomes 0.
    void Update(IntelligentObject* owner, float dt) override;
    int GetState() const override { return state; }
    void SetState(int value) override { state = value; }
    const std::string& TypeName() const override { return assBehaviourTypeName; }

    int state = 0;
    Countdown timer;
    bool entering = true;
};

// The iuranus mouth's mind: places for enemies to crowd in, an idle
// alternation of two timed states with their sounds, and the eating of the
// enemies that have walked into its volume.
#pragma once

#include "world/ai/Countdown.h"
#include "world/ai/IAISlotController.h"

extern const std::string mouthBehaviourTypeName;  // "mouth_behaviour"

class MouthBehaviour : public IAISlotController {
public:
    // numSlots free slots at the owner's origin.
    explicit MouthBehaviour(int numSlots);
    MouthBehaviour(const MouthBehaviour& prototype) = default;

    // Eats first; then states 0 and 1 alternate, each lasting a random 2 to
    // 6 s and starting with its idle sample ("mouth_idle_1", "mouth_idle_2").
    // Eating an enemy cancels the set-up of the state just entered.
    void Update(IntelligentObject* owner, float dt) override;
    int GetState() const override { return state; }
    void SetState(int value) override { state = value; }
    const std::string& TypeName() const override { return mouthBehaviourTypeName; }

    int state = 0;
    Countdown timer;
    bool entering = true;

private:
    // Each enemy to eat is set to state 33 and marked eaten; then
    // "on_iuranus_enemy_eaten" is raised once for each.
    void EatEnemies();
};

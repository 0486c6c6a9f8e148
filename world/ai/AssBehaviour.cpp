/*
 * Registers AssBehaviour for cloning under "ass_behaviour" and runs its idle loop: entering a
 * state arms a random timer, each update adds dt until it expires, then state 0 or 1 is drawn
 * anew.
 */
#include "world/ai/AssBehaviour.h"

#include "engine/math/Random.h"

const std::string assBehaviourTypeName = "ass_behaviour";

namespace {
const RegisterClone<AssBehaviour, IAIController> registered("ass_behaviour");
}

AssBehaviour::AssBehaviour(int numSlots) {
    for (int i = 0; i < numSlots; ++i) {
        AISlot* slot = new AISlot;
        // Every slot gets the same local point, so all occupants are sent to one spot in the
        // owner's frame.
        slot->localPoint = D3DXVECTOR3(0, -1.9157f, 0);
        slots.push_back(slot);
    }
}

void AssBehaviour::Update(IntelligentObject* /*owner*/, float dt) {
    if (state > 4) {
        state = 0;
    }
    if (state != 0 && state != 1) {
        return;
    }
    if (entering) {
        timer.Arm(RandomFloat(4, 6));
        entering = false;
    } else if (timer.IsExpired()) {
        // RandomFloat(0, 2) <= 1 picks state 1, else 0, so a state can follow itself.
        state = RandomFloat(0, 2) <= 1 ? 1 : 0;
        entering = true;
    } else {
        timer.elapsed += dt;
    }
}

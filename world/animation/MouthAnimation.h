// The iuranus mouth's animation: steps its graph, and half a second into
// each "eat" action raises "on_mouth_closed" once.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string mouthAnimationTypeName;  // "mouth_animation"

class MouthAnimation : public IAnimationController {
public:
    // Steps the graph; outside "eat" the event is re-armed. In "eat" the
    // time adds up until 0.5 s, when the event is raised and the time
    // restarts. An "eat" cut short keeps its time for the next one.
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return mouthAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    float eatTime = 0;
    bool eatEventRaised = false;
};

// The iuranus tongue's animation: rests in a cycle for a random 5 to 15 s,
// then asks for the action "moving" (every frame until the graph takes it)
// and rests again once back in a cycle.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string tongueAnimationTypeName;  // "tongue_animation"

class TongueAnimation : public IAnimationController {
public:
    // wait := 5 + RandomFloat(0, 10).
    TongueAnimation();

    // waited += dt; once wait <= waited, requests "moving" (clearing the
    // cycle); then steps the graph, and a relation applied into a state
    // with a cycle draws a new wait and restarts waited.
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return tongueAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    float wait;
    float waited = 0;
};

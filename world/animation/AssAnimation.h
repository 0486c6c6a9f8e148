// The iuranus ass's animation: steps its graph and plays "little_fart"
// five times faster.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string assAnimationTypeName;  // "ass_animation"

class AssAnimation : public IAnimationController {
public:
    // Steps the graph; while the action is "little_fart" the owner's
    // timeScale is 5 for the next step.
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return assAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
};

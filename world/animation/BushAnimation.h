// A Cal3D bush's animation: only steps its graph.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string bushAnimationTypeName;  // "bush_animation"

class BushAnimation : public IAnimationController {
public:
    void Update(AnimatedObject* owner, float dt) override;
    // Both return pointers into this controller's own fields, valid while it lives.
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    // Since this is neither enemy_animation nor boiler_animation, the owner's timeScale returns to
    // 1 after each step.
    const std::string& TypeName() const override { return bushAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
};

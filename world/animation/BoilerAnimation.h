// The boiler boss's animation: only steps its graph, after which the time
// scale returns to the owner's base time scale.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string boilerAnimationTypeName;  // "boiler_animation"

class BoilerAnimation : public IAnimationController {
public:
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return boilerAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
};

// A ball's flight: a parabola in its launch frame, started and stopped by
// the ball behaviours, which read and write these fields directly.
#pragma once

#include "world/objects/IAnimationController.h"

extern const std::string fireballAnimationTypeName;  // "fireball_animation"

class FireballAnimation : public IAnimationController {
public:
    FireballAnimation();

    // Nothing while waiting. Otherwise flightTime += dt and the owner goes
    // to (t h, v t (1 - t), 0) in the launch frame; landed once the arc is
    // below the launch height (after t = 1 for a rising ball).
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return fireballAnimationTypeName; }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    D3DXVECTOR3 startPoint{0, 0, 0};
    float verticalSpeed = 0;
    float horizontalSpeed = 0;
    bool waiting = true;
    float flightTime = 0;
    D3DXMATRIX launchMatrix;
    bool landed = false;
};

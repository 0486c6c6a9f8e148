/*
 * Moves a launched ball along a parabola set in its launch frame. With verticalSpeed 8, height
 * peaks at 2 when t is 0.5 and is back to 0 at t 1, and landed turns true just after that.
 */
#include "world/animation/FireballAnimation.h"

#include "world/objects/AnimatedObject.h"

const std::string fireballAnimationTypeName = "fireball_animation";

namespace {
const RegisterClone<FireballAnimation, IAnimationController> registered("fireball_animation");
}

FireballAnimation::FireballAnimation() { D3DXMatrixIdentity(&launchMatrix); }

void FireballAnimation::Update(AnimatedObject* owner, float dt) {
    if (waiting || !owner) {
        return;
    }
    flightTime += dt;
    const float t = flightTime;
    const float height = verticalSpeed * t * (1 - t);
    const D3DXVECTOR3 local(t * horizontalSpeed, height, 0);
    D3DXVECTOR3 at;
    D3DXVec3TransformCoord(&at, &local, &launchMatrix);
    owner->SetPosition(at);
    landed = height < 0;
}

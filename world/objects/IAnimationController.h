// What moves and animates an AnimatedObject each frame. An object owns at
// most one and deletes it through the virtual destructor; a prototype's
// controller is copied by its type name (AnimationControllerClones).
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"
#include "world/objects/CloneRegistry.h"

#include <string>

class AnimatedObject;

class IAnimationController {
public:
    virtual ~IAnimationController() = default;
    // Advances one frame and moves or animates the owner.
    virtual void Update(AnimatedObject* owner, float dt) = 0;
    // A one-shot animation has run out.
    virtual bool IsFinished() const { return false; }
    // Restarts so that the animation begins at this pose.
    virtual void SetStart(const D3DXVECTOR3* /*position*/, const D3DXQUATERNION* /*orientation*/) {}
    virtual D3DXVECTOR3* GetPosition() = 0;
    virtual D3DXQUATERNION* GetOrientation() = 0;
    // The class's type name, the key of its copy maker.
    virtual const std::string& TypeName() const = 0;
    // Collision responses: sliding along a surface of this normal (push is
    // read and written back), bouncing off it, touching fire.
    virtual void Slide(AnimatedObject* /*owner*/, const D3DXVECTOR3* /*normal*/, D3DXVECTOR3* /*push*/) {}
    virtual void Bounce(AnimatedObject* /*owner*/, const D3DXVECTOR3* /*normal*/) {}
    virtual void OnFire(AnimatedObject* /*owner*/) {}
};

using AnimationControllerClones = CloneRegistry<IAnimationController>;

// The two rigid animation controllers: KeyFramedROA plays a recorded
// RigidAnimation on its owner, carried rigidly so that it starts at a given
// pose; OscilatingPositionROA bobs its owner along a direction. An object's
// pose is its position and the orientation of its world matrix.
#pragma once

#include "world/objects/IAnimationController.h"

#include <string>

class AnimatedObject;
class Object;
class RigidAnimation;

extern const std::string keyFramedROATypeName;           // "keyframed_roa"
extern const std::string oscilatingPositionROATypeName;  // "oscilating_position_roa"

class KeyFramedROA : public IAnimationController {
public:
    // Starts at this pose (SetStart). A null pose part is the origin / the
    // identity; a null animation samples as an empty one.
    KeyFramedROA(const RigidAnimation* data, const D3DXQUATERNION* startRotation, const D3DXVECTOR3* startPosition);

    // time += speed dt; the owner gets the sample at that time carried onto
    // the start pose (rotation first, then position). The last pose holds
    // once the time passes the duration.
    void Update(AnimatedObject* owner, float dt) override;
    // The duration is not above the time (at once for an empty animation).
    bool IsFinished() const override;
    // time := 0 and the path is carried so that its first sample lands on
    // this pose: baseRotation := inverse(first orientation) then
    // orientation, baseOffset := position - first position turned by it.
    void SetStart(const D3DXVECTOR3* position, const D3DXQUATERNION* orientation) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return keyFramedROATypeName; }

    const RigidAnimation* data;  // shared, not owned
    float time = 0;
    float speed = 1;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 baseOffset{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    D3DXQUATERNION baseRotation{0, 0, 0, 1};
};

// A key-framed motion over the animation, started at the object's pose.
KeyFramedROA* MotionFromPose(const RigidAnimation& animation, const Object& object);
// The object's controller restarted at the object's pose; nothing without
// one.
void RestartAtPose(AnimatedObject& object);

class OscilatingPositionROA : public IAnimationController {
public:
    OscilatingPositionROA(const D3DXVECTOR3& position, const D3DXQUATERNION& orientation, const D3DXVECTOR3& direction,
                          float amplitude, float frequency);

    // time += dt; the owner goes to basePosition + direction x
    // sin(time x frequency) x amplitude.
    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return oscilatingPositionROATypeName; }

    float time = 0;
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
    D3DXVECTOR3 basePosition;
    D3DXVECTOR3 direction;
    float amplitude;
    float frequency;
};

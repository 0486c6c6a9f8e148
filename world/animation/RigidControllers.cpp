/*
 * Plays recorded rigid motions and sine bobs on animated objects. KeyFramedROA samples its
 * RigidAnimation at a running time and carries each sample by a base rotation and offset that
 * SetStart computes, so that the first sample lands exactly on the start pose; Update then writes
 * the result into the owner's transform and position. MotionFromPose and RestartAtPose read an
 * object's pose (its position plus the rotation of its world matrix) and pass it to SetStart.
 * OscilatingPositionROA changes only the owner's position and never touches its transform.
 */
#include "world/animation/RigidControllers.h"

#include "engine/math/MathUtil.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/AnimatedObject.h"

#include <cmath>

const std::string keyFramedROATypeName = "keyframed_roa";
const std::string oscilatingPositionROATypeName = "oscilating_position_roa";

namespace {

// The names registered here are the same strings as the two type names above.
const RegisterClone<KeyFramedROA, IAnimationController> keyFramedClones("keyframed_roa");
const RegisterClone<OscilatingPositionROA, IAnimationController> oscilatingClones("oscilating_position_roa");

// Sampled in place of a null animation: its lists are empty, so positions come out as zero,
// orientations as the identity, and its duration is 0.
const RigidAnimation emptyAnimation;

struct Pose {
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
};

// The position is taken from object.position, not from the matrix's translation; only the rotation
// is read from the world matrix.
Pose PoseOf(const Object& object) {
    Pose pose{object.position, {}};
    D3DXQuaternionRotationMatrix(&pose.orientation, &object.world);
    return pose;
}

}  // namespace

KeyFramedROA::KeyFramedROA(const RigidAnimation* animation, const D3DXQUATERNION* startRotation,
                           const D3DXVECTOR3* startPosition)
    : data(animation) {
    SetStart(startPosition, startRotation);
}

void KeyFramedROA::Update(AnimatedObject* owner, float dt) {
    const RigidAnimation& animation = data ? *data : emptyAnimation;
    // The time is never clamped here; sampling clamps time / duration to 1, so once past the end
    // the last pose holds.
    time += speed * dt;
    D3DXVECTOR3 p;
    D3DXQUATERNION q;
    animation.SamplePosition(&p, time);
    animation.SampleOrientation(&q, time);
    // In D3DX's order this applies the sampled rotation first and baseRotation after it. At time 0
    // that gives q0, then inverse(q0), then facing, which is exactly facing.
    D3DXQuaternionMultiply(&orientation, &q, &baseRotation);
    D3DXVECTOR3 carried;
    RotateByQuaternion(baseRotation, p, carried);
    // At time 0, p is p0, so the position is at - turned + turned = at, the start position.
    position = baseOffset + carried;
    if (owner) {
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &orientation);
        // The matrix holds only the rotation; the position is set separately on the next line.
        owner->SetTransform(m);
        owner->SetPosition(position);
    }
}

bool KeyFramedROA::IsFinished() const {
    const float duration = data ? data->duration : 0.0f;
    // The comparison is negated, so a time equal to the duration counts as finished (duration 2,
    // time 2 gives true), and so does a NaN duration.
    return !(duration > time);
}

void KeyFramedROA::SetStart(const D3DXVECTOR3* startPosition, const D3DXQUATERNION* startOrientation) {
    const RigidAnimation& animation = data ? *data : emptyAnimation;
    const D3DXVECTOR3 at = startPosition ? *startPosition : D3DXVECTOR3(0, 0, 0);
    const D3DXQUATERNION facing = startOrientation ? *startOrientation : D3DXQUATERNION(0, 0, 0, 1);
    time = 0;
    D3DXVECTOR3 p0;
    D3DXQUATERNION q0;
    animation.SamplePosition(&p0, 0);
    animation.SampleOrientation(&q0, 0);
    D3DXQUATERNION undo;
    D3DXQuaternionInverse(&undo, &q0);
    D3DXQuaternionMultiply(&baseRotation, &undo, &facing);
    D3DXVECTOR3 turned;
    RotateByQuaternion(baseRotation, p0, turned);
    baseOffset = at - turned;
    position = at;
    orientation = facing;
}

// Returns a new controller that the caller owns. The controller keeps only a pointer to the
// animation, so the animation must outlive it.
KeyFramedROA* MotionFromPose(const RigidAnimation& animation, const Object& object) {
    const Pose pose = PoseOf(object);
    return new KeyFramedROA(&animation, &pose.orientation, &pose.position);
}

void RestartAtPose(AnimatedObject& object) {
    if (object.animationController) {
        const Pose pose = PoseOf(object);
        object.animationController->SetStart(&pose.position, &pose.orientation);
    }
}

OscilatingPositionROA::OscilatingPositionROA(const D3DXVECTOR3& start, const D3DXQUATERNION& facing,
                                             const D3DXVECTOR3& along, float size, float rate)
    : position(start), orientation(facing), basePosition(start), direction(along), amplitude(size), frequency(rate) {}

void OscilatingPositionROA::Update(AnimatedObject* owner, float dt) {
    // The time grows without bound. The sine takes radians, so the period is 2π / frequency; a
    // frequency of π gives a period of 2 s.
    time += dt;
    const float a = std::sin(time * frequency) * amplitude;
    // The direction is not normalised, so its length scales how far the owner moves.
    position = basePosition + direction * a;
    if (owner) {
        owner->SetPosition(position);
    }
}

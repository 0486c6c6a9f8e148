// An object that collides: a shared collision shape and an owned collision
// object that follows every transform, placed at position + up x the
// shape's offset (the shape's centre above the object's feet).
#pragma once

#include "platform/solid/Solid.h"
#include "world/objects/Object.h"

struct CollisionShape;

class CollisionableObject : public Object {
public:
    CollisionableObject() = default;
    // The Object copy, then CopyCollisionFrom: a collision object of its own
    // when the prototype has a shape and a collision object.
    CollisionableObject(const CollisionableObject& prototype);
    // Destroys the collision object.
    ~CollisionableObject() override;

    void SetTransform(const D3DXMATRIX& m) override;
    void SetPosition(const D3DXVECTOR3& p) override;
    void SetRotation(float yaw, float pitch) override;
    // The assignment form of the copy: Object::CopyFields, the own collision
    // object destroyed, then CopyCollisionFrom.
    virtual void CopyFrom(const CollisionableObject& prototype);

    // Moves the collision object to position + up x offset (offset 0
    // without a shape); nothing without a collision object.
    void SyncCollisionPosition();
    // Destroys the current collision object and keeps this one (0 = none).
    void SetCollisionObject(DT_ObjectHandle handle);
    // Shares the prototype's shape with a new collision object of our own,
    // placed at the prototype's world; without a shape or collision object
    // on the prototype, no shape and no collision object here.
    void CopyCollisionFrom(const CollisionableObject& prototype);

    CollisionShape* shape = nullptr;        // shared, the cache's
    DT_ObjectHandle collisionObject = nullptr;  // owned; null when none
};

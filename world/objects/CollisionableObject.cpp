/*
 * Keeps a SOLID collision object in step with the object's transform. Each transform setter first
 * updates the Object part, then moves the collision object. Copying gives every copy its own
 * collision object over the shared shape.
 */
#include "world/objects/CollisionableObject.h"

#include "world/collision/CollisionShapeCache.h"

CollisionableObject::CollisionableObject(const CollisionableObject& prototype) : Object(prototype) {
    CopyCollisionFrom(prototype);
}

CollisionableObject::~CollisionableObject() {
    DT_DestroyObject(collisionObject);
    collisionObject = nullptr;
}

void CollisionableObject::SetTransform(const D3DXMATRIX& m) {
    Object::SetTransform(m);
    if (collisionObject) {
        // The full matrix sets the orientation, and SyncCollisionPosition then sets the position
        // to the shape's raised centre, so this order matters.
        DT_SetMatrixf(collisionObject, static_cast<const float*>(world));
        SyncCollisionPosition();
    }
}

void CollisionableObject::SetPosition(const D3DXVECTOR3& p) {
    Object::SetPosition(p);
    SyncCollisionPosition();
}

void CollisionableObject::SetRotation(float yaw, float pitch) {
    Object::SetRotation(yaw, pitch);
    if (collisionObject) {
        DT_SetMatrixf(collisionObject, static_cast<const float*>(world));
        SyncCollisionPosition();
    }
}

void CollisionableObject::SyncCollisionPosition() {
    if (!collisionObject) {
        return;
    }
    const float offset = shape ? shape->offset : 0.0f;
    // Example: position (0, 0, 0), up (0, 1, 0) and offset 1.5 give a centre at (0, 1.5, 0).
    const D3DXVECTOR3 centre = position + up * offset;
    const DT_Vector3 at = {centre.x, centre.y, centre.z};
    DT_SetPosition(collisionObject, at);
}

void CollisionableObject::SetCollisionObject(DT_ObjectHandle handle) {
    if (handle == collisionObject) {
        return;
    }
    DT_DestroyObject(collisionObject);
    collisionObject = handle;
}

void CollisionableObject::CopyCollisionFrom(const CollisionableObject& prototype) {
    if (&prototype == this) {
        return;
    }
    if (prototype.shape && prototype.collisionObject) {
        shape = prototype.shape;
        // The new collision object is created with this object as its client pointer, so it refers
        // to the copy and not to the prototype.
        SetCollisionObject(DT_CreateObject(this, shape->shape));
        // SetTransform also sets this object's own world to the prototype's.
        SetTransform(prototype.world);
    } else {
        shape = nullptr;
        SetCollisionObject(nullptr);
    }
}

void CollisionableObject::CopyFrom(const CollisionableObject& prototype) {
    if (&prototype == this) {
        return;
    }
    CopyFields(prototype);
    SetCollisionObject(nullptr);
    CopyCollisionFrom(prototype);
}

/*
 * Tests whether an object is visible, using its mesh's bounding sphere placed by the world matrix.
 */
#include "world/objects/IsObjectInView.h"

#include "engine/camera/Frustum.h"
#include "engine/render/Mesh.h"
#include "world/objects/Object.h"

bool ObjectBoundingSphere(const Object& object, D3DXVECTOR3& centre, float& radius) {
    if (!object.mesh) {
        return false;
    }
    TransformBoundingSphere(object.mesh->sphereCentre, object.mesh->sphereRadius, object.world, centre, radius);
    return true;
}

bool IsObjectInView(const Object& object) {
    D3DXVECTOR3 centre;
    float radius = 0;
    // The frustum test runs only when the object has a mesh.
    return ObjectBoundingSphere(object, centre, radius) && IsSphereInFrustum(centre, radius);
}

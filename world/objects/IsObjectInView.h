// Whether a placed object can be seen: its mesh's bounding sphere, carried
// into the world by the object's transform, against the view frustum.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

class Object;

// The world-space bounding sphere of the object's mesh (centre through the
// object's world matrix, radius times its largest axis scale); false for an
// object without a mesh.
bool ObjectBoundingSphere(const Object& object, D3DXVECTOR3& centre, float& radius);

// IsSphereInFrustum of that sphere; an object without a mesh is not in view.
bool IsObjectInView(const Object& object);

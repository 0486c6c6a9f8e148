/*
 * Tests objects against a ball whose centre UpdateTransform moves with the owner's world matrix;
 * the radius is never transformed.
 */
#include "planets/logic/LogicSphere.h"

#include "engine/math/MathUtil.h"
#include "world/objects/Object.h"

#include <cmath>
#include <utility>

LogicSphere::LogicSphere(bool checkForPlayer, bool checkIsInside, std::string name, const D3DXVECTOR3& localCenter,
                         float radius)
    : LogicVolume(checkForPlayer, checkIsInside, std::move(name)),
      center(localCenter),
      radius(radius),
      localCenter(localCenter) {}

bool LogicSphere::IsObjectInside(const Object* object) const {
    // The test is strict, so a point exactly at the radius is outside, and a radius of 0 or less
    // holds nothing.
    return object && std::sqrt(DistanceSquared(object->position, center)) < radius;
}

void LogicSphere::UpdateTransform() {
    if (owner) {
        D3DXVec3TransformCoord(&center, &localCenter, &owner->world);
    }
}

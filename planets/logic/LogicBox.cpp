/*
 * Tests objects against an axis-aligned world box that UpdateTransform rebuilds from two local
 * corners and the owner's world matrix; IsObjectInside reads only the min and max left by the last
 * UpdateTransform.
 */
#include "planets/logic/LogicBox.h"

#include "world/objects/Object.h"

#include <utility>

LogicBox::LogicBox(bool checkForPlayer, bool checkIsInside, std::string name, const D3DXVECTOR3& localCornerA,
                   const D3DXVECTOR3& localCornerB)
    : LogicVolume(checkForPlayer, checkIsInside, std::move(name)), localCornerA(localCornerA), localCornerB(localCornerB) {}

bool LogicBox::IsObjectInside(const Object* object) const {
    if (!object) {
        return false;
    }
    const D3DXVECTOR3& p = object->position;
    // The comparisons are strict, so a point on a face lies outside, and before any transform,
    // with min = max = 0, nothing is inside.
    return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z && p.z < max.z;
}

void LogicBox::UpdateTransform() {
    if (!owner) {
        return;
    }
    D3DXVec3TransformCoord(&min, &localCornerA, &owner->world);
    D3DXVec3TransformCoord(&max, &localCornerB, &owner->world);
    // A rotation can move corner A's coordinate above corner B's, so each axis is reordered.
    if (max.x < min.x) {
        std::swap(min.x, max.x);
    }
    if (max.y < min.y) {
        std::swap(min.y, max.y);
    }
    if (max.z < min.z) {
        std::swap(min.z, max.z);
    }
}

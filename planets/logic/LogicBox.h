// A logic volume that is an axis-aligned world box: the box spanned by two
// corner points of a block placed in the planet's frame, after the planet's
// world matrix has moved them (not the bounds of the whole rotated block).
#pragma once

#include "planets/logic/LogicVolume.h"

class LogicBox : public LogicVolume {
public:
    LogicBox(bool checkForPlayer, bool checkIsInside, std::string name, const D3DXVECTOR3& localCornerA,
             const D3DXVECTOR3& localCornerB);

    // min < p < max on every axis.
    bool IsObjectInside(const Object* object) const override;
    void SetOwner(Object* newOwner) override { owner = newOwner; }
    // min and max := the corners moved by the owner's world matrix, then
    // swapped axis by axis so that min <= max.
    void UpdateTransform() override;
    const D3DXVECTOR3& GetReferencePoint() const override { return min; }

    D3DXVECTOR3 min{0, 0, 0};  // (0, 0, 0) until placed by an owner
    D3DXVECTOR3 max{0, 0, 0};
    Object* owner = nullptr;  // not owned
    D3DXVECTOR3 localCornerA;
    D3DXVECTOR3 localCornerB;
};

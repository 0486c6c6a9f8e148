// A logic volume that is a ball; its centre follows the planet's world
// matrix, its radius is used as it is.
#pragma once

#include "planets/logic/LogicVolume.h"

class LogicSphere : public LogicVolume {
public:
    LogicSphere(bool checkForPlayer, bool checkIsInside, std::string name, const D3DXVECTOR3& localCenter,
                float radius);

    // Distance to the centre strictly below the radius.
    bool IsObjectInside(const Object* object) const override;
    void SetOwner(Object* newOwner) override { owner = newOwner; }
    // center := localCenter moved by the owner's world matrix.
    void UpdateTransform() override;
    const D3DXVECTOR3& GetReferencePoint() const override { return center; }

    D3DXVECTOR3 center;  // localCenter until placed by an owner
    float radius = 0;
    Object* owner = nullptr;  // not owned
    D3DXVECTOR3 localCenter;
};

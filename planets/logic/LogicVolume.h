// A named place fixed to a planet. While a planet is played, the volumes
// that watch the player run a script when the player comes in, stays in or
// goes out; native code also asks a volume by name whether an object is in
// it, or takes its reference point as a spawn point.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

#include <string>

class Object;

class LogicVolume {
public:
    LogicVolume(bool checkForPlayer, bool checkIsInside, std::string name);
    virtual ~LogicVolume() = default;
    LogicVolume(const LogicVolume&) = delete;
    LogicVolume& operator=(const LogicVolume&) = delete;

    // The object's position strictly inside the world geometry; false for
    // no object.
    virtual bool IsObjectInside(const Object* object) const = 0;
    // The object whose world matrix carries the volume (the planet).
    virtual void SetOwner(Object* owner) = 0;
    // World geometry from the local one and the owner's world matrix;
    // nothing without an owner.
    virtual void UpdateTransform() = 0;
    // IsObjectInside on Player::Instance().
    virtual bool IsPlayerInside() const;
    // The first world point: a box's minimum corner, a sphere's centre.
    virtual const D3DXVECTOR3& GetReferencePoint() const = 0;

    // Compares the player's inside state with the last check's and runs
    // "logic_volumes/<planetFolder>/on_enter_|on_stay_|on_exit_<name>.lua"
    // (stay only with checkIsInside, never on the frame of entry). The new
    // state is kept before the script runs.
    void RunPlayerEvents(const std::string& planetFolder);

    bool checkForPlayer = false;
    bool checkIsInside = false;
    bool playerWasInside = false;
    std::string name;
};

// The boiler's contacts: the player against the flying balls that burn and
// against a fixed list of obstacles it bounces off. A burning touch in a
// frame takes the place of every bounce of that frame.
#pragma once

#include "engine/app/Singleton.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "world/collision/CollisionManager.h"

#include <vector>

class AnimatedObject;
class CollisionableObject;

struct BoilerContact {
    D3DXVECTOR3 pointOnPlayer;
    D3DXVECTOR3 pointOnObstacle;
};

class BoilerCollisionManager : public CollisionManager, public Singleton<BoilerCollisionManager> {
public:
    // Against the player singleton; nothing without one.
    void Detect() override;
    void Respond() override;
    void Clear() override;

    // The first burn-list ball that touches the player sets hitByFireball;
    // only when none does, every obstacle the player penetrates gives a
    // contact, in obstacle order.
    void Detect(const CollisionableObject& player);
    // A burn: the player's controller OnFire, nothing else. Otherwise each
    // contact's Bounce along unit(point on obstacle - point on player), the
    // way out of the obstacle. Then Clear.
    void Respond(AnimatedObject& player);

    // The obstacles in test order: the levers, the static volumes, the door,
    // the boiler body.
    static std::vector<const CollisionableObject*> Obstacles();

    bool hitByFireball = false;
    std::vector<BoilerContact> contacts;

private:
    friend class Singleton<BoilerCollisionManager>;
    BoilerCollisionManager() = default;
};

// The iuranus contacts: the player against the enemies of its cell and the
// cells around it, and enemy against enemy within each cell of the wider
// block round the player. Enemies still emerging from the ground take part
// in no pair but still touch the player. Pairs are answered first, then the
// player's contacts, whose enemy also hears that it touched the player.
// The mouth's rim (its radius round it) is solid for the player, who
// bounces off it: no walk or knock carries the player onto the lips.
#pragma once

#include "engine/app/Singleton.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "world/collision/CollisionManager.h"
#include "world/collision/ISpatialPartitioner.h"

#include <vector>

class Object;

struct PlayerContact {
    Object* object;
    D3DXVECTOR3 pointOnPlayer;
    D3DXVECTOR3 pointOnObject;
};

struct PairContact {
    Object* first;
    Object* second;
    D3DXVECTOR3 pointOnFirst;
    D3DXVECTOR3 pointOnSecond;
};

class IuranusCollisionManager : public CollisionManager, public Singleton<IuranusCollisionManager> {
public:
    // DetectPlayerContacts, then DetectObjectPairs; nothing without a player
    // or a partitioner.
    void Detect() override;
    // Each pair slides apart along unit(second - first), the first along it
    // and the second against it; then each player contact: the player slides
    // along unit(object - player), the object against it with the push the
    // player lost, then the object's mind hears OnPlayerContact. Contacts
    // whose points (nearly) coincide have no direction and are skipped; a
    // missing controller skips its call. Last the player bounces off the
    // mouth's rim when it is within it. Then Clear.
    void Respond() override;
    void Clear() override;

    void DetectPlayerContacts();
    void DetectObjectPairs();
    // The player within the mouth's radius of the mouth: the rim's outward
    // normal along the ground there.
    void DetectMouthRim();

    std::vector<PlayerContact> playerContacts;
    std::vector<PairContact> pairContacts;
    bool touchesMouthRim = false;
    D3DXVECTOR3 mouthRimNormal{0, 0, 0};

private:
    friend class Singleton<IuranusCollisionManager>;
    IuranusCollisionManager() = default;

    // Reused between frames.
    ObjectSet candidates;
    std::vector<std::vector<int>> wideCells;
};

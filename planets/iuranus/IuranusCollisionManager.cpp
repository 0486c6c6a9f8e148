/*
 * Finds the iuranus contacts and answers them. Detect fills playerContacts, pairContacts and the
 * mouth-rim flag from the partitioner's cells around the player. Respond turns each stored contact
 * into slides on the objects' animation controllers, a notice to the touched enemy's mind and a
 * bounce off the rim, then empties everything through Clear. Contacts live only from one Detect to
 * the following Respond, and candidates and wideCells are scratch lists refilled on each query.
 */
#include "planets/iuranus/IuranusCollisionManager.h"

#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/IAIController.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/IntelligentObject.h"
#include "world/player/Player.h"

namespace {

// Points closer than this give no usable contact normal.
constexpr float kShortestContact = 1e-6f;

D3DXVECTOR3 Vector(const DT_Vector3 v) { return D3DXVECTOR3(v[0], v[1], v[2]); }

DT_ObjectHandle SolidOf(Object* object) {
    auto* collisionable = dynamic_cast<CollisionableObject*>(object);
    return collisionable ? collisionable->collisionObject : nullptr;
}

bool Emerging(Object* object) {
    auto* animated = dynamic_cast<AnimatedObject*>(object);
    return animated && animated->animationState && animated->animationState->cycle == "emerge";
}

// unit(to - from); false when the two points are too close to give one.
bool Direction(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3& n) {
    // The negated length test also rejects a NaN length. Example: from (0,0,0) to (3,4,0) gives
    // length 5 and n = (0.6, 0.8, 0).
    n = to - from;
    const float length = D3DXVec3Length(&n);
    if (!(length >= kShortestContact)) {
        return false;
    }
    n /= length;
    return true;
}

// Objects that are not animated, or have no controller, are left where they are.
void Slide(Object* object, const D3DXVECTOR3& normal, D3DXVECTOR3& push) {
    auto* animated = dynamic_cast<AnimatedObject*>(object);
    if (animated && animated->animationController) {
        animated->animationController->Slide(animated, &normal, &push);
    }
}

}  // namespace

// DetectMouthRim runs last; each step checks its own singletons, so one missing does not stop the
// others.
void IuranusCollisionManager::Detect() {
    DetectPlayerContacts();
    DetectObjectPairs();
    DetectMouthRim();
}

void IuranusCollisionManager::DetectMouthRim() {
    Player* player = Player::Existing();
    IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing();
    const IntelligentObject* mouth = elements ? elements->Find("mouth") : nullptr;
    if (!player || !mouth) {
        return;
    }
    D3DXVECTOR3 out = player->position - mouth->position;
    // Outside the radius touchesMouthRim keeps its value, which is false after Clear.
    if (!(D3DXVec3Length(&out) < elements->GetRadius("mouth"))) {
        return;
    }
    // Subtracting out's component along up (taking up as unit length) flattens it onto the
    // player's ground plane. For example, out (2,3,0) with up (0,1,0) gives (2,0,0) and normal
    // (1,0,0). A player straight above the centre leaves a zero vector and no rim contact.
    out -= player->up * D3DXVec3Dot(&out, &player->up);
    touchesMouthRim = Direction(D3DXVECTOR3(0, 0, 0), out, mouthRimNormal);
}

void IuranusCollisionManager::DetectPlayerContacts() {
    Player* player = Player::Existing();
    PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing();
    if (!player || !partitioner || !player->collisionObject) {
        return;
    }
    candidates.clear();
    partitioner->QueryDynamicCellAndNeighbours(player->cell, candidates);
    for (Object* candidate : candidates) {
        DT_ObjectHandle solid = SolidOf(candidate);
        DT_Vector3 onPlayer, onCandidate;
        // Candidates without a collision object are skipped, and contacts pile up until Clear.
        if (solid && DT_GetPenDepth(player->collisionObject, solid, onPlayer, onCandidate)) {
            playerContacts.push_back({candidate, Vector(onPlayer), Vector(onCandidate)});
        }
    }
}

void IuranusCollisionManager::DetectObjectPairs() {
    Player* player = Player::Existing();
    PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing();
    if (!player || !partitioner) {
        return;
    }
    wideCells.clear();
    partitioner->GetWideNeighbours(player->cell, wideCells);
    for (const std::vector<int>& cell : wideCells) {
        candidates.clear();
        partitioner->QueryDynamicCell(cell, candidates);
        // Pairs are formed only within one cell, so two enemies in neighbouring cells are never
        // tested against each other.
        if (candidates.size() < 2) {
            continue;
        }
        for (auto a = candidates.begin(); a != candidates.end(); ++a) {
            DT_ObjectHandle solidA = SolidOf(*a);
            if (!solidA || Emerging(*a)) {
                continue;
            }
            // Starting b after a tests each unordered pair once and never an object against
            // itself.
            for (auto b = std::next(a); b != candidates.end(); ++b) {
                DT_ObjectHandle solidB = SolidOf(*b);
                DT_Vector3 onA, onB;
                if (solidB && !Emerging(*b) && DT_GetPenDepth(solidA, solidB, onA, onB)) {
                    pairContacts.push_back({*a, *b, Vector(onA), Vector(onB)});
                }
            }
        }
    }
}

void IuranusCollisionManager::Respond() {
    for (const PairContact& pair : pairContacts) {
        D3DXVECTOR3 n;
        if (!Direction(pair.pointOnFirst, pair.pointOnSecond, n)) {
            continue;
        }
        D3DXVECTOR3 pushFirst(0, 0, 0);
        // Each side gets its own zeroed push.
        Slide(pair.first, n, pushFirst);
        D3DXVECTOR3 pushSecond(0, 0, 0);
        Slide(pair.second, -n, pushSecond);
    }
    Player* player = Player::Existing();
    for (const PlayerContact& contact : playerContacts) {
        D3DXVECTOR3 n;
        if (!player || !Direction(contact.pointOnPlayer, contact.pointOnObject, n)) {
            continue;
        }
        D3DXVECTOR3 push(0, 0, 0);
        // The same push vector goes into the object's Slide after the player's Slide has used it.
        Slide(player, n, push);
        Slide(contact.object, -n, push);
        auto* intelligent = dynamic_cast<IntelligentObject*>(contact.object);
        if (intelligent && intelligent->aiController) {
            intelligent->aiController->OnPlayerContact(intelligent);
        }
    }
    if (player && touchesMouthRim && player->animationController) {
        player->animationController->Bounce(player, &mouthRimNormal);
    }
    // Clear empties the lists, so the next Respond sees only contacts from the next Detect.
    Clear();
}

void IuranusCollisionManager::Clear() {
    playerContacts.clear();
    pairContacts.clear();
    touchesMouthRim = false;
}

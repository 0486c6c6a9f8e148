/*
 * Each frame Detect gathers what the player touches, and Respond turns that into calls on the
 * player's controller. hitByFireball and contacts are the state shared between the two, and Clear
 * empties them. Detect must run before Respond. Respond always ends in Clear, so nothing carries
 * over into the next frame. Obstacles rebuilds the obstacle list on every Detect from whichever
 * managers exist then.
 */
#include "planets/boiler/BoilerCollisionManager.h"

#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerStaticCollisionsManager.h"
#include "planets/boiler/LeversManager.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/StaticObjectManager.h"
#include "world/player/Player.h"

namespace {

// Copies SOLID's three-float vector into a D3DX vector, component by component.
D3DXVECTOR3 Vector(const DT_Vector3 v) { return D3DXVECTOR3(v[0], v[1], v[2]); }

}  // namespace

std::vector<const CollisionableObject*> BoilerCollisionManager::Obstacles() {
    std::vector<const CollisionableObject*> obstacles;
    // Each manager is optional: one that does not exist just adds no obstacles.
    if (LeversManager* levers = LeversManager::Existing()) {
        levers->ForEachObject([&](const LeverObject& lever) { obstacles.push_back(&lever); });
    }
    if (BoilerStaticCollisionsManager* volumes = BoilerStaticCollisionsManager::Existing()) {
        volumes->ForEachObject([&](const CollisionableObject& volume) { obstacles.push_back(&volume); });
    }
    if (BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Existing()) {
        if (const AnimatedObject* door = objects->Find("door")) {
            obstacles.push_back(door);
        }
    }
    if (StaticObjectManager* statics = StaticObjectManager::Existing()) {
        if (statics->planetBody) {
            obstacles.push_back(statics->planetBody);
        }
    }
    return obstacles;
}

void BoilerCollisionManager::Detect() {
    if (const Player* player = Player::Existing()) {
        Detect(*player);
    }
}

void BoilerCollisionManager::Respond() {
    if (Player* player = Player::Existing()) {
        Respond(*player);
    } else {
        // Without a player, Clear still runs, so state from an earlier frame cannot reach a later
        // player.
        Clear();
    }
}

void BoilerCollisionManager::Detect(const CollisionableObject& player) {
    // A player with no collision object records nothing, so the following Respond has nothing to
    // act on.
    if (!player.collisionObject) {
        return;
    }
    if (BoilerFireballManager* balls = BoilerFireballManager::Existing()) {
        for (const IntelligentObject* ball : balls->collisionableFireballs) {
            DT_Vector3 point;
            if (ball->collisionObject && DT_GetCommonPoint(player.collisionObject, ball->collisionObject, point)) {
                hitByFireball = true;
                // Returning on the first burn skips the obstacle tests, so contacts stays empty
                // for this frame.
                return;
            }
        }
    }
    for (const CollisionableObject* obstacle : Obstacles()) {
        DT_Vector3 onPlayer, onObstacle;
        if (obstacle->collisionObject &&
            DT_GetPenDepth(player.collisionObject, obstacle->collisionObject, onPlayer, onObstacle)) {
            // Contacts are appended, so a second Detect before Respond would record each contact
            // twice.
            contacts.push_back({Vector(onPlayer), Vector(onObstacle)});
        }
    }
}

void BoilerCollisionManager::Respond(AnimatedObject& player) {
    IAnimationController* controller = player.animationController;
    // Without a controller there is neither a burn nor bounces, but the frame's state is still
    // cleared.
    if (controller && hitByFireball) {
        controller->OnFire(&player);
    } else if (controller) {
        for (const BoilerContact& contact : contacts) {
            // Example: a player point (0,0,0) and an obstacle point (0,0,2) give n = (0,0,2),
            // which normalises to (0,0,1).
            D3DXVECTOR3 n = contact.pointOnObstacle - contact.pointOnPlayer;
            // Coincident points give no way out: that contact is skipped.
            if (D3DXVec3LengthSq(&n) == 0) {
                continue;
            }
            D3DXVec3Normalize(&n, &n);
            controller->Bounce(&player, &n);
        }
    }
    Clear();
}

void BoilerCollisionManager::Clear() {
    hitByFireball = false;
    contacts.clear();
}

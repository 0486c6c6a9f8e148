#include "planets/boiler/KickedPartsManager.h"

#include "engine/render/MeshCache.h"
#include "world/animation/RigidControllers.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/UserEvents.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <cstdio>

bool PlayerKickLands() {
    const Player* player = Player::Existing();
    const auto* kick = player ? dynamic_cast<const PlayerAnimation*>(player->animationController) : nullptr;
    return kick && kick->InKickWindow();
}

IAnimationController* MotionFromPose(const RigidAnimation& animation, const AnimatedObject& object) {
    D3DXQUATERNION orientation;
    D3DXQuaternionRotationMatrix(&orientation, &object.world);
    const D3DXVECTOR3 position = object.position;
    return new KeyFramedROA(&animation, &orientation, &position);
}

void RestartAtPose(AnimatedObject& object) {
    if (!object.animationController) {
        return;
    }
    D3DXQUATERNION orientation;
    D3DXQuaternionRotationMatrix(&orientation, &object.world);
    const D3DXVECTOR3 position = object.position;
    object.animationController->SetStart(&position, &orientation);
}

IMesh* LoadPartMesh(const std::string& fileName) {
    return fileName.empty() ? nullptr : MeshCache::Instance()->Load(fileName);
}

void RaiseNumberedEvent(const char* format, int id) {
    char name[256];
    std::snprintf(name, sizeof name, format, id);
    RaiseUserEvent(name);
}

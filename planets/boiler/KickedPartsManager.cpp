/*
 * Helpers for kicked parts: whether the player's kick is in its landing window, a mesh loaded by
 * file name (null for an empty name), and a user event named from a printf format and an id.
 */
#include "planets/boiler/KickedPartsManager.h"

#include "engine/render/MeshCache.h"
#include "world/objects/UserEvents.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <cstdio>

bool PlayerKickLands() {
    const Player* player = Player::Existing();
    const auto* kick = player ? dynamic_cast<const PlayerAnimation*>(player->animationController) : nullptr;
    return kick && kick->InKickWindow();
}

IMesh* LoadPartMesh(const std::string& fileName) {
    return fileName.empty() ? nullptr : MeshCache::Instance()->Load(fileName);
}

void RaiseNumberedEvent(const char* format, int id) {
    char name[256];
    std::snprintf(name, sizeof name, format, id);
    RaiseUserEvent(name);
}

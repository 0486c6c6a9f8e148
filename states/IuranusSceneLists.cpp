/*
 * Static helpers with no state of their own. Each looks up its managers through Existing() and
 * skips any that is absent. The partition timer belongs to the caller and is passed by reference,
 * so each state keeps its own timing. Both render functions bracket their managers with the shared
 * begin and end pass calls.
 */
#include "states/IuranusSceneLists.h"

#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "states/AtmospheresAndEmitters.h"
#include "states/MenuFlight.h"
#include "states/ScenePasses.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/particles/ParticlesManager.h"
#include "world/shadows/BlobShadowRenderer.h"

void IuranusSceneLists::UpdateAtmospheresAndParticles(float dt, bool withEmitters) {
    UpdateAtmospheresAndEmitters(dt, withEmitters);
    if (IuranusFixedParticlesManager* fixed = IuranusFixedParticlesManager::Existing()) fixed->Update(dt);
}

void IuranusSceneLists::UpdateAnimations(float dt, bool withEnemies) {
    if (withEnemies) {
        if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->UpdateAnimations(dt);
    }
    if (IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing()) {
        elements->UpdateAnimations(dt);
    }
    if (IuranusAnimatedObjectManager* objects = IuranusAnimatedObjectManager::Existing()) {
        objects->UpdateAnimations(dt);
    }
}

void IuranusSceneLists::UpdatePartitionAndContacts(float dt, float period, float& timer, bool force) {
    // With a period of 0.1 and a dt of 0.03, the timer reads 0.03, 0.06, 0.09 and then 0.12. On
    // that fourth call it repartitions and resets to 0, dropping the 0.02 over.
    timer += dt;
    if (timer >= period || force) {
        timer = 0;
        if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) partitioner->UpdateAll();
    }
    // Contacts are detected and answered on every call, independent of the partition timer. They
    // run only while collisionsEnabled is set, and detection comes before response.
    if (collisionsEnabled) {
        if (IuranusCollisionManager* collisions = IuranusCollisionManager::Existing()) {
            collisions->Detect();
            collisions->Respond();
        }
    }
}

void IuranusSceneLists::RenderOpaque(const OpaqueParts& parts) {
    BeginOpaquePass();
    if (parts.menuObjects) RenderMenuObjectsInView();
    if (parts.player) {
        if (Player* player = Player::Existing()) player->Render();
    }
    // Planets are drawn whatever the parts say.
    RenderExisting<PlanetManager>();
    if (parts.enemies) {
        RenderExisting<IuranusEnemyManager>();
        // Kinds not spawned yet are drawn in the unshown frame too.
        if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing(); enemies && DrawingUnshownFrame()) {
            enemies->RenderPrototypes();
        }
    }
    RenderExisting<IuranusPlanetElementsManager>();
    EndOpaquePassWithScenery();
}

void IuranusSceneLists::RenderTransparent(const TransparentParts& parts) {
    BeginTransparentPass();
    // Alpha testing covers only the animated objects and the blob shadows. Particles are drawn
    // after it is turned off.
    AlphaTestOn();
    RenderExisting<IuranusAnimatedObjectManager>();
    if (parts.shadows) RenderExisting<BlobShadowRenderer>();
    AlphaTestOff();
    if (parts.emitters) RenderExisting<ParticlesManager>();
    RenderExisting<IuranusFixedParticlesManager>();
    // Additive blending stays in force from here until EndTransparentPass, for the 2D objects and
    // the atmospheres.
    BlendAddedOn();
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    EndTransparentPass();
}

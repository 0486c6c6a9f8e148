/*
 * Reads the boiler bosses and their flame zones from XML and then drives the bosses at run time.
 * Each flame_zone element builds currentZone, which is filed into pendingZones by id when the
 * element closes. The end of an ai_controller hands the whole map to a new BoilerBehaviour and
 * empties it. The run-time commands look up a boss by name, take its BoilerBehaviour through a
 * dynamic_cast, and forward the call.
 */
#include "planets/boiler/BoilerEnemyManager.h"

#include "planets/boiler/BoilerReading.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/animation/BoilerAnimation.h"
#include "world/animation/CalMeshReading.h"
#include "world/planet/Placement.h"

namespace {

// Deletes each zone and then empties the map, so no stale pointers are left behind.
void DeleteZones(std::map<int, FlameZone*>& zones) {
    for (auto& entry : zones) {
        delete entry.second;
    }
    zones.clear();
}

}  // namespace

BoilerEnemyManager::BoilerEnemyManager() : ObjectManager("boiler_enemy", "name") {
    ReadFile("/boiler/boiler_enemies.xml");
}

BoilerEnemyManager::~BoilerEnemyManager() {
    // Deletes a zone that was still open when reading stopped; it was never filed.
    delete currentZone;
    currentZone = nullptr;
    DeleteZones(pendingZones);
}

bool BoilerEnemyManager::ReadAtAnyLevel(const std::string& name, XMLAttributes& attributes) {
    if (name == "flame_zone") {
        // A zone opened inside another: the outer one is never filed.
        delete currentZone;
        currentZone = new FlameZone;
        // A missing id reads as 0, so zones without ids share key 0 and the later one replaces the
        // earlier.
        currentZone->id = GetIntAttribute(attributes, "id", 0);
        currentZone->mainPlatformId = GetIntAttribute(attributes, "boiler_fire_plat_id", 0);
        currentZone->numPlatforms = GetIntAttribute(attributes, "num_flame_platforms", 0);
        currentZone->flamesInterval = GetFloatAttribute(attributes, "flames_interval", 0);
        pendingZoneId = currentZone->id;
        return true;
    }
    if (name == "flame_platform") {
        if (currentZone) {
            currentZone->platformIds.push_back(GetIntAttribute(attributes, "id", 0));
        }
        // Returns true even with no open zone, so a stray platform is consumed and dropped.
        return true;
    }
    return false;
}

void BoilerEnemyManager::OnEndElement(const std::string& name) {
    if (name != "flame_zone") {
        ObjectManager::OnEndElement(name);
        return;
    }
    if (!currentZone) {
        return;
    }
    // operator[] inserts a null entry for a new id, and deleting that null does nothing.
    FlameZone*& filed = pendingZones[pendingZoneId];
    // The comparison guards against deleting the zone that is about to be filed.
    if (filed != currentZone) {
        delete filed;  // a later zone with the same id wins
    }
    filed = currentZone;
    pendingZoneId = 0;
    currentZone = nullptr;
}

void BoilerEnemyManager::ReadChild(IntelligentObject& boss, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        PlaceOffset(boss, BoilerPlanet(), ReadTransform(attributes));
    } else if (name == "mesh") {
        ReadMesh(boss, attributes);
    } else if (name == "material") {
        ReadMaterial(boss, attributes);
    } else if (name == "ai_controller") {
        if (GetStringAttribute(attributes, "type", "") == "boiler_behaviour") {
            nextFlameStartTime = GetFloatAttribute(attributes, "next_flame_start_time", 0);
            zoneCount = GetIntAttribute(attributes, "num_flame_zones", 0);
        }
    } else if (name == "animation_controller") {
        if (GetStringAttribute(attributes, "type", "") == "boiler_animation") {
            boss.SetAnimationController(new BoilerAnimation);
        }
    }
}

void BoilerEnemyManager::ReadMesh(IntelligentObject& boss, XMLAttributes& attributes) {
    if (GetStringAttribute(attributes, "type", "") == "cal3d") {
        ReadCalMesh(boss, attributes);
    }
}

void BoilerEnemyManager::ReadChildEnd(IntelligentObject& boss, const std::string& name) {
    if (name != "ai_controller") {
        return;
    }
    // The behaviour takes the zones; the map is emptied without deleting them.
    boss.SetAIController(new BoilerBehaviour(pendingZones, nextFlameStartTime, zoneCount));
    // The map is emptied without deleting its zones; the pointers now live in the behaviour, and
    // deleting them here would leave it with freed zones.
    pendingZones.clear();
    nextFlameStartTime = 0;
}

BoilerBehaviour* BoilerEnemyManager::FindBehaviour(const std::string& enemyName) const {
    const IntelligentObject* boss = Find(enemyName);
    // The dynamic_cast gives null when the boss's controller is some other type, so callers only
    // ever see a BoilerBehaviour.
    return boss ? dynamic_cast<BoilerBehaviour*>(boss->aiController) : nullptr;
}

void BoilerEnemyManager::StartBossFlameZone(const std::string& enemyName, int zone) {
    if (BoilerBehaviour* behaviour = FindBehaviour(enemyName)) {
        behaviour->StartZone(zone);
    }
}

void BoilerEnemyManager::StartBossSequence(const std::string& enemyName) {
    BoilerBehaviour* behaviour = FindBehaviour(enemyName);
    if (behaviour && behaviour->state == 0) {
        behaviour->state = 1;
    }
}

void BoilerEnemyManager::KillBossZone(const std::string& enemyName, int zone) {
    if (BoilerBehaviour* behaviour = FindBehaviour(enemyName)) {
        behaviour->HitZone(zone);
    }
}

void BoilerEnemyManager::ResetBosses() {
    ForEachObject([](IntelligentObject& boss) {
        // Bosses whose controller is not a BoilerBehaviour are skipped.
        if (auto* behaviour = dynamic_cast<BoilerBehaviour*>(boss.aiController)) {
            behaviour->Reset();
        }
    });
}

void BoilerEnemyManager::UpdateAI(float dt) {
    ForEachObject([dt](IntelligentObject& boss) {
        if (boss.aiController) {
            // Bosses without a controller are skipped.
            boss.aiController->Update(&boss, dt);
        }
    });
}

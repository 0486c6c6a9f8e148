// The boiler's boss enemies, read from "/boiler/boiler_enemies.xml": never
// drawn, each exists for its BoilerBehaviour, which lights and puts out its
// flame zones of fire platforms and counts the zones the scripts report
// destroyed. Steps the behaviours each frame and carries out the scripts'
// and the states' commands, each by boss name.
//
//   <flame_zone id="1..4" boiler_fire_plat_id="main platform"
//               num_flame_platforms="n" flames_interval="s">   read anywhere
//     <flame_platform id="platform"/>                          inside a zone
//   </flame_zone>
//   <boiler_enemy name="...">
//     <localization transform="12 numbers"/>   offset on "boiler"
//     <mesh type="cal3d" name="core model" graph="..." initial_cycle="..." initial_action="..."/>
//     <material name="..." shader="..." technique="..."/>
//     <ai_controller type="boiler_behaviour" next_flame_start_time="s" num_flame_zones="n">
//       ...zones...
//     </ai_controller>
//     <animation_controller type="boiler_animation"/>
//   </boiler_enemy>
//
// The end of an ai_controller gives the boss a behaviour with every zone
// closed since the previous one ended (whatever the controller's type);
// the start time then returns to 0, the zone count stays. Zones left over
// after the last ai_controller belong to no boss.
#pragma once

#include "world/ai/FlameZone.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>

class BoilerBehaviour;

class BoilerEnemyManager
    : public ObjectManager<BoilerEnemyManager, std::map<std::string, IntelligentObject*>> {
public:
    // Deletes the zones that reached no boss.
    ~BoilerEnemyManager() override;

    void OnEndElement(const std::string& name) override;

    // The named boss starts the zone (and itself, when off).
    void StartBossFlameZone(const std::string& enemyName, int zone);
    // The named boss, when off, starts running; any other state is kept.
    void StartBossSequence(const std::string& enemyName);
    // The named boss registers a hit on the zone.
    void KillBossZone(const std::string& enemyName, int zone);
    // Every boss back to its start, in name order.
    void ResetBosses();
    // Every boss's behaviour, in name order.
    void UpdateAI(float dt);
    // The boss's behaviour, or null for an unknown name or a boss without one.
    BoilerBehaviour* FindBehaviour(const std::string& enemyName) const;

    // The zones read and not yet handed to a behaviour, by id (owned).
    std::map<int, FlameZone*> pendingZones;

protected:
    void ReadChild(IntelligentObject& boss, const std::string& name, XMLAttributes& attributes) override;
    bool ReadAtAnyLevel(const std::string& name, XMLAttributes& attributes) override;
    void ReadChildEnd(IntelligentObject& boss, const std::string& name) override;

private:
    friend class Singleton<BoilerEnemyManager>;
    BoilerEnemyManager();
    void ReadMesh(IntelligentObject& boss, XMLAttributes& attributes);

    FlameZone* currentZone = nullptr;  // the zone being read (owned until filed)
    int pendingZoneId = 0;
    float nextFlameStartTime = 0;
    int zoneCount = 0;
};

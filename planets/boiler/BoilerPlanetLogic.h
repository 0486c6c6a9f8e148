// The rules of the boiler planet, tuned by
// "/boiler/boiler_logic_parameters.xml":
//
//   <logic fired_retries="3" num_zones="3" first_zone_id="1"/>
//   <zone_logic zone_id="1" platform_enter_zone="1" platform_enter_mid="2"
//               platform_exit_mid="3" platform_exit_zone="4" next_zone_id="2"/>
//
// Each zone is guarded by two entry and two exit fire platforms. On the
// scripts' calls the logic lights and puts out a zone's platforms, tells
// whether a given one burns the player, and counts the player's burns:
// back to the active checkpoint after each, death on the last. It has no
// per-frame update.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "planets/logic/IPlanetLogic.h"

#include <map>
#include <memory>
#include <string>

struct ZoneLogic {
    int zoneId = 0;
    int platformEnterZone = 0;
    int platformEnterMid = 0;
    int platformExitMid = 0;
    int platformExitZone = 0;
    int nextZoneId = 0;
};

class BoilerPlanetLogic : public IPlanetLogic, public CXMLParser, public Singleton<BoilerPlanetLogic> {
public:
    ~BoilerPlanetLogic() override;
    BoilerPlanetLogic(const BoilerPlanetLogic&) = delete;
    BoilerPlanetLogic& operator=(const BoilerPlanetLogic&) = delete;

    void LoadParameters() override;
    // Nothing: the scripts reset the boiler run through ResetLogic.
    void Reset() override {}
    void CheckVictory() override {}

    // Both exits lit; both entries too unless it is the first zone.
    void InitZone(int zone);
    // The entry platforms that are not burning are lit.
    void ZoneEntered(int zone);
    // Both exits put out.
    void MiniBoilerKilledAtZone(int zone);
    // The entries of the zone after this one put out, unless its id is
    // above the number of zones.
    void OpenNextZoneTo(int zone);
    // "on_player_fired" when the zone's platform `which` (1 enter zone,
    // 2 enter mid, 3 exit mid, 4 exit zone) burns; another `which` raises
    // nothing.
    void CheckZonePlatformFiring(int zone, int which);
    void CheckZonePlatform(const ZoneLogic& zone, int which);
    // Every burning platform of the zone put out.
    void StopZonePlatforms(const ZoneLogic& zone);
    // Every zone's platforms put out, in ascending zone id; the boss-zone
    // mark and the burn count cleared.
    void ResetLogic();
    // One more burn: on the last "boiler_player_death" and the count starts
    // again; otherwise "boiler_player_flicker", then the player goes back to
    // the active checkpoint.
    void UpdatePlayerFiredRetriesCount();
    void ClearZones();

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

    bool bossZoneShown = false;
    std::map<int, std::unique_ptr<ZoneLogic>> zones;
    int numZones = 0;
    int firstZoneId = 0;
    int firedRetries = 0;
    int firedCount = 0;

private:
    friend class Singleton<BoilerPlanetLogic>;
    BoilerPlanetLogic();

    int pendingZoneId = 0;
    std::unique_ptr<ZoneLogic> pendingZone;
};

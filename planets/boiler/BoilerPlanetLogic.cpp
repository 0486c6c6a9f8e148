/*
 * Keeps the boiler's zone table and turns the scripts' zone calls into fire-platform commands. The
 * constructor parses the parameters file through the CXMLParser callbacks. OnStartElement either
 * sets the three global counts or builds a pending ZoneLogic, and OnEndElement files that record
 * in `zones` under its id. Every zone command first looks its id up in `zones` and does nothing
 * for an unknown one; it then lights, puts out or tests platforms by id through the
 * FirePlatformsManager singleton. The burn counter is measured against fired_retries from the same
 * file, and its outcomes are raised through UserEventRunner.
 */
#include "planets/boiler/BoilerPlanetLogic.h"

#include "engine/data/DataLocatorManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/logic/UserEventRunner.h"

namespace {

// Fetched from the singleton on each use; no pointer to the manager is kept in this class.
FirePlatformsManager* Platforms() { return FirePlatformsManager::Instance(); }

void Raise(const char* event) { UserEventRunner::Instance()->Run(event); }

}  // namespace

// Parsing happens at construction, so the zones and counts are filled as soon as the singleton
// exists.
BoilerPlanetLogic::BoilerPlanetLogic() { LoadParameters(); }

// The records are owned by unique_ptr, so clearing the map frees them.
BoilerPlanetLogic::~BoilerPlanetLogic() { ClearZones(); }

void BoilerPlanetLogic::LoadParameters() {
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "/boiler/boiler_logic_parameters.xml");
    // A record left open by a missing end tag is never filed.
    pendingZone.reset();
}

void BoilerPlanetLogic::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "logic") {
        // Any attribute missing from the tag reads as 0, and a second <logic> tag overwrites all
        // three values.
        firedRetries = GetIntAttribute(attributes, "fired_retries", 0);
        numZones = GetIntAttribute(attributes, "num_zones", 0);
        firstZoneId = GetIntAttribute(attributes, "first_zone_id", 0);
    } else if (name == "zone_logic") {
        // A record still pending (its end tag missing) is dropped here.
        pendingZone = std::make_unique<ZoneLogic>();
        // Every field falls back to 0 when its attribute is absent, so a tag without zone_id is
        // filed under id 0.
        pendingZone->zoneId = GetIntAttribute(attributes, "zone_id", 0);
        pendingZone->platformEnterZone = GetIntAttribute(attributes, "platform_enter_zone", 0);
        pendingZone->platformEnterMid = GetIntAttribute(attributes, "platform_enter_mid", 0);
        pendingZone->platformExitMid = GetIntAttribute(attributes, "platform_exit_mid", 0);
        pendingZone->platformExitZone = GetIntAttribute(attributes, "platform_exit_zone", 0);
        pendingZone->nextZoneId = GetIntAttribute(attributes, "next_zone_id", 0);
        // Kept beside the record as the key that OnEndElement files it under.
        pendingZoneId = pendingZone->zoneId;
    }
}

void BoilerPlanetLogic::OnEndElement(const std::string& name) {
    // An unrelated end tag, or a second zone_logic end with nothing pending, changes nothing.
    // After a record is filed, pendingZone is null because it was moved from.
    if (name != "zone_logic" || !pendingZone) {
        return;
    }
    // A later zone with the same id takes the earlier one's place.
    zones[pendingZoneId] = std::move(pendingZone);
}

void BoilerPlanetLogic::ClearZones() { zones.clear(); }

void BoilerPlanetLogic::InitZone(int zone) {
    const auto found = zones.find(zone);
    if (found == zones.end()) {
        return;
    }
    // Example with first_zone_id 1 and the sample zone (platforms 1 to 4): InitZone(1) lights only
    // 3 and 4, while InitZone(2) also lights zone 2's two entry platforms.
    const ZoneLogic& logic = *found->second;
    FirePlatformsManager* platforms = Platforms();
    platforms->StartFiring(logic.platformExitMid);
    platforms->StartFiring(logic.platformExitZone);
    if (zone != firstZoneId) {
        platforms->StartFiring(logic.platformEnterZone);
        platforms->StartFiring(logic.platformEnterMid);
    }
}

void BoilerPlanetLogic::ZoneEntered(int zone) {
    const auto found = zones.find(zone);
    if (found == zones.end()) {
        return;
    }
    FirePlatformsManager* platforms = Platforms();
    // Each entry platform is tested first, so Fire only goes to one that is not already burning.
    for (const int platform : {found->second->platformEnterZone, found->second->platformEnterMid}) {
        if (!platforms->IsFiring(platform)) {
            platforms->StartFiring(platform);
        }
    }
}

void BoilerPlanetLogic::MiniBoilerKilledAtZone(int zone) {
    const auto found = zones.find(zone);
    if (found == zones.end()) {
        return;
    }
    FirePlatformsManager* platforms = Platforms();
    platforms->StopFiring(found->second->platformExitMid);
    platforms->StopFiring(found->second->platformExitZone);
}

void BoilerPlanetLogic::OpenNextZoneTo(int zone) {
    const auto found = zones.find(zone);
    if (found == zones.end()) {
        return;
    }
    // Example with num_zones 3: zone 3 with next_zone_id 4 opens nothing. The next zone must also
    // be present in `zones`, or the call stops at the second lookup.
    const int next = found->second->nextZoneId;
    if (next > numZones) {
        return;
    }
    const auto nextZone = zones.find(next);
    if (nextZone == zones.end()) {
        return;
    }
    FirePlatformsManager* platforms = Platforms();
    platforms->StopFiring(nextZone->second->platformEnterZone);
    platforms->StopFiring(nextZone->second->platformEnterMid);
}

void BoilerPlanetLogic::CheckZonePlatformFiring(int zone, int which) {
    const auto found = zones.find(zone);
    if (found != zones.end()) {
        CheckZonePlatform(*found->second, which);
    }
}

void BoilerPlanetLogic::CheckZonePlatform(const ZoneLogic& zone, int which) {
    // Maps `which` onto one of the record's four platform ids; for instance, which 3 tests
    // platformExitMid.
    int platform = 0;
    switch (which) {
        case 1:
            platform = zone.platformEnterZone;
            break;
        case 2:
            platform = zone.platformEnterMid;
            break;
        case 3:
            platform = zone.platformExitMid;
            break;
        case 4:
            platform = zone.platformExitZone;
            break;
        default:
            // No platform: not even one whose id happens to be -1.
            return;
    }
    if (Platforms()->IsFiring(platform)) {
        Raise("on_player_fired");
    }
}

void BoilerPlanetLogic::StopZonePlatforms(const ZoneLogic& zone) {
    FirePlatformsManager* platforms = Platforms();
    for (const int platform :
         {zone.platformEnterZone, zone.platformEnterMid, zone.platformExitMid, zone.platformExitZone}) {
        // Only burning platforms get StopFiring; resting ones are left alone.
        if (platforms->IsFiring(platform)) {
            platforms->StopFiring(platform);
        }
    }
}

void BoilerPlanetLogic::ResetLogic() {
    for (const auto& entry : zones) {
        StopZonePlatforms(*entry.second);
    }
    // The boss-zone mark is only cleared here, never set.
    bossZoneShown = false;
    firedCount = 0;
}

// Example with fired_retries 3: the first and second burns flicker and respawn. The third raises
// death and puts the count back to 0, with no respawn.
void BoilerPlanetLogic::UpdatePlayerFiredRetriesCount() {
    ++firedCount;
    if (firedCount == firedRetries) {
        firedCount = 0;
        Raise("boiler_player_death");
        return;
    }
    Raise("boiler_player_flicker");
    // The result of RespawnPlayer is not checked, so with no active checkpoint entry the player
    // stays where it was after the flicker.
    CheckpointsManager::Instance()->RespawnPlayer();
}

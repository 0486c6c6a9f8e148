// The boiler's fire platforms, read from "/boiler/boiler_fire_platforms.xml":
// invisible anchors on the surface whose behaviours burn (state 0) and rest,
// either lit and put out from outside ("fixed") or on their own timer
// ("sequenced"). Anchors are never drawn and have no collision object.
//
//   <fire_platform platform_id="int">
//     <localization use_matrix="bool" transform="12 numbers"/>
//     <ai_controller platform_type="fixed|sequenced" particle_type="kind"
//                    seq_fire_time="s" seq_stop_time="s"/>
//   </fire_platform>
//
// The position is relative to the boiler's centre; unless use_matrix, the
// anchor is moved onto the planet's radius and stood upright there (only
// when its up axis is not already the surface normal).
#pragma once

#include "world/ai/IFirePlatforms.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/ObjectManager.h"

#include <map>

class FirePlatformsManager : public ObjectManager<FirePlatformsManager, std::map<int, IntelligentObject*>>,
                             public IFirePlatforms {
public:
    // Uninstalls itself as the boss's fire platforms.
    ~FirePlatformsManager() override;

    // Every behaviour's update, in id order (the sequenced timers).
    void Update(float dt);
    // Fire on the platform's behaviour: a fixed platform not burning lights.
    void StartFiring(int platformId) override;
    // Puts the platform out (state 1).
    void StopFiring(int platformId) override;
    // The platform's behaviour is burning (state 0).
    bool IsFiring(int platformId) const;

protected:
    void ReadChild(IntelligentObject& anchor, const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<FirePlatformsManager>;
    FirePlatformsManager();
};

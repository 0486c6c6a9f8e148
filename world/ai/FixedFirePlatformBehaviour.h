// A platform lit and put out from outside (the zone logic, the boss).
#pragma once

#include "world/ai/FirePlatformBehaviour.h"

extern const std::string fixedFirePlatformBehaviourTypeName;  // "fixed_fire_platform_behaviour"

class FixedFirePlatformBehaviour : public FirePlatformBehaviour {
public:
    FixedFirePlatformBehaviour() = default;
    // Only while not burning: starts the flames on the anchor and burns
    // (state 0); a platform already burning starts nothing.
    void Fire(Object* anchor) override;
    const std::string& TypeName() const override { return fixedFirePlatformBehaviourTypeName; }
};

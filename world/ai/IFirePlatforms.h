// What the boiler boss's mind asks of the planet's fire platforms: to light
// one and to put one out, by platform id. The fire platforms' manager
// installs itself; with none installed the boss's zones light nothing.
#pragma once

#include "world/ai/Installable.h"

class IFirePlatforms : public Installable<IFirePlatforms> {
public:
    virtual ~IFirePlatforms() = default;
    // Lights the platform (a fixed one that is not burning starts its flames).
    virtual void StartFiring(int platformId) = 0;
    // Puts the platform out.
    virtual void StopFiring(int platformId) = 0;
};

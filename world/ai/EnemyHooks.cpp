// The installed flock, planet elements and fire platforms.
#include "world/ai/IEnemyFlock.h"
#include "world/ai/IFirePlatforms.h"
#include "world/ai/IPlanetElements.h"

namespace {
// Each pointer starts null, so Installed returns null until a manager calls Install.
IEnemyFlock* installedFlock = nullptr;
IPlanetElements* installedElements = nullptr;
IFirePlatforms* installedFirePlatforms = nullptr;
}  // namespace

// Install stores the pointer as given, replacing any earlier one; installing null leaves the
// service uninstalled.
IEnemyFlock* IEnemyFlock::Installed() { return installedFlock; }
void IEnemyFlock::Install(IEnemyFlock* flock) { installedFlock = flock; }
IPlanetElements* IPlanetElements::Installed() { return installedElements; }
void IPlanetElements::Install(IPlanetElements* elements) { installedElements = elements; }
IFirePlatforms* IFirePlatforms::Installed() { return installedFirePlatforms; }
void IFirePlatforms::Install(IFirePlatforms* platforms) { installedFirePlatforms = platforms; }

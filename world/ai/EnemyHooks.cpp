// The installed flock and planet elements.
#include "world/ai/IEnemyFlock.h"
#include "world/ai/IPlanetElements.h"

namespace {
IEnemyFlock* installedFlock = nullptr;
IPlanetElements* installedElements = nullptr;
}  // namespace

IEnemyFlock* IEnemyFlock::Installed() { return installedFlock; }
void IEnemyFlock::Install(IEnemyFlock* flock) { installedFlock = flock; }
IPlanetElements* IPlanetElements::Installed() { return installedElements; }
void IPlanetElements::Install(IPlanetElements* elements) { installedElements = elements; }

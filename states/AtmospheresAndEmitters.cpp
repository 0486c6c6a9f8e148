/*
 * Updates the atmosphere manager and, when asked, the particle emitters, each only where it
 * exists; only the particles receive dt.
 */
#include "states/AtmospheresAndEmitters.h"

#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"

void UpdateAtmospheresAndEmitters(float dt, bool withEmitters) {
    if (PlanetAtmosphereManager* atmospheres = PlanetAtmosphereManager::Existing()) atmospheres->Update();
    if (withEmitters) {
        if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Update(dt);
    }
}

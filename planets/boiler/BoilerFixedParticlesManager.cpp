/*
 * Reads the boiler's fixed particle emitters from XML. MakeKind turns each type name into an
 * emitter object, and Place anchors each emitter on the boiler planet.
 */
#include "planets/boiler/BoilerFixedParticlesManager.h"

#include "world/particles/BirthPointsParticles.h"
#include "world/particles/LavaBubblesParticles.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"

BoilerFixedParticlesManager::BoilerFixedParticlesManager() { ReadFile("boiler/boiler_fixed_particles.xml"); }

ParticleEmitter* BoilerFixedParticlesManager::MakeKind(const std::string& type) {
    if (type == BirthPointsParticles::kind) return new BirthPointsParticles;
    if (type == LavaBubblesParticles::kind) return new LavaBubblesParticles;
    // An unknown type gives null.
    return nullptr;
}

void BoilerFixedParticlesManager::Place(AnimatedObject& anchor, const D3DXMATRIX& m) {
    PlanetManager* planets = PlanetManager::Existing();
    const Planet* planet = planets ? planets->FindPlanet("boiler") : nullptr;
    // Without a planet manager or a "boiler" planet, the anchor is left where it was.
    if (!planet) {
        return;
    }
    PlaceOffset(anchor, planet, m);
    const D3DXVECTOR3 q = PointAtRadius(*planet, anchor.position);
    const D3DXVECTOR3 n = OutwardNormal(*planet, q);
    // The anchor is set 4 units back from q along the outward normal, then stood on the surface
    // from that point.
    const D3DXVECTOR3 p = q - 4.0f * n;
    anchor.SetPosition(p);
    StandOnSurface(anchor, *planet, p);
}

#include "planets/iuranus/IuranusFixedParticlesManager.h"

#include "world/particles/AssParticles.h"
#include "world/particles/BirthPointsParticles.h"
#include "world/particles/MouthParticles.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"
#include "world/player/PlayerMotion.h"

namespace {
// How near the inward normal the file's up axis must be to be kept.
constexpr float kUpsideDown = 0.00001f;
}  // namespace

IuranusFixedParticlesManager::IuranusFixedParticlesManager() { ReadFile("iuranus/iuranus_fixed_particles.xml"); }

ParticleEmitter* IuranusFixedParticlesManager::MakeKind(const std::string& type) {
    if (type == BirthPointsParticles::kind) return new BirthPointsParticles;
    if (type == MouthParticles::kind) return new MouthParticles;
    if (type == AssParticles::kind) return new AssParticles;
    return nullptr;
}

void IuranusFixedParticlesManager::Place(AnimatedObject& anchor, const D3DXMATRIX& m) {
    const Planet* planet = CurrentPlanet();
    if (!planet) {
        return;
    }
    anchor.SetTransform(m);
    const D3DXVECTOR3 centre = planet->position;
    const D3DXVECTOR3 q = PointAtRadius(*planet, anchor.position);
    const D3DXVECTOR3 n = OutwardNormal(*planet, q);
    float longitude = 0;
    float latitude = 0;
    planet->GetPolarAngles(q, longitude, latitude);
    const float newHeight = GroundHeight(*planet, longitude, latitude);
    const float oldHeight = GroundHeight(*planet, anchor.longitude, anchor.latitude);
    anchor.longitude = longitude;
    anchor.latitude = latitude;
    const D3DXVECTOR3 p = centre + n * (0.8f * oldHeight + 0.2f * newHeight);
    anchor.SetPosition(p);
    // The file's axes upside down on the surface are kept: what forms
    // under such an anchor (the mouth's cloud) hangs over the ground.
    const D3DXVECTOR3 headDown = anchor.up + n;
    if (D3DXVec3Length(&headDown) < kUpsideDown) {
        return;
    }
    StandOnSurface(anchor, *planet, p);
}

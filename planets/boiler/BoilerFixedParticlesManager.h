// The permanent effects of boiler, from "boiler/boiler_fixed_particles.xml":
// "birthPoint" and "lava_bubbles" on anchors four units below the radius of
// the planet "boiler".
#pragma once

#include "world/particles/FixedParticlesManager.h"

class BoilerFixedParticlesManager : public FixedParticlesManager<BoilerFixedParticlesManager> {
protected:
    ParticleEmitter* MakeKind(const std::string& type) override;
    // The position is relative to the planet's centre; it goes to the
    // radius, then four units down the normal, and stands on the surface.
    void Place(AnimatedObject& anchor, const D3DXMATRIX& m) override;

private:
    friend class Singleton<BoilerFixedParticlesManager>;
    BoilerFixedParticlesManager();
};

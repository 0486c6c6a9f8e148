// The permanent effects of iuranus, from "iuranus/iuranus_fixed_particles.xml":
// "birthPoint", "mouth" and "ass" on anchors stood on the planet that is
// current when the file is read.
#pragma once

#include "world/particles/FixedParticlesManager.h"

class IuranusFixedParticlesManager : public FixedParticlesManager<IuranusFixedParticlesManager> {
protected:
    ParticleEmitter* MakeKind(const std::string& type) override;
    // The position is taken as a world position, brought to the planet's
    // radius and lifted to 0.8 of the ground under the anchor's previous
    // polar angles plus 0.2 of the ground under the new ones (a ground of 0,
    // no height grid, counts as the radius); then stood on the surface,
    // unless the file's up axis is the inward normal there: such an anchor
    // keeps its axes, upside down.
    void Place(AnimatedObject& anchor, const D3DXMATRIX& m) override;

private:
    friend class Singleton<IuranusFixedParticlesManager>;
    IuranusFixedParticlesManager();
};

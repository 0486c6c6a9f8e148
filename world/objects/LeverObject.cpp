#include "world/objects/LeverObject.h"

#include "engine/render/Mesh.h"

namespace {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

void RenderBase(Object& object, IMesh* baseMesh, const D3DXMATRIX& baseWorld) {
    if (!baseMesh) {
        return;
    }
    for (size_t i = 0; i < object.materials.size(); ++i) {
        DrawThroughMaterial(*object.materials[i], *baseMesh, static_cast<unsigned>(i), baseWorld);
    }
}

LeverObject::LeverObject() : baseWorld(Identity()), initialWorld(Identity()) {}

void LeverObject::Render() {
    AnimatedObject::Render();
    RenderBase(*this, baseMesh, baseWorld);
}

CanonObject::CanonObject() : baseWorld(Identity()), initialWorld(Identity()) {}

void CanonObject::Render() {
    AnimatedObject::Render();
    RenderBase(*this, baseMesh, baseWorld);
}

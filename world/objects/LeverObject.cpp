/*
 * Draws levers and canons in two passes: the animated moving part through AnimatedObject::Render
 * at its own world matrix, then the fixed base mesh at baseWorld with the object's own material
 * list.
 */
#include "world/objects/LeverObject.h"

#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"

void RenderBase(Object& object, IMesh* baseMesh, const D3DXMATRIX& baseWorld) {
    if (!baseMesh) {
        return;
    }
    for (size_t i = 0; i < object.materials.size(); ++i) {
        DrawThroughMaterial(*object.materials[i], *baseMesh, static_cast<unsigned>(i), baseWorld);
    }
}

// Both matrices start as the identity, so a base drawn before baseWorld is set appears at the
// world origin.
LeverObject::LeverObject() : baseWorld(IdentityMatrix()), initialWorld(IdentityMatrix()) {}

void LeverObject::Render() {
    AnimatedObject::Render();
    RenderBase(*this, baseMesh, baseWorld);
}

CanonObject::CanonObject() : baseWorld(IdentityMatrix()), initialWorld(IdentityMatrix()) {}

void CanonObject::Render() {
    AnimatedObject::Render();
    RenderBase(*this, baseMesh, baseWorld);
}

// Levers and canons: an animated moving part over a fixed base mesh that
// stays at the pose the object had when it was loaded, plus the state flags
// their managers keep.
#pragma once

#include "world/objects/AnimatedObject.h"

class LeverObject : public AnimatedObject {
public:
    LeverObject();
    // The moving part as an animated object at world, then the base (when
    // there is one) at baseWorld with the same materials, subset i with
    // material i.
    void Render() override;

    bool activated = false;
    bool doorPartNotified = false;
    IMesh* baseMesh = nullptr;  // shared; null when the object has no base
    D3DXMATRIX baseWorld;
    D3DXMATRIX initialWorld;
};

class CanonObject : public AnimatedObject {
public:
    CanonObject();
    // As LeverObject::Render.
    void Render() override;

    bool activated = false;
    bool activationDone = false;
    bool shot = false;
    bool shotDone = false;
    IMesh* baseMesh = nullptr;
    D3DXMATRIX baseWorld;
    D3DXMATRIX initialWorld;
};

// The base part of both: each material's subset drawn from baseMesh at
// baseWorld (no bone palette); nothing without a base mesh.
void RenderBase(Object& object, IMesh* baseMesh, const D3DXMATRIX& baseWorld);

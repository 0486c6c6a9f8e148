// One particle of an emitter, kept by value in its emitter.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

struct Particle {
    float age = 0;       // seconds since creation
    float lifetime = 0;  // removed at the first update that finds lifetime < age
    D3DXVECTOR3 position{0, 0, 0};  // owner's frame when the emitter follows it, else world
    float size = 1;
    D3DXVECTOR3 base{0, 0, 0};  // per kind: a direction or an offset
    float param = 0;            // per kind: a phase, a base size, a drift
    D3DXVECTOR4 colour{1, 1, 1, 1};
};

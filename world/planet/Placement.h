// The three ways a reader puts an object on a planet, from the matrix of
// its `localization` element. Every transform goes through the object's
// virtual SetTransform/SetPosition, so a collisionable object takes its
// collision object along.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

class Object;
class Planet;

// parent := planet, localTransform := m; with a planet, the world becomes
// m x the planet's world. Without one the world stays as it was.
void PlaceParented(Object& object, Planet* planet, const D3DXMATRIX& m);

// SetTransform(m), then the position moved by the planet's centre: m's
// position row is relative to the centre and its axes are kept. Without a
// planet, SetTransform(m) alone.
void PlaceOffset(Object& object, const Planet* planet, const D3DXMATRIX& m);

// The point at the planet's radius in the direction of position from the
// centre; the position itself when it is at the centre.
D3DXVECTOR3 PointAtRadius(const Planet& planet, const D3DXVECTOR3& position);

// The unit direction of p from the centre; the planet's up axis when p is
// within 1e-6 of the centre (no direction of its own).
D3DXVECTOR3 OutwardNormal(const Planet& planet, const D3DXVECTOR3& p);

// Stands the object on the surface at p: when its up axis differs from the
// surface normal n = unit(p - centre) by 0.00001 or more, its axes become
// right r = unit(n x front), up n, front r x n, and its position p; else
// nothing changes. A front along the normal (no right axis from it) is
// replaced by the up axis, or failing that the right axis, projected onto
// the surface. Nothing happens for p at the centre.
void StandOnSurface(Object& object, const Planet& planet, const D3DXVECTOR3& p);

// How the player moves over the curved surface of a planet: the ground
// under a point, running along the front axis at a kept height, standing
// upright on the surface, and the sliding and bouncing collision responses.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

class AnimatedObject;
class Object;
class Planet;

// The planet's ground height at those angles, or its radius where the grid
// knows none (GetHeight answers 0: no grid, or a zero cell).
float GroundHeight(const Planet& planet, float longitude, float latitude);

// The world matrix with its axis rows replaced and its translation kept.
D3DXMATRIX WithAxes(const D3DXMATRIX& world, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                    const D3DXVECTOR3& front);

// One frame of running at speed s: the position moves along front, keeps its
// distance from the centre, the polar angles follow it and the height
// follows the ground with a lag (0.8 old + 0.2 new); the owner is turned to
// stand on the new surface normal when its up axis differs from it.
void MoveOnSurface(AnimatedObject& owner, const Planet& planet, float s, float dt);

// As MoveOnSurface along the direction at speed s, always turning the owner
// upright (the enemy hit push).
void PushOnSurface(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& direction, float s, float dt);

// Stands the owner upright at q: on the ground below q, or at q itself while
// jumping. The polar angles are left alone.
void PlaceOnSurface(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& q, bool jumping);

// Against a surface of normal n: this frame's motion into the surface loses
// half of that component; without such motion a non-zero push replaces the
// frame's motion. push is written back with the component removed.
void SlideAgainst(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& n, D3DXVECTOR3& push,
                  bool jumping);

// Against a surface of normal n: motion into the surface comes back
// reversed at 0.3 of its size; motion away from it is kept.
void BounceOff(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& n, bool jumping);

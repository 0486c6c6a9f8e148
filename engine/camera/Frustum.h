// The view-frustum planes that the render loops test bounding spheres
// against: the current camera's frustum, and a second one fitted behind the
// current planet, inside which the planet hides everything.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

// right, left, bottom, top, far, near; normalised, pointing inwards.
extern D3DXPLANE frustumPlanes[6];
extern D3DXPLANE planetFrustumPlanes[6];

// The planet the planet frustum is fitted to: false when there is none.
// Installed by the planet code; without it there is never a planet.
using FrustumPlanetSource = bool (*)(D3DXVECTOR3& centre, float& radius);
void SetFrustumPlanet(FrustumPlanetSource source);

// The six planes of view x projection, in the order above.
void ExtractPlanes(const D3DXMATRIX& viewProjection, D3DXPLANE planes[6]);

// frustumPlanes from the current camera's view and projection.
void ExtractFrustumPlanes();

// The projection of the square frustum from the current camera's eye that
// touches the planet's outline at the distance of its centre, near plane
// through the centre. False (and the identity) when there is no camera, or
// the eye is not outside the planet.
bool BuildPlanetFrustumProjection(D3DXMATRIX* out, const D3DXVECTOR3& centre, float radius);
bool BuildPlanetFrustumProjection(D3DXMATRIX* out);

// planetFrustumPlanes for this planet, or for the installed one. When the
// frustum cannot be built the planet hides nothing until the next call.
void ExtractPlanetFrustumPlanes(const D3DXVECTOR3& centre, float radius);
void ExtractPlanetFrustumPlanes();

// Every sphere counts as in view and outside the planet's hidden region
// until RestoreFrustums gives the planes back.
void OpenFrustums();
void RestoreFrustums();

// False when the sphere lies wholly outside one of frustumPlanes (touching
// counts as outside).
bool IsSphereInFrustum(const D3DXVECTOR3& centre, float radius);

// False only when the sphere lies wholly inside the planet's hidden region.
bool IsSphereOutsidePlanetFrustum(const D3DXVECTOR3& centre, float radius);

// A mesh's bounding sphere carried into the world: the centre through the
// transform, the radius grown by the largest scale of its axes.
void TransformBoundingSphere(const D3DXVECTOR3& localCentre, float localRadius, const D3DXMATRIX& world,
                             D3DXVECTOR3& centre, float& radius);

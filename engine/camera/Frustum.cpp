/*
 * Keeps two sets of six culling planes in globals that the render loops read: one from the current
 * camera's view and projection, one from a frustum aimed from the eye at the planet's centre.
 * Callers extract the planes once the camera is placed for the frame, then test bounding spheres
 * against them; TransformBoundingSphere turns a mesh's local sphere into the world sphere those
 * tests take. OpenFrustums and RestoreFrustums bracket drawing that must not be culled. The first
 * saves both sets and the usable flag, the second puts them back, and a second call of either in a
 * row does nothing.
 */
#include "engine/camera/Frustum.h"

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

D3DXPLANE frustumPlanes[6];
D3DXPLANE planetFrustumPlanes[6];

namespace {

// Null until SetFrustumPlanet runs; until then the overloads without arguments report no planet.
FrustumPlanetSource planetSource = nullptr;
// The planet frustum was built: until it is, the planet hides nothing.
bool planetFrustumUsable = false;

// The planes OpenFrustums put aside.
bool frustumsOpen = false;
D3DXPLANE keptFrustumPlanes[6];
D3DXPLANE keptPlanetFrustumPlanes[6];
bool keptPlanetFrustumUsable = false;

float SignedDistance(const D3DXPLANE& p, const D3DXVECTOR3& v) { return D3DXPlaneDotCoord(&p, &v); }

}  // namespace

void SetFrustumPlanet(FrustumPlanetSource source) { planetSource = source; }

void ExtractPlanes(const D3DXMATRIX& m, D3DXPLANE planes[6]) {
    // Points are row vectors, so each side plane is column 4 plus or minus one of columns 1 to 3;
    // near is column 3 alone because the clip depth starts at 0.
    const D3DXPLANE raw[6] = {
        {m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41},
        {m._14 + m._11, m._24 + m._21, m._34 + m._31, m._44 + m._41},
        {m._14 + m._12, m._24 + m._22, m._34 + m._32, m._44 + m._42},
        {m._14 - m._12, m._24 - m._22, m._34 - m._32, m._44 - m._42},
        {m._14 - m._13, m._24 - m._23, m._34 - m._33, m._44 - m._43},
        {m._13, m._23, m._33, m._43},
    };
    for (int i = 0; i < 6; ++i) {
        // Normalising makes the plane's dot product a true signed distance, which the sphere tests
        // compare with the radius.
        D3DXPlaneNormalize(&planes[i], &raw[i]);
    }
}

void ExtractFrustumPlanes() {
    if (!currentCamera) {
        return;
    }
    // View comes first because row vectors are transformed from left to right.
    ExtractPlanes(currentCamera->view * currentCamera->projection, frustumPlanes);
}

bool BuildPlanetFrustumProjection(D3DXMATRIX* out, const D3DXVECTOR3& centre, float radius) {
    D3DXMatrixIdentity(out);
    if (!currentCamera || !(radius > 0)) {
        return false;
    }
    const D3DXVECTOR3 toCentre = centre - currentCamera->eye;
    const float d = D3DXVec3Length(&toCentre);
    // The eye must be strictly outside the planet; from on or inside the surface there is no
    // region behind it.
    if (!(d > radius)) {
        return false;
    }
    // Half the side of the square at distance d is radius/√2, which gives the half-angle; radius
    // 10 at d 20 gives 2·atan(0.354) ≈ 0.68 radians.
    const float fov = 2.0f * std::atan((radius / std::sqrt(2.0f)) / d);
    // Aspect 1 keeps the frustum square; the far plane lies farDistance beyond the planet's back.
    D3DXMatrixPerspectiveFovRH(out, fov, 1.0f, d, d + radius + currentCamera->farDistance);
    return true;
}

bool BuildPlanetFrustumProjection(D3DXMATRIX* out) {
    D3DXVECTOR3 centre;
    float radius = 0;
    if (!planetSource || !planetSource(centre, radius)) {
        D3DXMatrixIdentity(out);
        return false;
    }
    return BuildPlanetFrustumProjection(out, centre, radius);
}

void ExtractPlanetFrustumPlanes(const D3DXVECTOR3& centre, float radius) {
    // Cleared first, so every early return leaves the planet hiding nothing.
    planetFrustumUsable = false;
    D3DXMATRIX projection;
    if (!BuildPlanetFrustumProjection(&projection, centre, radius)) {
        return;
    }
    // A camera whose up axis points at the planet's centre gives no view.
    if (!CanLookAt(currentCamera->eye, centre, currentCamera->cameraUp)) {
        return;
    }
    D3DXMATRIX view;
    // Aimed at the centre rather than along the camera's view, so the planes enclose the line from
    // the eye through the planet.
    D3DXMatrixLookAtRH(&view, &currentCamera->eye, &centre, &currentCamera->cameraUp);
    ExtractPlanes(view * projection, planetFrustumPlanes);
    planetFrustumUsable = true;
}

void ExtractPlanetFrustumPlanes() {
    D3DXVECTOR3 centre;
    float radius = 0;
    if (!planetSource || !planetSource(centre, radius)) {
        planetFrustumUsable = false;
        return;
    }
    ExtractPlanetFrustumPlanes(centre, radius);
}

void OpenFrustums() {
    if (frustumsOpen) {
        return;
    }
    frustumsOpen = true;
    std::copy(std::begin(frustumPlanes), std::end(frustumPlanes), keptFrustumPlanes);
    std::copy(std::begin(planetFrustumPlanes), std::end(planetFrustumPlanes), keptPlanetFrustumPlanes);
    keptPlanetFrustumUsable = planetFrustumUsable;
    // Planes no point lies behind.
    std::fill(std::begin(frustumPlanes), std::end(frustumPlanes), D3DXPLANE(0, 0, 0, FLT_MAX));
    // The planet frustum is switched off by its flag alone; its planes stay as they were.
    planetFrustumUsable = false;
}

void RestoreFrustums() {
    if (!frustumsOpen) {
        return;
    }
    frustumsOpen = false;
    std::copy(std::begin(keptFrustumPlanes), std::end(keptFrustumPlanes), frustumPlanes);
    std::copy(std::begin(keptPlanetFrustumPlanes), std::end(keptPlanetFrustumPlanes), planetFrustumPlanes);
    planetFrustumUsable = keptPlanetFrustumUsable;
}

bool IsSphereInFrustum(const D3DXVECTOR3& centre, float radius) {
    for (const D3DXPLANE& plane : frustumPlanes) {
        // With inward normals, a distance of -radius or less puts the whole sphere behind the
        // plane; a centre 5 behind it with radius 5 is rejected.
        if (SignedDistance(plane, centre) <= -radius) {
            return false;
        }
    }
    return true;
}

bool IsSphereOutsidePlanetFrustum(const D3DXVECTOR3& centre, float radius) {
    if (!planetFrustumUsable) {
        return true;
    }
    for (const D3DXPLANE& plane : planetFrustumPlanes) {
        // To be hidden, a sphere must lie inside all six planes by more than its radius; reaching
        // or crossing any one plane leaves it visible.
        if (SignedDistance(plane, centre) <= radius) {
            return true;
        }
    }
    return false;
}

void TransformBoundingSphere(const D3DXVECTOR3& localCentre, float localRadius, const D3DXMATRIX& world,
                             D3DXVECTOR3& centre, float& radius) {
    D3DXVECTOR3 moved;
    D3DXVec3TransformCoord(&moved, &localCentre, &world);
    const D3DXVECTOR3 rows[3] = {{world._11, world._12, world._13},
                                 {world._21, world._22, world._23},
                                 {world._31, world._32, world._33}};
    float scale = 0;
    for (const D3DXVECTOR3& row : rows) {
        // The longest axis bounds the stretch in any direction, so the sphere still encloses the
        // mesh under uneven scale; scales 1, 2 and 3 give the radius times 3.
        scale = std::max(scale, D3DXVec3Length(&row));
    }
    centre = moved;
    radius = localRadius * scale;
}

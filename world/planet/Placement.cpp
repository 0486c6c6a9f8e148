/*
 * Places objects relative to a planet in four ways: by parenting to the planet's world matrix, by
 * offsetting a matrix by the planet's centre, by projecting a point onto the nominal radius, and
 * by rebuilding an object's axes so it stands upright on the surface. The functions share no state
 * and work only on the object and planet passed in.
 */
#include "world/planet/Placement.h"

#include "engine/math/MathUtil.h"
#include "world/planet/Planet.h"

#include <cmath>

namespace {

constexpr float kSameAxis = 0.00001f;
// Below this the cross product of two unit vectors gives no usable axis.
constexpr float kParallel = 1e-6f;

// v with its part along the unit normal n removed.
D3DXVECTOR3 OntoSurface(const D3DXVECTOR3& v, const D3DXVECTOR3& n) { return v - n * D3DXVec3Dot(&v, &n); }

}  // namespace

void PlaceParented(Object& object, Planet* planet, const D3DXMATRIX& m) {
    object.parent = planet;
    object.localTransform = m;
    if (planet) {
        // D3DX uses row vectors, so m comes first and the planet's world second, which reads m in
        // the planet's frame.
        object.SetTransform(m * planet->world);
    }
}

void PlaceOffset(Object& object, const Planet* planet, const D3DXMATRIX& m) {
    object.SetTransform(m);
    if (planet) {
        object.SetPosition(object.position + planet->position);
    }
}

D3DXVECTOR3 PointAtRadius(const Planet& planet, const D3DXVECTOR3& position) {
    const D3DXVECTOR3 d = position - planet.position;
    const float length = D3DXVec3Length(&d);
    if (length == 0) {
        return position;
    }
    // For example, with the centre at the origin and radius 10, position (0, 0, 20) has length 20
    // and scale 0.5, giving (0, 0, 10).
    return planet.position + d * (planet.radius / length);
}

D3DXVECTOR3 OutwardNormal(const Planet& planet, const D3DXVECTOR3& p) {
    D3DXVECTOR3 n = p - planet.position;
    if (D3DXVec3Length(&n) < 1e-6f) {
        n = planet.up;
    }
    D3DXVec3Normalize(&n, &n);
    return n;
}

void StandOnSurface(Object& object, const Planet& planet, const D3DXVECTOR3& p) {
    const D3DXVECTOR3 fromCentre = p - planet.position;
    if (D3DXVec3LengthSq(&fromCentre) == 0) {
        return;
    }
    const D3DXVECTOR3 n = Unit(fromCentre);
    const D3DXVECTOR3 upDifference = n - object.up;
    if (D3DXVec3Length(&upDifference) < kSameAxis) {
        return;
    }
    // The right axis comes from the normal and the current front, and it vanishes when the front
    // is parallel to n.
    D3DXVECTOR3 side = Cross(n, object.front);
    if (D3DXVec3Length(&side) < kParallel) {
        D3DXVECTOR3 f = OntoSurface(object.up, n);
        if (D3DXVec3Length(&f) < kParallel) {
            f = OntoSurface(object.right, n);
        }
        if (D3DXVec3Length(&f) < kParallel) {
            // No usable axis at all: any direction along the surface.
            const D3DXVECTOR3 other = std::fabs(n.x) < 0.5f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
            f = OntoSurface(other, n);
        }
        side = Cross(n, Unit(f));
    }
    const D3DXVECTOR3 r = Unit(side);
    // Starting from the current world keeps its fourth column, and the translation is then set by
    // SetPosition.
    D3DXMATRIX m = object.world;
    // Because r and n are unit and perpendicular, f is unit as well; the rows become right, up and
    // front.
    const D3DXVECTOR3 f = Cross(r, n);
    m._11 = r.x, m._12 = r.y, m._13 = r.z;
    m._21 = n.x, m._22 = n.y, m._23 = n.z;
    m._31 = f.x, m._32 = f.y, m._33 = f.z;
    object.SetTransform(m);
    object.SetPosition(p);
}

/*
 * Moves a character over a planet's curved surface and answers collisions with it. MoveOnSurface
 * and PushOnSurface each build a target point one frame ahead and hand it to RunTo. RunTo brings
 * that point back to the owner's distance from the centre, moves the owner's polar angles to it,
 * blends the ground height and stands the owner on the new normal. PlaceOnSurface stands the owner
 * upright at a given point. SlideAgainst and BounceOff compare the motion since previousWorld with
 * a surface normal and re-place the owner through PlaceOnSurface. All of them read and write the
 * owner's world matrix, position and polar angles.
 */
#include "world/player/PlayerMotion.h"

#include "engine/math/MathUtil.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/Planet.h"

#include <cmath>

namespace {

// Right and front for standing on the normal u with the front kept as
// near as possible.
void UprightAxes(const D3DXVECTOR3& u, const D3DXVECTOR3& front, D3DXVECTOR3& right, D3DXVECTOR3& newFront) {
    // The new front is perpendicular to both u and right, so front's component along u is dropped
    // and the rest is kept.
    right = Unit(Cross(u, front));
    newFront = Cross(right, u);
}

D3DXVECTOR3 Translation(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }

// The point t brought back to the distance of the owner's position from the
// centre, then the common end of MoveOnSurface and PushOnSurface.
void RunTo(AnimatedObject& owner, const Planet& planet, D3DXVECTOR3 t, bool alwaysTurn) {
    const D3DXVECTOR3 centre = planet.position;
    const D3DXVECTOR3 fromCentre = t - centre;
    const float lengthSq = D3DXVec3LengthSq(&fromCentre);
    if (lengthSq != 0) {
        const D3DXVECTOR3 own = owner.position - centre;
        // Scales t to the owner's own radius: an owner 10 from the centre and a target 10.2 away
        // give a target scaled by 10/10.2.
        t = centre + fromCentre * (D3DXVec3Length(&own) / std::sqrt(lengthSq));
    } else {
        t = centre;
    }
    const D3DXVECTOR3 toT = t - centre;
    if (D3DXVec3LengthSq(&toT) == 0) {
        return;  // no direction to stand on
    }
    const D3DXVECTOR3 u = Unit(toT);

    float longitude = 0;
    float latitude = 0;
    planet.GetPolarAngles(t, longitude, latitude);
    const float hNew = GroundHeight(planet, longitude, latitude);
    // hOld must be read from the owner's old angles before they are overwritten just below.
    const float hOld = GroundHeight(planet, owner.longitude, owner.latitude);
    owner.longitude = longitude;
    owner.latitude = latitude;

    // The height lags behind the ground: hOld 10 and hNew 11 give h = 0.8 x 10 + 0.2 x 11 = 10.2.
    const float h = 0.8f * hOld + 0.2f * hNew;
    const D3DXVECTOR3 n = centre + u * h;
    if (alwaysTurn) {
        D3DXVECTOR3 right;
        D3DXVECTOR3 front;
        UprightAxes(u, owner.front, right, front);
        D3DXMATRIX axes = WithAxes(owner.world, right, u, front);
        // The translation is cleared so that the position comes only from the SetPosition(n) that
        // follows.
        axes._41 = axes._42 = axes._43 = 0;
        owner.SetTransform(axes);
        owner.SetPosition(n);
        return;
    }
    if (n != owner.position) {
        owner.SetPosition(n);
    }
    const D3DXVECTOR3 tilt = u - owner.up;
    // The owner is re-oriented only when its up axis differs from the normal by at least 0.00001.
    if (D3DXVec3Length(&tilt) < 0.00001f) {
        return;
    }
    D3DXVECTOR3 right;
    D3DXVECTOR3 front;
    UprightAxes(u, owner.front, right, front);
    owner.SetTransform(WithAxes(owner.world, right, u, front));
    owner.SetPosition(n);
}

}  // namespace

float GroundHeight(const Planet& planet, float longitude, float latitude) {
    const float h = planet.GetHeight(longitude, latitude);
    // A height of 0 means the grid knows none, so the sphere's radius stands in.
    return h == 0 ? planet.radius : h;
}

D3DXMATRIX WithAxes(const D3DXMATRIX& world, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                    const D3DXVECTOR3& front) {
    D3DXMATRIX m = world;
    m._11 = right.x, m._12 = right.y, m._13 = right.z;
    m._21 = up.x, m._22 = up.y, m._23 = up.z;
    m._31 = front.x, m._32 = front.y, m._33 = front.z;
    return m;
}

void MoveOnSurface(AnimatedObject& owner, const Planet& planet, float s, float dt) {
    RunTo(owner, planet, owner.position + owner.front * (s * dt), false);
}

void PushOnSurface(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& direction, float s, float dt) {
    RunTo(owner, planet, owner.position + direction * (s * dt), true);
}

void PlaceOnSurface(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& q, bool jumping) {
    const D3DXVECTOR3 toQ = q - planet.position;
    if (D3DXVec3LengthSq(&toQ) == 0) {
        return;  // no surface direction at the centre
    }
    const D3DXVECTOR3 u = Unit(toQ);
    D3DXVECTOR3 right;
    D3DXVECTOR3 front;
    UprightAxes(u, owner.front, right, front);
    D3DXVECTOR3 n = q;
    if (!jumping) {
        float longitude = 0;
        float latitude = 0;
        planet.GetPolarAngles(q, longitude, latitude);
        n = planet.position + u * GroundHeight(planet, longitude, latitude);
    }
    owner.SetTransform(WithAxes(owner.world, right, u, front));
    owner.SetPosition(n);
}

void SlideAgainst(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& n, D3DXVECTOR3& push,
                  bool jumping) {
    // The previous position is the translation row of last frame's world matrix.
    const D3DXVECTOR3 previous = Translation(owner.previousWorld);
    const D3DXVECTOR3 moved = owner.position - previous;
    const float d = D3DXVec3Dot(&n, &moved);
    D3DXVECTOR3 removed(0, 0, 0);
    const D3DXVECTOR3 zero(0, 0, 0);
    if (moved != zero && d < 0) {
        // With n = (0,1,0) and moved = (1,-2,0), d = -2 and removed = (0,-1,0), so the owner lands
        // at previous + (1,-1,0) + push.
        removed = n * (0.5f * d);
        PlaceOnSurface(owner, planet, previous + moved - removed + push, jumping);
    } else if (push != zero) {
        PlaceOnSurface(owner, planet, previous + push, jumping);
    }
    // push stays zero unless motion went into the surface.
    push = removed;
}

void BounceOff(AnimatedObject& owner, const Planet& planet, const D3DXVECTOR3& n, bool jumping) {
    const D3DXVECTOR3 previous = Translation(owner.previousWorld);
    const D3DXVECTOR3 moved = owner.position - previous;
    const float d = D3DXVec3Dot(&n, &moved);
    if (moved != D3DXVECTOR3(0, 0, 0) && d < 0) {
        // Subtracting 1.3 x d along n turns an inward component of -1 into an outward one of +0.3.
        PlaceOnSurface(owner, planet, previous + moved - n * (1.3f * d), jumping);
    }
}

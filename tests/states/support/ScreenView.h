// What the perspective camera shows, for the tests that steer or judge the
// player from the picture: where a point of the world falls on the screen,
// which way a move there goes on the screen, and the eight directions the
// arrow keys name on the screen.
//
// Screen coordinates are the camera's normalised device coordinates with x
// stretched by the aspect ratio, so that angles on the screen are true: x to
// the right, y up, the screen's centre at (0, 0) and its top and bottom edges
// at y = 1 and -1.
#pragma once

#include "engine/camera/Camera.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"

#include <cmath>

namespace screenview {

constexpr float kPi = 3.1415927f;

struct ScreenPoint {
    float x = 0;
    float y = 0;
    bool inFront = false;  // before the camera, not behind it
};

// A camera's view as one frame drew it, kept to be looked at later.
struct ViewShot {
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXVECTOR3 eye{0, 0, 0};
    D3DXVECTOR3 forward{0, 0, -1};  // the line of sight
    D3DXVECTOR3 up{0, 1, 0};        // the screen's up in the world

    static ViewShot Of(const ICamera& camera) {
        return {camera.view, camera.projection, camera.eye, camera.forward, camera.cameraUp};
    }
};

// The functions below take a camera or a ViewShot (anything with its view
// and projection matrices).

// The aspect ratio of the camera's projection (x scale over y scale).
template <class View>
float Aspect(const View& camera) {
    return camera.projection._11 != 0 ? camera.projection._22 / camera.projection._11 : 1.0f;
}

template <class View>
ScreenPoint Project(const View& camera, const D3DXVECTOR3& world) {
    D3DXVECTOR4 viewPoint;
    D3DXVec3Transform(&viewPoint, &world, &camera.view);
    const D3DXVECTOR3 v(viewPoint.x, viewPoint.y, viewPoint.z);
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &v, &camera.projection);
    ScreenPoint out;
    out.inFront = clip.w > 1e-4f;
    if (!out.inFront) return out;
    out.x = clip.x / clip.w * Aspect(camera);
    out.y = clip.y / clip.w;
    return out;
}

// Whether a projected point lies within the picture.
template <class View>
bool OnScreen(const View& camera, const ScreenPoint& p) {
    return p.inFront && std::fabs(p.y) <= 1.0f && std::fabs(p.x) <= Aspect(camera);
}

// The screen move of a world move from `from` to `to`, both seen by the
// same view.
template <class View>
D3DXVECTOR2 ScreenMove(const View& camera, const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    const ScreenPoint a = Project(camera, from);
    const ScreenPoint b = Project(camera, to);
    if (!a.inFront || !b.inFront) return D3DXVECTOR2(0, 0);
    return D3DXVECTOR2(b.x - a.x, b.y - a.y);
}

// Whether a ball (a planet) stands between the eye and a point: the line of
// sight enters it before it reaches the point.
inline bool HiddenByBall(const D3DXVECTOR3& eye, const D3DXVECTOR3& point, const D3DXVECTOR3& centre, float radius) {
    const D3DXVECTOR3 sight = point - eye;
    const float length = D3DXVec3Length(&sight);
    if (length < 1e-6f) return false;
    const D3DXVECTOR3 along = sight / length;
    const D3DXVECTOR3 toCentre = centre - eye;
    const float nearest = D3DXVec3Dot(&toCentre, &along);
    const float missSquared = D3DXVec3LengthSq(&toCentre) - nearest * nearest;
    if (missSquared >= radius * radius) return false;
    const float entry = nearest - std::sqrt(radius * radius - missSquared);
    return entry > 0 && entry < length;
}

// An angle on the screen, counter-clockwise from the right, in (-pi, pi].
inline float AngleOf(const D3DXVECTOR2& v) { return std::atan2(v.y, v.x); }
inline float AngleBetween(float a, float b) { return std::fabs(std::remainder(a - b, 2 * kPi)); }
inline float Degrees(float radians) { return radians * 180.0f / kPi; }

// The arrow keys held for one of the eight screen directions: 0 is right,
// 2 up, 4 left, 6 down, odd ones the diagonals between.
struct Arrows {
    int first = 0;   // a virtual key, 0 for none
    int second = 0;  // the other key of a diagonal, else 0
};
inline Arrows ArrowsFor(int direction) {
    switch (direction & 7) {
        case 0: return {VK_RIGHT, 0};
        case 1: return {VK_UP, VK_RIGHT};
        case 2: return {VK_UP, 0};
        case 3: return {VK_UP, VK_LEFT};
        case 4: return {VK_LEFT, 0};
        case 5: return {VK_DOWN, VK_LEFT};
        case 6: return {VK_DOWN, 0};
        default: return {VK_DOWN, VK_RIGHT};
    }
}
inline float DirectionAngle(int direction) { return (direction & 7) * kPi / 4; }
inline const char* DirectionName(int direction) {
    static const char* const names[8] = {"right", "up-right", "up",   "up-left",
                                         "left",  "down-left", "down", "down-right"};
    return names[direction & 7];
}
// The screen direction nearest to an angle on the screen.
inline int NearestDirection(float angle) {
    const int d = static_cast<int>(std::lround(angle / (kPi / 4)));
    return ((d % 8) + 8) % 8;
}
// Holds the arrows of a direction (-1: none) and lets go of the others.
inline void HoldArrows(int direction) {
    const Arrows held = direction >= 0 ? ArrowsFor(direction) : Arrows{};
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        harness::SetKey(key, key == held.first || key == held.second);
    }
}

// The camera's roll between two views: the angle, about the later line of
// sight, between the later up axis and the earlier one carried over by the
// least rotation that turns the earlier line of sight into the later one.
inline float Roll(const ViewShot& before, const ViewShot& after) {
    D3DXVECTOR3 f0, f1;
    D3DXVec3Normalize(&f0, &before.forward);
    D3DXVec3Normalize(&f1, &after.forward);
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &f0, &f1);
    const float s = D3DXVec3Length(&axis);
    const float c = D3DXVec3Dot(&f0, &f1);
    D3DXVECTOR3 carried = before.up;
    if (s > 1e-6f) {
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &axis, std::atan2(s, c));
        D3DXVec3TransformNormal(&carried, &before.up, &turn);
    }
    // Both up axes on the plane across the later line of sight.
    D3DXVECTOR3 a = carried - f1 * D3DXVec3Dot(&carried, &f1);
    D3DXVECTOR3 b = after.up - f1 * D3DXVec3Dot(&after.up, &f1);
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &a, &b);
    return std::atan2(D3DXVec3Dot(&cross, &f1), D3DXVec3Dot(&a, &b));
}

}  // namespace screenview

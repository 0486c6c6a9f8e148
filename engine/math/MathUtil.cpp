/*
 * Free helpers over the D3DX vector, matrix and quaternion types, some wrapping a D3DX call as a
 * value-returning function and the rest spelling out the arithmetic by hand. Each reads its inputs
 * into locals or a fresh temporary before writing an out argument, which lets an output alias an
 * input, and none keeps state.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSnapToZero = 0.0001f;

}  // namespace

void DirectionFromAngles(D3DXVECTOR3& dir, float yaw, float pitch) {
    const float cosPitch = std::cos(pitch);
    dir = D3DXVECTOR3(std::sin(yaw) * cosPitch, -std::sin(pitch), std::cos(yaw) * cosPitch);
}

void AnglesFromDirection(const D3DXVECTOR3& dir, float& yaw, float& pitch) {
    const float horizontal = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // y is copied before yaw is written, so yaw or pitch may alias a component of dir. Using the
    // horizontal length makes the input's length irrelevant: (0, -2, 2) gives yaw 0 and pitch
    // pi/4, looking 45 degrees down.
    const float y = dir.y;
    yaw = std::atan2(dir.x, dir.z);
    pitch = -std::atan2(y, horizontal);
}

D3DXMATRIX IdentityMatrix() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

bool CanLookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 sight = at - eye;
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &up, &sight);
    const float length = D3DXVec3Length(&sight);
    // |up x sight| is |up| |sight| times the sine of their angle, so the test scales with the
    // sight length; with up (0, 1, 0) and at straight above eye it fails.
    return length > 1e-6f && D3DXVec3Length(&side) > 1e-6f * length;
}

float DistanceSquared(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return D3DXVec3Dot(&a, &b); }

float Length(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::acos(std::clamp(D3DXVec3Dot(&a, &b), -1.0f, 1.0f));
}

void Normalize(const D3DXVECTOR3& src, D3DXVECTOR3& dst) {
    const float lengthSq = src.x * src.x + src.y * src.y + src.z * src.z;
    if (lengthSq > 0.0f) {
        const float inv = 1.0f / std::sqrt(lengthSq);
        dst = D3DXVECTOR3(src.x * inv, src.y * inv, src.z * inv);
    } else {
        dst = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
}

void Remap(float& r, float value, float outMin, float outMax, float inMin, float inMax) {
    float result = outMin;
    // Example: value 5 from 0..10 onto 0..1 gives 0 + 1 / 10 x 5 = 0.5.
    if (inMax != inMin) result = outMin + (outMax - outMin) / (inMax - inMin) * (value - inMin);
    r = std::fabs(result) < kSnapToZero ? 0.0f : result;
}

void Remap2(float r[2], const float v[2], float outMin, float outMax, float inMin, float inMax) {
    const float v0 = v[0], v1 = v[1];
    Remap(r[0], v0, outMin, outMax, inMin, inMax);
    Remap(r[1], v1, outMin, outMax, inMin, inMax);
}

void LerpVector(const D3DXVECTOR3& a, D3DXVECTOR3& r, const D3DXVECTOR3& b, float t) {
    const float s = 1.0f - t;
    r = D3DXVECTOR3(a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t);
}

void LerpQuaternion(const D3DXQUATERNION& a, const D3DXQUATERNION& b, D3DXQUATERNION& r, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so a is flipped when a . b is not positive; with t = 0.25
    // and a negative dot, r = 0.25 b - 0.75 a.
    const float s = dot > 0.0f ? 1.0f - t : -(1.0f - t);
    r = D3DXQUATERNION(b.x * t + a.x * s, b.y * t + a.y * s, b.z * t + a.z * s, b.w * t + a.w * s);
}

void RotateByQuaternion(const D3DXQUATERNION& q, const D3DXVECTOR3& v, D3DXVECTOR3& r) {
    D3DXQUATERNION inverse;
    D3DXQuaternionInverse(&inverse, &q);
    const D3DXQUATERNION pure(v.x, v.y, v.z, 0.0f);
    D3DXQUATERNION rotated;
    D3DXQuaternionMultiply(&rotated, &inverse, &pure);
    D3DXQuaternionMultiply(&rotated, &rotated, &q);
    // The w of the product is dropped.
    r = D3DXVECTOR3(rotated.x, rotated.y, rotated.z);
}

/*
 * Gives the D3DX maths tests gtest assertions that compare vectors, quaternions and matrices
 * component by component within an absolute tolerance, plus two small builders for the identity
 * and for a transformed point. Each Near returns an AssertionResult, so a failing EXPECT_TRUE
 * prints the whole value, or for a matrix the first element that differs. Quaternion checks reuse
 * the four-vector comparison, and SameRotation accepts either sign of the wanted quaternion.
 */
#pragma once
// Tolerant comparisons for the D3DX maths tests.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9/math/D3DXMath.h"

// An absolute bound sized for values near one; callers comparing larger magnitudes or results
// after a perspective divide pass a wider tolerance, as the matrix tests do with 1e-4.
constexpr float kTol = 1e-5f;

inline ::testing::AssertionResult Near(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tol = kTol) {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

inline ::testing::AssertionResult Near(const D3DXVECTOR4& got, const D3DXVECTOR4& want, float tol = kTol) {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
        std::fabs(got.z - want.z) <= tol && std::fabs(got.w - want.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << "), want (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

inline ::testing::AssertionResult Near(const D3DXQUATERNION& got, const D3DXQUATERNION& want, float tol = kTol) {
    return Near(D3DXVECTOR4(got.x, got.y, got.z, got.w), D3DXVECTOR4(want.x, want.y, want.z, want.w), tol);
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const D3DXQUATERNION& got, const D3DXQUATERNION& want,
                                               float tol = kTol) {
    // When neither sign matches, the comparison against want is run once more only to build its
    // failure message.
    if (Near(got, want, tol) || Near(got, -want, tol)) return ::testing::AssertionSuccess();
    return Near(got, want, tol);
}

inline ::testing::AssertionResult Near(const D3DXMATRIX& got, const D3DXMATRIX& want, float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(got.m[r][c] - want.m[r][c]) <= tol))
                return ::testing::AssertionFailure() << "element (" << r << ", " << c << ") is " << got.m[r][c]
                                                     << ", want " << want.m[r][c];
    return ::testing::AssertionSuccess();
}

inline D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The coord variant treats p as w = 1 and divides the result by its w, so through a projection
// matrix this yields coordinates after the perspective divide.
inline D3DXVECTOR3 TransformPoint(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

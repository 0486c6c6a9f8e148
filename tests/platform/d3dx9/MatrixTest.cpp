/*
 * Checks the D3DX matrix type and its builders against known results: the one memory layout behind
 * named elements, rows and the float pointer; the right-handed view and projection builders
 * through known points; multiplication order; transpose; inverse, including singular and NaN
 * input; and the elementwise operators. The helpers in the anonymous namespace wrap each
 * out-parameter builder so a test can write a matrix as an expression. Point checks go through
 * TransformPoint, so perspective results are compared after the divide by w.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/d3dx9/MathExpect.h"

namespace {

// Right-handed: the camera looks down its own -z, so a point straight ahead at distance d comes
// out at z = -d, as with the eye at z 31 and the origin landing on (0, 0, -31) below.
D3DXMATRIX LookAt(D3DXVECTOR3 eye, D3DXVECTOR3 at, D3DXVECTOR3 up) {
    D3DXMATRIX m;
    D3DXMatrixLookAtRH(&m, &eye, &at, &up);
    return m;
}

// After the divide, view z from -zn to -zf maps onto depth 0 to 1; with zn 1 and zf 100, z -1
// gives 0 and z -100 gives 1.
D3DXMATRIX Perspective(float fovY, float aspect, float zn, float zf) {
    D3DXMATRIX m;
    D3DXMatrixPerspectiveFovRH(&m, fovY, aspect, zn, zf);
    return m;
}

// Maps x from l..r and y from b..t onto -1..1 and view z from -zn..-zf onto 0..1; for 0..800 by
// 0..600, the point (800, 600, 0) lands on (1, 1, 0).
D3DXMATRIX Ortho(float l, float r, float b, float t, float zn, float zf) {
    D3DXMATRIX m;
    D3DXMatrixOrthoOffCenterRH(&m, l, r, b, t, zn, zf);
    return m;
}

D3DXMATRIX RotX(float a) { D3DXMATRIX m; D3DXMatrixRotationX(&m, a); return m; }
D3DXMATRIX RotY(float a) { D3DXMATRIX m; D3DXMatrixRotationY(&m, a); return m; }
D3DXMATRIX RotZ(float a) { D3DXMATRIX m; D3DXMatrixRotationZ(&m, a); return m; }
D3DXMATRIX RotAxis(D3DXVECTOR3 axis, float a) { D3DXMATRIX m; D3DXMatrixRotationAxis(&m, &axis, a); return m; }
D3DXMATRIX Translate(float x, float y, float z) { D3DXMATRIX m; D3DXMatrixTranslation(&m, x, y, z); return m; }
D3DXMATRIX Scale(float x, float y, float z) { D3DXMATRIX m; D3DXMatrixScaling(&m, x, y, z); return m; }

constexpr float halfPi = D3DX_PI / 2.0f;

}  // namespace

// Translation sits in the fourth row, so its x, y and z are _41, _42, _43 by name and elements 12,
// 13 and 14 of the flat array.
TEST(D3DXMatrix, ElementNamesRowsAndPointerShareOneLayout) {
    D3DXMATRIX m = Translate(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(m._41, 7.0f);
    EXPECT_EQ(m.m[3][1], 8.0f);
    EXPECT_EQ(m(3, 2), 9.0f);
    const float* p = m;
    EXPECT_EQ(p[12], 7.0f);
    EXPECT_EQ(p[14], 9.0f);

    // operator() takes zero-based row and column while the named members count from one, so (1, 2)
    // is _23.
    m(1, 2) = 5.0f;
    EXPECT_EQ(m._23, 5.0f);

    // The array constructor reads sixteen floats row by row: index 1 is _12, index 4 is _21 and
    // index 15 is _44.
    float rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = static_cast<float>(i);
    const D3DXMATRIX fromArray(rows);
    EXPECT_EQ(fromArray._12, 1.0f);
    EXPECT_EQ(fromArray._21, 4.0f);
    EXPECT_EQ(fromArray._44, 15.0f);
    // A null array gives the same matrix as the default constructor, which the singular-inverse
    // test below uses as its zero case.
    EXPECT_EQ(D3DXMATRIX(static_cast<const float*>(nullptr)), D3DXMATRIX());
}

// The matrix is kept as a builder and only called inside the loop, so each case runs under its own
// trace name.
struct PointCase {
    std::string name;
    std::function<D3DXMATRIX()> matrix;
    D3DXVECTOR3 in;
    D3DXVECTOR3 want;
};

// Where the conventions show: handedness, rotation sense, where translation
// lives and the 0..1 depth range, as known points through TransformCoord.
TEST(D3DXMatrix, KnownPointsThroughEachBuilder) {
    // Axes of length two or three check that the rotation builder normalizes them. Perspective
    // with a 90-degree fovY and aspect 2 scales y by 1 and x by 1/2, so (2, 0, -1) lands on the
    // right edge at x 1.
    const std::vector<PointCase> cases = {
        {"look-at from +z: origin", [] { return LookAt({0, 0, 31}, {0, 0, 0}, {0, 1, 0}); }, {0, 0, 0}, {0, 0, -31}},
        {"look-at from +z: +x stays right", [] { return LookAt({0, 0, 31}, {0, 0, 0}, {0, 1, 0}); }, {1, 0, 0}, {1, 0, -31}},
        {"look-at from +z: +y stays up", [] { return LookAt({0, 0, 31}, {0, 0, 0}, {0, 1, 0}); }, {0, 1, 0}, {0, 1, -31}},
        {"look-at from +x: -z is right", [] { return LookAt({10, 0, 0}, {0, 0, 0}, {0, 1, 0}); }, {0, 0, -1}, {1, 0, -10}},
        {"look-at with a long up and off-origin target", [] { return LookAt({0, 5, 0}, {0, 5, -3}, {0, 4, 0}); }, {2, 6, -8}, {2, 1, -8}},
        {"rotation x 90: +y to +z", [] { return RotX(halfPi); }, {0, 1, 0}, {0, 0, 1}},
        {"rotation x -90: (x,y,z) to (x,z,-y)", [] { return RotX(-halfPi); }, {1, 2, 3}, {1, 3, -2}},
        {"rotation y 90: +z to +x", [] { return RotY(halfPi); }, {0, 0, 1}, {1, 0, 0}},
        {"rotation z 90: +x to +y", [] { return RotZ(halfPi); }, {1, 0, 0}, {0, 1, 0}},
        {"rotation about a long z axis", [] { return RotAxis({0, 0, 2}, halfPi); }, {1, 0, 0}, {0, 1, 0}},
        {"rotation about the diagonal cycles the axes", [] { return RotAxis({1, 1, 1}, 2.0f * D3DX_PI / 3.0f); }, {1, 0, 0}, {0, 1, 0}},
        {"rotation about a zero axis is the identity", [] { return RotAxis({0, 0, 0}, 1.0f); }, {1, 2, 3}, {1, 2, 3}},
        {"translation", [] { return Translate(1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"scaling", [] { return Scale(2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
        {"ortho unit square: corner", [] { return Ortho(-1, 1, -1, 1, 0, 1); }, {1, 1, 0}, {1, 1, 0}},
        {"ortho unit square: far corner", [] { return Ortho(-1, 1, -1, 1, 0, 1); }, {-1, -1, -1}, {-1, -1, 1}},
        {"ortho off-centre: top right near", [] { return Ortho(0, 800, 0, 600, 0, 1); }, {800, 600, 0}, {1, 1, 0}},
        {"ortho off-centre: bottom left far", [] { return Ortho(0, 800, 0, 600, 0, 1); }, {0, 0, -1}, {-1, -1, 1}},
        {"perspective: near plane centre", [] { return Perspective(halfPi, 2.0f, 1.0f, 100.0f); }, {0, 0, -1}, {0, 0, 0}},
        {"perspective: far plane centre", [] { return Perspective(halfPi, 2.0f, 1.0f, 100.0f); }, {0, 0, -100}, {0, 0, 1}},
        {"perspective: top edge of the near plane", [] { return Perspective(halfPi, 2.0f, 1.0f, 100.0f); }, {0, 1, -1}, {0, 1, 0}},
        {"perspective: right edge scaled by aspect", [] { return Perspective(halfPi, 2.0f, 1.0f, 100.0f); }, {2, 0, -1}, {1, 0, 0}},
        {"perspective: far corner", [] { return Perspective(halfPi, 2.0f, 1.0f, 100.0f); }, {-200, -100, -100}, {-1, -1, 1}},
        {"perspective: game camera near plane", [] { return Perspective(D3DX_PI / 4.0f, 4.0f / 3.0f, 1.0f, 3500.0f); }, {0, 0, -1}, {0, 0, 0}},
        {"perspective: game camera far plane", [] { return Perspective(D3DX_PI / 4.0f, 4.0f / 3.0f, 1.0f, 3500.0f); }, {0, 0, -3500}, {0, 0, 1}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Widened to 1e-4 because the perspective cases divide by w and the look-at cases carry
        // coordinates around 31.
        EXPECT_TRUE(Near(TransformPoint(c.matrix(), c.in), c.want, 1e-4f));
    }
}

// With a perspective projection w is the distance in front of the camera, -z, here 25.
TEST(D3DXMatrix, PerspectiveKeepsViewDistanceInW) {
    const D3DXMATRIX p = Perspective(D3DX_PI / 2.0f, 1.0f, 1.0f, 100.0f);
    const D3DXVECTOR3 v(3.0f, 4.0f, -25.0f);
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &v, &p);
    EXPECT_FLOAT_EQ(clip.w, 25.0f);
    // Points in front of the camera land strictly inside the depth range.
    EXPECT_GT(clip.z / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
}

TEST(D3DXMatrix, MultiplyAppliesTheFirstMatrixFirst) {
    const D3DXMATRIX t = Translate(0, 0, 5);
    const D3DXMATRIX r = RotY(D3DX_PI / 2.0f);
    const D3DXVECTOR3 p(1, 0, 0);

    D3DXMATRIX tr;
    // The function returns its out pointer, so calls can be nested.
    EXPECT_EQ(D3DXMatrixMultiply(&tr, &t, &r), &tr);
    // Moved to (1, 0, 5), then turned a quarter about Y.
    EXPECT_TRUE(Near(TransformPoint(tr, p), {5, 0, -1}));
    // In the other order the point turns first, to (0, 0, -1), and then moves to (0, 0, 4).
    EXPECT_TRUE(Near(TransformPoint(r * t, p), {0, 0, 4}));
    EXPECT_TRUE(Near(t * r, tr));

    // Aliasing the output with either input must still give the same product, so every operand
    // element has to be read before it is overwritten.
    D3DXMATRIX inPlace = t;
    D3DXMatrixMultiply(&inPlace, &inPlace, &r);
    EXPECT_TRUE(Near(inPlace, tr));
    inPlace = r;
    D3DXMatrixMultiply(&inPlace, &t, &inPlace);
    EXPECT_TRUE(Near(inPlace, tr));
    D3DXMATRIX compound = t;
    compound *= r;
    EXPECT_TRUE(Near(compound, tr));
}

TEST(D3DXMatrix, TransposeSwapsRowsAndColumnsInPlaceToo) {
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    EXPECT_EQ(t, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    // In place, each element must be read before its mirror overwrites it; comparing with the
    // separate result checks that.
    D3DXMatrixTranspose(&m, &m);
    EXPECT_EQ(m, t);
}

TEST(D3DXMatrix, TimesItsInverseIsTheIdentity) {
    // Each case is checked from both sides. The 1e-3 scale has an inverse with entries of 1000,
    // and the far plane at 3500 gives widely spread entries, so both press on precision.
    const std::vector<std::pair<std::string, D3DXMATRIX>> cases = {
        {"identity", Identity()},
        {"scale, rotation, translation", Scale(2, 3, 0.5f) * RotAxis({1, 2, 3}, 0.7f) * Translate(10, -20, 30)},
        {"look-at", LookAt({3, 4, 31}, {0, 1, 0}, {0, 1, 0})},
        {"perspective", Perspective(D3DX_PI / 4.0f, 4.0f / 3.0f, 1.0f, 3500.0f)},
        {"ortho", Ortho(0, 800, 0, 600, 0, 1)},
        {"small uniform scale", Scale(1e-3f, 1e-3f, 1e-3f)},
        {"dense", D3DXMATRIX(2, -1, 0, 3, 1, 4, -2, 0, 0, 5, 1, 1, -3, 0, 2, 6)},
    };
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        D3DXMATRIX inv;
        // A null determinant pointer is accepted when the caller does not need it.
        ASSERT_EQ(D3DXMatrixInverse(&inv, nullptr, &m), &inv);
        EXPECT_TRUE(Near(m * inv, Identity(), 1e-4f));
        EXPECT_TRUE(Near(inv * m, Identity(), 1e-4f));
    }
}

TEST(D3DXMatrix, InverseReportsTheDeterminantAndWorksInPlace) {
    // Scaling then translating sends (1, 1, 1) to (2, 3, 4) and on to (3, 5, 7), so the inverse
    // must send (3, 5, 7) back; the determinant is 2 × 3 × 4 = 24, the translation row adding
    // nothing.
    D3DXMATRIX m = Scale(2, 3, 4) * Translate(1, 2, 3);
    const D3DXMATRIX original = m;
    float det = 0.0f;
    ASSERT_EQ(D3DXMatrixInverse(&m, &det, &m), &m);
    EXPECT_FLOAT_EQ(det, 24.0f);
    EXPECT_TRUE(Near(original * m, Identity()));
    // The inverse of a translation moves back.
    EXPECT_TRUE(Near(TransformPoint(m, {3, 5, 7}), {1, 1, 1}));
}

TEST(D3DXMatrix, SingularInverseReturnsNullAndLeavesOutAlone) {
    const std::vector<std::pair<std::string, D3DXMATRIX>> cases = {
        {"zero", D3DXMATRIX()},
        {"flattening scale", Scale(1, 0, 1)},
        {"repeated row", D3DXMATRIX(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1)},
        {"rows in arithmetic progression", D3DXMATRIX(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1)},
        {"projection onto a plane", Scale(1, 1, 0) * RotAxis({1, 1, 0}, 0.3f)},
    };
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        // out and det start at values no inverse would give, so the checks below show that out was
        // left untouched and that det was still written, near zero.
        D3DXMATRIX out = Translate(9, 9, 9);
        float det = 123.0f;
        EXPECT_EQ(D3DXMatrixInverse(&out, &det, &m), nullptr);
        EXPECT_EQ(out, Translate(9, 9, 9));
        EXPECT_NEAR(det, 0.0f, 1e-6f);
    }
    // A NaN element is expected to make the inverse fail as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    D3DXMATRIX withNan = Identity();
    withNan._22 = nan;
    D3DXMATRIX out;
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &withNan), nullptr);
}

// Scaling, adding, subtracting, dividing and negating act on each element; twice._34 is 2 × 12.
TEST(D3DXMatrix, OperatorsWorkElementwise) {
    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX twice = a * 2.0f;
    EXPECT_EQ(twice._34, 24.0f);
    EXPECT_EQ(2.0f * a, twice);
    EXPECT_EQ(a + a, twice);
    EXPECT_EQ(twice - a, a);
    EXPECT_EQ(twice / 2.0f, a);
    EXPECT_EQ(-a, a * -1.0f);
    EXPECT_NE(a, twice);
    // Between two matrices * is the matrix product, unlike * with a scalar above.
    EXPECT_EQ(a * Identity(), a);
}

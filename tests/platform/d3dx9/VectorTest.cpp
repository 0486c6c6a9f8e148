/*
 * Checks the D3DX vector types with hand-worked values: their operators, their conversions to and
 * from float arrays, and the helper functions. Several calls are made in place, with the output
 * and an input being the same object, so each helper must read its inputs before writing. The
 * transform tests separate points, which take the translation row and are divided by w, from
 * directions, which ignore translation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9/MathExpect.h"

TEST(D3DXVector3, ArithmeticOperators) {
    const D3DXVECTOR3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, D3DXVECTOR3(5, -3, 9));
    EXPECT_EQ(a - b, D3DXVECTOR3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(2.0f * a, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, D3DXVECTOR3(2, -2.5f, 3));
    EXPECT_EQ(-a, D3DXVECTOR3(-1, -2, -3));
    EXPECT_NE(a, b);

    D3DXVECTOR3 c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    c -= b;
    EXPECT_EQ(c, a);
    c *= 3.0f;
    EXPECT_EQ(c, D3DXVECTOR3(3, 6, 9));
    c /= 3.0f;
    EXPECT_EQ(c, a);
}

TEST(D3DXVector3, FromFloatsAndBack) {
    const float xyz[3] = {1.5f, -2.5f, 3.5f};
    const D3DXVECTOR3 v = xyz;
    EXPECT_EQ(v, D3DXVECTOR3(1.5f, -2.5f, 3.5f));
    const float* p = v;
    EXPECT_EQ(p[2], 3.5f);
    // A null pointer is expected to build the zero vector.
    EXPECT_EQ(D3DXVECTOR3(static_cast<const float*>(nullptr)), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(D3DXVECTOR4(v, 1.0f), D3DXVECTOR4(1.5f, -2.5f, 3.5f, 1.0f));
}

TEST(D3DXVector3, LengthDotCross) {
    // 9 + 16 + 144 = 169, whose square root is 13.
    const D3DXVECTOR3 v(3, 4, 12);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&v), 169.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 13.0f);

    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &z), 12.0f);
    D3DXVECTOR3 c;
    EXPECT_EQ(D3DXVec3Cross(&c, &x, &y), &c);
    EXPECT_EQ(c, z);
    D3DXVec3Cross(&c, &y, &x);
    EXPECT_EQ(c, -z);
    // In place: the result must not be built from half-overwritten input.
    D3DXVECTOR3 a(1, 2, 3);
    const D3DXVECTOR3 b(4, 5, 6);
    // Worked: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Overwriting a.x first would corrupt
    // the later components.
    D3DXVec3Cross(&a, &a, &b);
    EXPECT_EQ(a, D3DXVECTOR3(-3, 6, -3));
}

TEST(D3DXVector3, NormalizeGivesUnitLengthAndZeroForZero) {
    D3DXVECTOR3 n;
    const D3DXVECTOR3 v(0, -3, 4);
    EXPECT_EQ(D3DXVec3Normalize(&n, &v), &n);
    EXPECT_TRUE(Near(n, {0, -0.6f, 0.8f}));

    const D3DXVECTOR3 zero(0, 0, 0);
    n = D3DXVECTOR3(7, 7, 7);
    D3DXVec3Normalize(&n, &zero);
    EXPECT_EQ(n, zero);

    // The squared length, 1e-60, is below float range and rounds to zero, so only finite
    // components are required.
    D3DXVECTOR3 tiny(1e-30f, 0, 0);
    D3DXVec3Normalize(&tiny, &tiny);
    EXPECT_TRUE(std::isfinite(tiny.x) && std::isfinite(tiny.y) && std::isfinite(tiny.z));
}

TEST(D3DXVector3, LerpHitsBothEnds) {
    const D3DXVECTOR3 a(1, 2, 3), b(-3, 6, 11);
    D3DXVECTOR3 r;
    D3DXVec3Lerp(&r, &a, &b, 0.0f);
    EXPECT_EQ(r, a);
    D3DXVec3Lerp(&r, &a, &b, 1.0f);
    EXPECT_EQ(r, b);
    // 1 + 0.25 * (-4) = 0, 2 + 0.25 * 4 = 3 and 3 + 0.25 * 8 = 5.
    D3DXVec3Lerp(&r, &a, &b, 0.25f);
    EXPECT_TRUE(Near(r, {0, 3, 5}));
}

TEST(D3DXVector3, TransformsTreatPointsAndDirectionsApart) {
    D3DXMATRIX rot, move, m;
    D3DXMatrixRotationZ(&rot, D3DX_PI / 2.0f);
    D3DXMatrixTranslation(&move, 10, 20, 30);
    // Rotation comes first, then translation. A quarter turn about z takes (1, 0, 0) to (0, 1, 0),
    // and the move then takes it to (10, 21, 30). The direction skips the translation row.
    D3DXMatrixMultiply(&m, &rot, &move);
    const D3DXVECTOR3 v(1, 0, 0);

    D3DXVECTOR3 point, direction;
    D3DXVec3TransformCoord(&point, &v, &m);
    D3DXVec3TransformNormal(&direction, &v, &m);
    EXPECT_TRUE(Near(point, {10, 21, 30}));
    EXPECT_TRUE(Near(direction, {0, 1, 0}));

    D3DXVECTOR4 full;
    D3DXVec3Transform(&full, &v, &m);
    EXPECT_TRUE(Near(full, {10, 21, 30, 1}));

    // With w = 0, the translation row drops out, just as in TransformNormal.
    const D3DXVECTOR4 dir4(1, 0, 0, 0);
    D3DXVec4Transform(&full, &dir4, &m);
    EXPECT_TRUE(Near(full, {0, 1, 0, 0}));

    // In place.
    D3DXVECTOR3 p(1, 0, 0);
    D3DXVec3TransformCoord(&p, &p, &m);
    EXPECT_TRUE(Near(p, point));
    D3DXVECTOR3 d(1, 0, 0);
    D3DXVec3TransformNormal(&d, &d, &m);
    EXPECT_TRUE(Near(d, direction));
}

TEST(D3DXVector3, TransformCoordDividesByW) {
    D3DXMATRIX m;
    // Scaling by 1 gives the identity as a starting point.
    D3DXMatrixScaling(&m, 1, 1, 1);
    m._44 = 2.0f;
    m._14 = 1.0f;  // w = x + 2
    const D3DXVECTOR3 v(2, 4, 8);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    // w = 2 * 1 + 2 = 4, so (2, 4, 8) / 4 = (0.5, 1, 2).
    EXPECT_TRUE(Near(out, {0.5f, 1, 2}));
}

TEST(D3DXVector2And4, ArithmeticOperators) {
    const D3DXVECTOR2 a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, D3DXVECTOR2(4, 7));
    EXPECT_EQ(b - a, D3DXVECTOR2(2, 3));
    // Unary minus applies first, so this is (-a) * 2.
    EXPECT_EQ(-a * 2.0f, D3DXVECTOR2(-2, -4));
    EXPECT_EQ(b / 2.0f, D3DXVECTOR2(1.5f, 2.5f));

    const D3DXVECTOR4 c(1, 2, 3, 4), d(4, 3, 2, 1);
    EXPECT_EQ(c + d, D3DXVECTOR4(5, 5, 5, 5));
    EXPECT_EQ(c - d, D3DXVECTOR4(-3, -1, 1, 3));
    EXPECT_EQ(0.5f * c, D3DXVECTOR4(0.5f, 1, 1.5f, 2));
    D3DXVECTOR4 e = c;
    e += d;
    // (5, 5, 5, 5) / 5 gives all ones.
    e /= 5.0f;
    EXPECT_EQ(e, D3DXVECTOR4(1, 1, 1, 1));
}

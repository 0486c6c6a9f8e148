/*
 * Checks the D3DX quaternion and plane helpers against the matrix functions they must agree with,
 * and against hand-worked values. Quaternions built from an axis and an angle are turned into
 * matrices, multiplied, inverted, normalised and blended, and each result is compared with the
 * matrix built the same way. The small helpers wrap the out-pointer D3DX calls so that results can
 * be nested in expressions. Rotations supplies one shared table that the two matrix tests loop
 * over, each row labelled with SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/d3dx9/MathExpect.h"

namespace {

// Wraps the out-pointer call so the quaternion can be used inline. The zero-axis test below relies
// on this wrapper returning the identity.
D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float angle) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

D3DXMATRIX MatrixOf(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// The operand order matters. MultiplyOrderMatchesMatrixOrder expects Multiply(a, b) to equal
// MatrixOf(a) * MatrixOf(b), so a is applied first and then b.
D3DXQUATERNION Multiply(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, &a, &b);
    return r;
}

// The name is only a SCOPED_TRACE label. The axis need not be unit length, for example {1, -2, 3}.
struct Rotation {
    std::string name;
    D3DXVECTOR3 axis;
    float angle;
};

// Includes half turns about each axis, where the rotation-matrix conversion
// cannot start from w.
const std::vector<Rotation>& Rotations() {
    // This static local is built on the first call and then shared by every loop. For a half turn
    // about x the quaternion is about (1, 0, 0, 0), since w = cos(pi / 2) is roughly 0.
    static const std::vector<Rotation> rotations = {
        {"none", {0, 1, 0}, 0.0f},
        {"quarter about x", {1, 0, 0}, D3DX_PI / 2.0f},
        {"small about y", {0, 1, 0}, 0.01f},
        {"negative about z", {0, 0, 1}, -1.2f},
        {"oblique", {1, -2, 3}, 2.0f},
        {"half turn about x", {1, 0, 0}, D3DX_PI},
        {"half turn about y", {0, 1, 0}, D3DX_PI},
        {"half turn about z", {0, 0, 1}, D3DX_PI},
        {"near half turn about mostly x", {-1, 0.5f, 0.25f}, 3.1f},
        {"near half turn about mostly y", {0.2f, -1, 0.3f}, 3.0f},
        {"near half turn about mostly z", {0.3f, 0.2f, 1}, -3.0f},
    };
    return rotations;
}

}  // namespace

// Builds each table rotation two ways, through a quaternion and directly from the axis, and
// requires the two matrices to agree. This ties the quaternion-to-matrix conversion to the same
// axis convention as D3DXMatrixRotationAxis.
TEST(D3DXQuaternion, MatrixMatchesTheAxisRotation) {
    for (const Rotation& r : Rotations()) {
        SCOPED_TRACE(r.name);
        D3DXMATRIX fromAxis;
        D3DXMatrixRotationAxis(&fromAxis, &r.axis, r.angle);
        EXPECT_TRUE(Near(MatrixOf(AxisAngle(r.axis, r.angle)), fromAxis));
    }
    // A quarter turn about Y takes +Z to +X, as D3DXMatrixRotationY does.
    EXPECT_TRUE(Near(TransformPoint(MatrixOf(AxisAngle({0, 1, 0}, D3DX_PI / 2.0f)), {0, 0, 1}), {1, 0, 0}));
}

// Going from matrix back to quaternion may give -q, which is the same rotation. For that reason
// the quaternion is compared with SameRotation, while the rebuilt matrix must match closely.
TEST(D3DXQuaternion, RotationMatrixRoundTrips) {
    for (const Rotation& r : Rotations()) {
        SCOPED_TRACE(r.name);
        const D3DXQUATERNION q = AxisAngle(r.axis, r.angle);
        const D3DXMATRIX m = MatrixOf(q);
        D3DXQUATERNION back;
        // Like the other D3DX calls here, it is expected to return its output pointer.
        EXPECT_EQ(D3DXQuaternionRotationMatrix(&back, &m), &back);
        EXPECT_TRUE(SameRotation(back, q));
        EXPECT_TRUE(Near(MatrixOf(back), m));
    }
}

// world is S * R * T. The conversion must still recover q despite the uneven scale (2, 0.5, 3) and
// the translation (4, 5, 6).
TEST(D3DXQuaternion, RotationMatrixIgnoresTranslationAndScale) {
    const D3DXQUATERNION q = AxisAngle({1, -2, 3}, 2.0f);
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, 2.0f, 0.5f, 3.0f);
    D3DXMatrixTranslation(&move, 4, 5, 6);
    const D3DXMATRIX world = scale * MatrixOf(q) * move;
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &world);
    EXPECT_TRUE(SameRotation(back, q));
}

TEST(D3DXQuaternion, MultiplyOrderMatchesMatrixOrder) {
    const D3DXQUATERNION a = AxisAngle({1, 0, 0}, D3DX_PI / 2.0f);
    const D3DXQUATERNION b = AxisAngle({0, 1, 0}, D3DX_PI / 2.0f);
    const D3DXQUATERNION ab = Multiply(a, b);
    EXPECT_TRUE(Near(MatrixOf(ab), MatrixOf(a) * MatrixOf(b)));
    // The reverse product must differ. This shows that these two quarter turns do not commute, so
    // the first check really does pin the order.
    EXPECT_FALSE(Near(MatrixOf(ab), MatrixOf(b) * MatrixOf(a)));
    // +Y: a quarter about X to +Z, then a quarter about Y to +X.
    EXPECT_TRUE(Near(TransformPoint(MatrixOf(ab), {0, 1, 0}), {1, 0, 0}));

    const D3DXQUATERNION c = AxisAngle({1, -2, 3}, 0.8f);
    const D3DXQUATERNION d = AxisAngle({-3, 1, 2}, 2.5f);
    EXPECT_TRUE(Near(MatrixOf(Multiply(c, d)), MatrixOf(c) * MatrixOf(d)));

    // The output aliases the first operand here and the second operand below. Both inputs must be
    // read before anything is written.
    D3DXQUATERNION inPlace = c;
    D3DXQuaternionMultiply(&inPlace, &inPlace, &d);
    EXPECT_TRUE(Near(inPlace, Multiply(c, d)));
    inPlace = d;
    D3DXQuaternionMultiply(&inPlace, &c, &inPlace);
    EXPECT_TRUE(Near(inPlace, Multiply(c, d)));
}

TEST(D3DXQuaternion, InverseUndoesTheRotation) {
    D3DXQUATERNION identity;
    D3DXQuaternionIdentity(&identity);
    // Components are in (x, y, z, w) order, so the identity has w = 1.
    EXPECT_EQ(identity, D3DXQUATERNION(0, 0, 0, 1));

    const D3DXQUATERNION q = AxisAngle({1, -2, 3}, 2.0f);
    D3DXQUATERNION inv;
    EXPECT_EQ(D3DXQuaternionInverse(&inv, &q), &inv);
    EXPECT_TRUE(Near(Multiply(q, inv), identity));
    EXPECT_TRUE(Near(Multiply(inv, q), identity));

    // Not unit length: still the inverse, not only the conjugate.
    const D3DXQUATERNION twice = q * 2.0f;
    // twice has squared length 4. Its inverse is therefore the conjugate divided by 4. The
    // conjugate alone would give twice * conj = 4 * identity.
    D3DXQuaternionInverse(&inv, &twice);
    EXPECT_TRUE(Near(Multiply(twice, inv), identity));

    // Zero has no inverse, and the expected result is zero rather than a NaN or an infinity.
    const D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionInverse(&inv, &zero);
    EXPECT_EQ(inv, zero);
}

TEST(D3DXQuaternion, NormalizeGivesUnitLengthAndZeroForZero) {
    D3DXQUATERNION q(0, 3, 0, 4), n;
    EXPECT_EQ(D3DXQuaternionNormalize(&n, &q), &n);
    // (0, 3, 0, 4) has length 5, giving 3 / 5 = 0.6 and 4 / 5 = 0.8.
    EXPECT_TRUE(Near(n, {0, 0.6f, 0, 0.8f}));
    // In place, the output aliases the input.
    D3DXQuaternionNormalize(&q, &q);
    EXPECT_TRUE(Near(q, n));

    const D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionNormalize(&n, &zero);
    EXPECT_EQ(n, zero);
}

TEST(D3DXQuaternion, RotationAxisOfAZeroAxisIsTheIdentity) {
    // With a zero-length axis, any angle (here 1.0) gives exactly the identity.
    EXPECT_EQ(AxisAngle({0, 0, 0}, 1.0f), D3DXQUATERNION(0, 0, 0, 1));
    // The axis length does not matter.
    EXPECT_TRUE(Near(AxisAngle({0, 0, 5}, 1.0f), AxisAngle({0, 0, 1}, 1.0f)));
}

TEST(D3DXQuaternion, SlerpFollowsTheShorterArc) {
    // An angle of 0 makes a the identity, and b is a quarter turn about y.
    const D3DXQUATERNION a = AxisAngle({0, 1, 0}, 0.0f);
    const D3DXQUATERNION b = AxisAngle({0, 1, 0}, D3DX_PI / 2.0f);
    D3DXQUATERNION r;
    EXPECT_EQ(D3DXQuaternionSlerp(&r, &a, &b, 0.0f), &r);
    EXPECT_TRUE(Near(r, a));
    D3DXQuaternionSlerp(&r, &a, &b, 1.0f);
    EXPECT_TRUE(Near(r, b));
    D3DXQuaternionSlerp(&r, &a, &b, 0.5f);
    // Slerp is uniform in angle. So t = 0.5 lands on pi / 4 and t = 0.25 on pi / 8, where a plain
    // lerp would not.
    EXPECT_TRUE(Near(r, AxisAngle({0, 1, 0}, D3DX_PI / 4.0f)));
    D3DXQuaternionSlerp(&r, &a, &b, 0.25f);
    EXPECT_TRUE(Near(r, AxisAngle({0, 1, 0}, D3DX_PI / 8.0f)));

    // -b is the same rotation; the blend must not swing the long way round.
    const D3DXQUATERNION negB = -b;
    D3DXQuaternionSlerp(&r, &a, &negB, 0.5f);
    // dot(a, -b) is negative, so one end has to be flipped. The result may come out with either
    // sign, hence SameRotation.
    EXPECT_TRUE(SameRotation(r, AxisAngle({0, 1, 0}, D3DX_PI / 4.0f)));

    // Equal or nearly equal ends give that rotation, not NaN.
    D3DXQuaternionSlerp(&r, &b, &b, 0.3f);
    EXPECT_TRUE(Near(r, b));
    const D3DXQUATERNION c = AxisAngle({1, 2, 3}, 0.4f);
    // The ends differ by 0.0001 rad, which puts the expected midpoint at 0.40005.
    const D3DXQUATERNION d = AxisAngle({1, 2, 3}, 0.4001f);
    D3DXQuaternionSlerp(&r, &c, &d, 0.5f);
    EXPECT_TRUE(Near(r, AxisAngle({1, 2, 3}, 0.40005f)));
}

TEST(D3DXQuaternion, ArithmeticOperators) {
    const D3DXQUATERNION a(1, 2, 3, 4), b(4, 3, 2, 1);
    // Exact equality holds because every value is a small integer or a half, all exactly
    // representable.
    EXPECT_EQ(a + b, D3DXQUATERNION(5, 5, 5, 5));
    EXPECT_EQ(a - b, D3DXQUATERNION(-3, -1, 1, 3));
    EXPECT_EQ(a * 2.0f, D3DXQUATERNION(2, 4, 6, 8));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, D3DXQUATERNION(0.5f, 1, 1.5f, 2));
    EXPECT_EQ(-a, D3DXQUATERNION(-1, -2, -3, -4));
    D3DXQUATERNION c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
}

TEST(D3DXPlane, NormalizeScalesTheWholePlane) {
    const D3DXPLANE p(0, 0, 2, 4);
    D3DXPLANE n;
    EXPECT_EQ(D3DXPlaneNormalize(&n, &p), &n);
    // The normal (0, 0, 2) has length 2, so all four coefficients are divided by 2, including d: 4
    // becomes 2.
    EXPECT_EQ(n, D3DXPLANE(0, 0, 1, 2));

    const D3DXPLANE zero(0, 0, 0, 5);
    D3DXPlaneNormalize(&n, &zero);
    // A zero normal gives an all-zero plane, and d = 5 is not kept either.
    EXPECT_EQ(n, D3DXPLANE(0, 0, 0, 0));
}

TEST(D3DXPlane, DotCoordIsTheSignedDistance) {
    D3DXPLANE p(3, 0, 4, -10);  // 3x + 4z = 10, normal (0.6, 0, 0.8) after normalising
    D3DXPlaneNormalize(&p, &p);
    // After normalising, d = -10 / 5 = -2. For onPlane, 0.6 * 2 + 0.8 * 1 - 2 = 0. front lies 5
    // units along the normal from (2, y, 1), and the origin gives d itself, -2.
    const D3DXVECTOR3 onPlane(2, 7, 1), front(2 + 0.6f * 5, 0, 1 + 0.8f * 5), behind(0, 0, 0);
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &onPlane), 0.0f, kTol);
    // The tolerance is looser here because coordinates near 5 pick up rounding in the sum.
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &front), 5.0f, 1e-4f);
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &behind), -2.0f, kTol);
}

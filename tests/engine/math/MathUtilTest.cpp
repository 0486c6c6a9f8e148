/*
 * Checks the engine's vector, quaternion and scalar helpers against hand-worked values and against
 * D3DX's own results. Near compares vectors and quaternions component by component within a
 * tolerance and, on failure, prints both values so the failing row can be read straight from the
 * log. AxisAngle lets quaternion cases be written as an axis and an angle. Table tests label each
 * row with SCOPED_TRACE and fill outputs with a sentinel first, so a function that left its output
 * untouched fails instead of passing on leftover values. The rows fix the conventions: yaw 0 faces
 * +z, positive yaw turns toward +x, and positive pitch looks down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/MathUtil.h"

namespace {

// Absolute tolerance per component and Near's default; the round-trip and rotation checks pass a
// looser 1e-4 because they stack two conversions.
constexpr float kTol = 1e-5f;
// Pi rounded to float; the expected angles are built from it, so they carry the same rounding as
// the inputs.
constexpr float kPi = 3.14159265f;

::testing::AssertionResult Near(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tol = kTol) {
    // Each component must lie within tol; a NaN in got fails here, since any comparison with NaN
    // is false.
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

::testing::AssertionResult Near(const D3DXQUATERNION& got, const D3DXQUATERNION& want, float tol = kTol) {
    // All four components are compared, w included, so q and -q do not match even though they
    // rotate alike; LerpQuaternion's cases rely on that sign.
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
        std::fabs(got.z - want.z) <= tol && std::fabs(got.w - want.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << "), want (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

// D3DXQuaternionRotationAxis takes pointers, so the axis is taken by value to give it an address.
D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float angle) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

}  // namespace

// The rows fit x = sin(yaw)cos(pitch), y = -sin(pitch), z = cos(yaw)cos(pitch); for example yaw
// pi/2 and pitch pi/4 give (1 × 0.7071, -0.7071, 0 × 0.7071) = (0.7071, -0.7071, 0).
TEST(DirectionFromAngles, AxisDirections) {
    struct Case {
        std::string name;
        float yaw, pitch;
        D3DXVECTOR3 want;
    };
    // Straight up uses yaw 1, not 0: at pitch -pi/2 cos(pitch) is 0, so the row also shows that
    // yaw no longer changes the direction.
    const std::vector<Case> cases = {
        {"straight ahead is +z", 0.0f, 0.0f, {0, 0, 1}},
        {"positive yaw turns to +x", kPi / 2.0f, 0.0f, {1, 0, 0}},
        {"negative yaw turns to -x", -kPi / 2.0f, 0.0f, {-1, 0, 0}},
        {"half a turn of yaw is -z", kPi, 0.0f, {0, 0, -1}},
        {"positive pitch looks down", 0.0f, kPi / 2.0f, {0, -1, 0}},
        {"negative pitch looks up", 1.0f, -kPi / 2.0f, {0, 1, 0}},
        {"down and to the right", kPi / 2.0f, kPi / 4.0f, {0.7071068f, -0.7071068f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from (9, 9, 9) makes a row fail if DirectionFromAngles leaves any component
        // unwritten.
        D3DXVECTOR3 dir(9, 9, 9);
        DirectionFromAngles(dir, c.yaw, c.pitch);
        EXPECT_TRUE(Near(dir, c.want));
    }
}

// The inverse mapping; the unnormalised row {0, -2, 2} must give the same angles as its unit form,
// pitch pi/4 because the drop of 2 equals the forward run of 2.
TEST(AnglesFromDirection, AxisDirections) {
    struct Case {
        std::string name;
        D3DXVECTOR3 dir;
        float yaw, pitch;
    };
    // Straight down has no horizontal part, so its yaw is not determined by the direction and the
    // row pins the value returned; the -z row expects +pi rather than -pi, fixing which end of the
    // range a half turn lands on.
    const std::vector<Case> cases = {
        {"+z", {0, 0, 1}, 0.0f, 0.0f},
        {"+x", {1, 0, 0}, kPi / 2.0f, 0.0f},
        {"-x", {-1, 0, 0}, -kPi / 2.0f, 0.0f},
        {"-z", {0, 0, -1}, kPi, 0.0f},
        {"down and ahead, unnormalised", {0, -2, 2}, 0.0f, kPi / 4.0f},
        {"up and behind", {0, 1, -1}, kPi, -kPi / 4.0f},
        {"straight down", {0, -1, 0}, 0.0f, kPi / 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinels of 99 show up at once if either output is not written.
        float yaw = 99.0f, pitch = 99.0f;
        AnglesFromDirection(c.dir, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, kTol);
        EXPECT_NEAR(pitch, c.pitch, kTol);
    }
}

// The grid stays inside (-pi, pi) for yaw and (-pi/2, pi/2) for pitch, where the angles are
// unique, and scales each direction to 0.01, 1 and 250 so length must drop out. Pitch 1.5 lies
// near the pole, where yaw is least well conditioned, which is why the tolerance is 1e-4.
TEST(AnglesFromDirection, InvertsDirectionFromAnglesAtAnyLength) {
    for (float yaw : {-3.0f, -1.2f, 0.0f, 0.4f, 2.9f}) {
        for (float pitch : {-1.4f, -0.3f, 0.0f, 0.7f, 1.5f}) {
            for (float length : {0.01f, 1.0f, 250.0f}) {
                SCOPED_TRACE(::testing::Message() << "yaw " << yaw << " pitch " << pitch << " length " << length);
                D3DXVECTOR3 dir;
                DirectionFromAngles(dir, yaw, pitch);
                // Scaled after DirectionFromAngles so AnglesFromDirection cannot assume a unit
                // input.
                dir *= length;
                float y = 0.0f, p = 0.0f;
                AnglesFromDirection(dir, y, p);
                EXPECT_NEAR(y, yaw, 1e-4f);
                EXPECT_NEAR(p, pitch, 1e-4f);
            }
        }
    }
}

// (1, 2, 3) to (4, 6, 3) differs by (3, 4, 0): 9 + 16 = 25, the square of the 3-4-5 distance; (-1,
// -1, -1) to (1, 1, 1) gives 3 × 2² = 12. Swapping the arguments must not change the result.
TEST(DistanceSquared, IsTheSquaredEuclideanDistance) {
    const D3DXVECTOR3 a(1, 2, 3), b(4, 6, 3);
    EXPECT_FLOAT_EQ(DistanceSquared(a, b), 25.0f);
    EXPECT_FLOAT_EQ(DistanceSquared(b, a), 25.0f);
    EXPECT_FLOAT_EQ(DistanceSquared(a, a), 0.0f);
    EXPECT_FLOAT_EQ(DistanceSquared({-1, -1, -1}, {1, 1, 1}), 12.0f);
}

// Hand-worked values: |(2, 3, 6)| = sqrt(4 + 9 + 36) = 7, (3, 0, 4) / 5 = (0.6, 0, 0.8), and 1·4 −
// 2·5 + 3·6 = 12.
TEST(VectorValueForms, AgreeWithTheirDefinitions) {
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_TRUE(Near(Cross(x, y), z));
    EXPECT_TRUE(Near(Cross(y, x), -z)) << "a x b, not b x a";
    EXPECT_TRUE(Near(Unit({3, 0, 4}), {0.6f, 0, 0.8f}));
    EXPECT_TRUE(Near(Unit({0, 0, 0}), {0, 0, 0})) << "the zero vector stays zero, not NaN";
    EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(Length({2, 3, 6}), 7.0f);
    EXPECT_FLOAT_EQ(Distance({1, 2, 3}, {3, 5, 9}), 7.0f);
    EXPECT_FLOAT_EQ(Distance({3, 5, 9}, {1, 2, 3}), 7.0f);
}

// The over vector's dot with itself lands just above 1, outside acos's domain; exact 0 and pi come
// back only if the cosine is kept within [-1, 1] before the angle is taken.
TEST(AngleBetween, ReachesZeroAndPiAndNeverLeavesAcossDomain) {
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    EXPECT_FLOAT_EQ(AngleBetween(x, y), kPi / 2);
    EXPECT_FLOAT_EQ(AngleBetween(x, -x), kPi);
    // Unit vectors a rounding over length 1: their dot passes 1 (or -1).
    const D3DXVECTOR3 over(1.0000001f, 0, 0);
    // ASSERT guards the premise: if rounding had kept the dot at exactly 1, the next two checks
    // would prove nothing.
    ASSERT_GT(Dot(over, over), 1.0f);
    EXPECT_EQ(AngleBetween(over, over), 0.0f) << "not NaN";
    EXPECT_FLOAT_EQ(AngleBetween(over, -over), kPi);
}

// Every false row is one where no view is defined: an eye on the target gives no line of sight, an
// up parallel to the sight in either direction or of zero length leaves no side axis, and a NaN
// target poisons the rest. A slanted up (0, 1, 1) against a sight along -z is still accepted.
TEST(CanLookAt, NeedsTwoPointsAndAnUpAcrossTheSight) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        D3DXVECTOR3 eye, at, up;
        bool can;
    } cases[] = {
        {"down -z, up y", {0, 0, 31}, {0, 0, 0}, {0, 1, 0}, true},
        {"up slanted but not along", {0, 0, 31}, {0, 0, 0}, {0, 1, 1}, true},
        {"eye on the target", {1, 2, 3}, {1, 2, 3}, {0, 1, 0}, false},
        {"up along the sight", {0, 0, 31}, {0, 0, 0}, {0, 0, -1}, false},
        {"up against the sight", {0, 5, 0}, {0, 0, 0}, {0, 2, 0}, false},
        {"no up at all", {0, 0, 31}, {0, 0, 0}, {0, 0, 0}, false},
        {"a non-finite target", {0, 0, 31}, {nan, 0, 0}, {0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanLookAt(c.eye, c.at, c.up), c.can) << c.name;
    }
}

// (3, 0, -4) has length 5, giving (0.6, 0, -0.8); the second call passes one vector as both source
// and destination, and its length of 0.001 checks that short vectors are scaled up rather than
// treated as zero.
TEST(Normalize, GivesUnitLength) {
    D3DXVECTOR3 dst;
    Normalize({3, 0, -4}, dst);
    EXPECT_TRUE(Near(dst, {0.6f, 0, -0.8f}));

    D3DXVECTOR3 same(0, 1e-3f, 0);
    Normalize(same, same);
    EXPECT_TRUE(Near(same, {0, 1, 0}));
}

// A zero vector must come back as zero instead of 0/0 = NaN; the negative zeros check the zero
// test is not thrown by the sign bit, again with input and output aliased.
TEST(Normalize, ZeroVectorGivesZeroNotNaN) {
    D3DXVECTOR3 dst(5, 5, 5);
    Normalize({0, 0, 0}, dst);
    EXPECT_EQ(dst, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR3 negativeZero(-0.0f, 0.0f, -0.0f);
    Normalize(negativeZero, negativeZero);
    EXPECT_FALSE(std::isnan(negativeZero.x) || std::isnan(negativeZero.y) || std::isnan(negativeZero.z));
}

// Each row maps value from [inMin, inMax] onto [outMin, outMax] linearly, and results smaller than
// 0.0001 in size come back as exactly 0. For example 0.25 on [0, 1] to [10, 0] gives 10 + 0.25 ×
// (0 − 10) = 7.5; the stick centre 0 on [-32768, 32767] gives -1 + 2 × 32768 / 65535, about
// 0.000015, which snaps to 0.
TEST(Remap, MapsLinearlyAndSnapsNearZero) {
    struct Case {
        std::string name;
        float value, outMin, outMax, inMin, inMax, want;
    };
    const std::vector<Case> cases = {
        {"centre of a symmetric range is exactly 0", 0.0f, -1, 1, -1000, 1000, 0.0f},
        {"identity keeps 0.04", 0.04f, -1, 1, -1, 1, 0.04f},
        {"half of 0.0001 snaps to 0", 0.00005f, -1, 1, -1, 1, 0.0f},
        {"just above the snap is kept", 0.00011f, -1, 1, -1, 1, 0.00011f},
        {"negative values snap too", -0.00009f, -1, 1, -1, 1, 0.0f},
        {"stick centre snaps to 0", 0.0f, -1, 1, -32768, 32767, 0.0f},
        {"stick right end", 32767.0f, -1, 1, -32768, 32767, 1.0f},
        {"stick left end", -32768.0f, -1, 1, -32768, 32767, -1.0f},
        {"trigger full", 255.0f, 0, 1, 0, 255, 1.0f},
        {"reversed output range", 0.25f, 10, 0, 0, 1, 7.5f},
        {"outside the input range extrapolates", 2.0f, 0, 10, 0, 1, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float r = 99.0f;
        Remap(r, c.value, c.outMin, c.outMax, c.inMin, c.inMax);
        EXPECT_NEAR(r, c.want, 1e-6f);
        // EXPECT_NEAR alone would accept a small residue; zero rows must come back as the exact 0
        // the snap produces.
        if (c.want == 0.0f) {
            EXPECT_EQ(r, 0.0f);
        }
    }
}

// An input range with inMin equal to inMax would divide by zero; outMin comes back instead, and
// the second call shows that result is snapped too, 0.00001 becoming 0.
TEST(Remap, EmptyInputRangeGivesOutMinNotInfinity) {
    float r = 99.0f;
    Remap(r, 3.0f, 2.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_EQ(r, 2.0f);
    Remap(r, 1.0f, 0.00001f, 5.0f, 1.0f, 1.0f);
    EXPECT_EQ(r, 0.0f);
}

// r and v are two-element arrays: -32768 on the stick range gives -1 and 0 gives the snapped exact
// 0. The second call aliases input and output, so each component has to be read before it is
// written.
TEST(Remap2, RemapsBothComponentsAndMayWorkInPlace) {
    const float v[2] = {-32768.0f, 0.0f};
    float r[2] = {9, 9};
    Remap2(r, v, -1, 1, -32768, 32767);
    EXPECT_FLOAT_EQ(r[0], -1.0f);
    EXPECT_EQ(r[1], 0.0f);

    float both[2] = {0.5f, 1.0f};
    Remap2(both, both, 0, 10, 0, 1);
    EXPECT_FLOAT_EQ(both[0], 5.0f);
    EXPECT_FLOAT_EQ(both[1], 10.0f);
}

// The ends must be exact and the middle within tolerance: (a + b) / 2 = (3, 2, -2). In place at t
// = 0.25, a + 0.25 × (b − a) = (1 + 1, -2 + 2, 3 − 2.5) = (2, 0, 0.5). The argument order is a,
// result, b.
TEST(LerpVector, HitsBothEndsAndTheMiddle) {
    const D3DXVECTOR3 a(1, -2, 3), b(5, 6, -7);
    D3DXVECTOR3 r;
    LerpVector(a, r, b, 0.0f);
    EXPECT_EQ(r, a);
    LerpVector(a, r, b, 1.0f);
    EXPECT_EQ(r, b);
    LerpVector(a, r, b, 0.5f);
    EXPECT_TRUE(Near(r, {3, 2, -2}));

    D3DXVECTOR3 inPlace = a;
    LerpVector(inPlace, inPlace, b, 0.25f);
    EXPECT_TRUE(Near(inPlace, {2, 0, 0.5f}));
}

// The rows need a plain component blend when dot(a, b) is positive and a's share subtracted
// otherwise, so the blend follows the shorter arc. The zero-dot row at 0.5 gives 0.5 × (1, 0, 0,
// 0) − 0.5 × (0, 0, 0, 1) = (0.5, 0, 0, -0.5); b = -a at the middle gives -0.5a − 0.5a = -a.
TEST(LerpQuaternion, BlendsOnTheShorterArc) {
    const D3DXQUATERNION a = AxisAngle({0, 1, 0}, 0.4f);
    const D3DXQUATERNION b = AxisAngle({0, 1, 0}, 1.0f);
    struct Case {
        std::string name;
        D3DXQUATERNION a, b;
        float t;
        D3DXQUATERNION want;
    };
    const std::vector<Case> cases = {
        {"t = 0 gives a", a, b, 0.0f, a},
        {"t = 1 gives b", a, b, 1.0f, b},
        {"positive dot blends", a, b, 0.5f, (a + b) * 0.5f},
        {"b = -a at the middle gives b, not zero", a, -a, 0.5f, -a},
        {"negative dot subtracts a's share", a, -b, 0.25f, -b * 0.25f - a * 0.75f},
        {"zero dot subtracts a's share", {0, 0, 0, 1}, {1, 0, 0, 0}, 0.5f, {0.5f, 0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXQUATERNION r;
        LerpQuaternion(c.a, c.b, r, c.t);
        EXPECT_TRUE(Near(r, c.want));
    }

    // Not normalised: the middle of two different rotations is shorter than 1.
    D3DXQUATERNION mid;
    LerpQuaternion(a, b, mid, 0.5f);
    EXPECT_LT(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w, 1.0f);

    D3DXQUATERNION inPlace = a;
    // The result aliases a, so a's components must still be read correctly while the result is
    // written.
    LerpQuaternion(inPlace, b, inPlace, 0.5f);
    EXPECT_TRUE(Near(inPlace, mid));
}

// D3DX is the reference: q's rotation matrix transforms v, and RotateByQuaternion must match it
// within 1e-4, including an oblique unnormalised axis and a half turn.
TEST(RotateByQuaternion, AgreesWithTheRotationMatrix) {
    struct Case {
        std::string name;
        D3DXVECTOR3 axis;
        float angle;
        D3DXVECTOR3 v;
    };
    const std::vector<Case> cases = {
        {"quarter about y", {0, 1, 0}, kPi / 2.0f, {0, 0, 1}},
        {"quarter about x", {1, 0, 0}, kPi / 2.0f, {0, 1, 0}},
        {"oblique", {1, -2, 3}, 2.0f, {4, 5, -6}},
        {"half turn", {0, 0, 1}, kPi, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3DXQUATERNION q = AxisAngle(c.axis, c.angle);
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &q);
        D3DXVECTOR3 want;
        D3DXVec3TransformCoord(&want, &c.v, &m);
        D3DXVECTOR3 r;
        RotateByQuaternion(q, c.v, r);
        EXPECT_TRUE(Near(r, want, 1e-4f));
    }

    // A quarter turn about Y takes +Z to +X.
    D3DXVECTOR3 r;
    RotateByQuaternion(AxisAngle({0, 1, 0}, kPi / 2.0f), {0, 0, 1}, r);
    EXPECT_TRUE(Near(r, {1, 0, 0}));
}

// Scaling q by 3 must not change the result, so the rotation cannot depend on the quaternion's
// length; a rotation keeps |(4, 5, -6)| = sqrt(16 + 25 + 36) = sqrt(77).
TEST(RotateByQuaternion, IgnoresTheQuaternionLengthAndMayWorkInPlace) {
    const D3DXQUATERNION q = AxisAngle({1, -2, 3}, 2.0f);
    const D3DXVECTOR3 v(4, 5, -6);
    D3DXVECTOR3 want;
    RotateByQuaternion(q, v, want);
    EXPECT_NEAR(std::sqrt(want.x * want.x + want.y * want.y + want.z * want.z), std::sqrt(77.0f), 1e-4f);

    D3DXVECTOR3 r;
    RotateByQuaternion(q * 3.0f, v, r);
    EXPECT_TRUE(Near(r, want, 1e-4f));

    D3DXVECTOR3 inPlace = v;
    RotateByQuaternion(q, inPlace, inPlace);
    EXPECT_TRUE(Near(inPlace, want));
}

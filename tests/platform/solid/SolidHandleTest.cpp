// Handles: null and bad input give false or nothing, never a crash or a hang.
#include "tests/platform/solid/SolidTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace solidtest;

namespace {

TEST(SolidHandles, NullObjectsNeverOverlap) {
    Body box(Box(2, 2, 2));
    DT_Vector3 pa = {0, 0, 0}, pb = {0, 0, 0}, p = {0, 0, 0};
    // Each slot is null in turn, and then both; all six calls must return false.
    EXPECT_FALSE(DT_GetPenDepth(nullptr, box.handle(), pa, pb));
    EXPECT_FALSE(DT_GetPenDepth(box.handle(), nullptr, pa, pb));
    EXPECT_FALSE(DT_GetPenDepth(nullptr, nullptr, pa, pb));
    EXPECT_FALSE(DT_GetCommonPoint(nullptr, box.handle(), p));
    EXPECT_FALSE(DT_GetCommonPoint(box.handle(), nullptr, p));
    EXPECT_FALSE(DT_GetCommonPoint(nullptr, nullptr, p));
}

TEST(SolidHandles, NullArgumentsAreHarmless) {
    DT_DeleteShape(nullptr);
    DT_DestroyObject(nullptr);
    // Every call below gets a null handle and must return without effect.
    const Pose m = Translation(1, 2, 3);
    DT_SetMatrixf(nullptr, m.data());
    const DT_Vector3 p = {1, 2, 3};
    DT_SetPosition(nullptr, p);

    // A null matrix or position leaves the object where it was.
    Body box(Box(2, 2, 2), Translation(5, 0, 0));
    // If either null call had moved the box, the radius-0.5 probe at (5, 1.3) would miss the box
    // top at y 1. It overlaps it by 0.2 only while the box is still at x 5.
    DT_SetMatrixf(box.handle(), nullptr);
    DT_SetPosition(box.handle(), nullptr);
    Body probe(Sphere(0.5f), Translation(5, 1.3, 0));
    EXPECT_TRUE(PenDepth(probe, box).hit);
}

TEST(SolidHandles, NullShapeGivesNullObject) {
    int client = 0;
    EXPECT_EQ(DT_CreateObject(&client, nullptr), nullptr);
}

TEST(SolidHandles, NonFiniteSizesGiveNoShape) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Only non-finite sizes are refused here; finite negative sizes are accepted and act as their
    // absolute values.
    EXPECT_EQ(DT_NewBox(nan, 1, 1), nullptr);
    EXPECT_EQ(DT_NewBox(1, inf, 1), nullptr);
    EXPECT_EQ(DT_NewBox(1, 1, -inf), nullptr);
    EXPECT_EQ(DT_NewCylinder(nan, 1), nullptr);
    EXPECT_EQ(DT_NewCylinder(1, inf), nullptr);
    EXPECT_EQ(DT_NewCone(inf, 1), nullptr);
    EXPECT_EQ(DT_NewCone(1, nan), nullptr);
    EXPECT_EQ(DT_NewSphere(nan), nullptr);
    EXPECT_EQ(DT_NewSphere(-inf), nullptr);
}

TEST(SolidHandles, NonFinitePoseNeverOverlaps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Body box(Box(2, 2, 2));
    Body ball(Sphere(1));
    // This first overlap shows that any later miss comes from the bad pose.
    ASSERT_TRUE(PenDepth(ball, box).hit);

    for (float bad : {nan, inf}) {
        ball.MoveTo({bad, 0, 0});
        EXPECT_FALSE(PenDepth(ball, box).hit);
        EXPECT_FALSE(PenDepth(box, ball).hit);
        EXPECT_FALSE(Common(ball, box));

        Pose m = Identity();
        // A single bad matrix entry, and not only a bad translation, must stop all overlap.
        m[5] = bad;
        ball.Place(m);
        EXPECT_FALSE(PenDepth(ball, box).hit);
        EXPECT_FALSE(Common(box, ball));
    }
}

TEST(SolidHandles, AnObjectDoesNotCollideWithItself) {
    Body box(Box(2, 2, 2));
    // Null outputs are allowed elsewhere, so only the self-pairing can make these calls return
    // false.
    EXPECT_FALSE(DT_GetPenDepth(box.handle(), box.handle(), nullptr, nullptr));
    EXPECT_FALSE(DT_GetCommonPoint(box.handle(), box.handle(), nullptr));
}

TEST(SolidHandles, OutputPointsMayBeNull) {
    Body box(Box(2, 2, 2));
    Body ball(Sphere(1), Translation(1.5, 0, 0));
    // A radius-1 sphere at x 1.5 overlaps the box by 0.5, so true is expected even with nowhere to
    // write the points.
    EXPECT_TRUE(DT_GetPenDepth(ball.handle(), box.handle(), nullptr, nullptr));
    EXPECT_TRUE(DT_GetCommonPoint(ball.handle(), box.handle(), nullptr));
}

// An object keeps working after its shape is deleted.
TEST(SolidHandles, ObjectOutlivesItsShape) {
    DT_ShapeHandle shape = DT_NewSphere(1);
    ASSERT_NE(shape, nullptr);
    DT_ObjectHandle ball = DT_CreateObject(nullptr, shape);
    ASSERT_NE(ball, nullptr);
    // The shape is deleted before the object is ever moved or queried.
    DT_DeleteShape(shape);
    const DT_Vector3 at = {1.5f, 0, 0};
    DT_SetPosition(ball, at);

    Body box(Box(2, 2, 2));
    DT_Vector3 pa, pb;
    ASSERT_TRUE(DT_GetPenDepth(ball, box.handle(), pa, pb));
    // A positive pb minus pa along x is the +x push that takes the ball out of the box.
    EXPECT_GT(pb[0] - pa[0], 0.0f);
    DT_DestroyObject(ball);
}

// Objects sharing one shape are placed independently.
TEST(SolidHandles, ObjectsShareAShapeButNotAPose) {
    DT_ShapeHandle shape = DT_NewBox(2, 2, 2);
    DT_ObjectHandle left = DT_CreateObject(nullptr, shape);
    DT_ObjectHandle right = DT_CreateObject(nullptr, shape);
    const DT_Vector3 l = {-5, 0, 0}, r = {5, 0, 0};
    DT_SetPosition(left, l);
    DT_SetPosition(right, r);

    // The probe overlaps only the box placed at x 5; the two boxes are 8 apart between their
    // faces.
    Body probe(Sphere(0.5f), Translation(5, 1.3, 0));
    EXPECT_FALSE(DT_GetCommonPoint(probe.handle(), left, nullptr));
    EXPECT_TRUE(DT_GetCommonPoint(probe.handle(), right, nullptr));
    EXPECT_FALSE(DT_GetCommonPoint(left, right, nullptr));

    // Both objects are destroyed before their shared shape is deleted.
    DT_DestroyObject(left);
    DT_DestroyObject(right);
    DT_DeleteShape(shape);
}

}  // namespace

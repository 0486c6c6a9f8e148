// KeyFramedROA carrying a recorded path onto a pose, and the bobbing
// OscilatingPositionROA; both copied through the object tree's cloning.
#include "world/animation/RigidAnimation.h"
#include "world/animation/RigidControllers.h"
#include "world/objects/AnimatedObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float angle) {
    D3DXQUATERNION q;
    // D3DX wants a pointer to the axis, so the axis is taken by value to have an addressable copy.
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

D3DXMATRIX Rotation(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

::testing::AssertionResult Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
    // An AssertionResult lets a failure print both vectors.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

::testing::AssertionResult NearRotation(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = 1e-4f) {
    // Only the upper 3×3 block is compared. D3DX keeps translation in _41.._43, so position is
    // left out.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > eps) {
                return ::testing::AssertionFailure() << "element " << r << c << ": " << a.m[r][c] << " vs " << b.m[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A path that starts away from the origin, turned, and moves and turns.
RigidAnimation Path() {
    RigidAnimation a;
    // Three keys over 2 s are 1 s apart. The first pose is off the origin and turned, so a start
    // pose other than this one gives a non-identity base transform.
    a.Allocate(3, 2.0f, 3);
    a.positions = {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(1, 2, 3)};
    a.orientations = {AxisAngle(D3DXVECTOR3(0, 1, 0), 0.5f), AxisAngle(D3DXVECTOR3(0, 1, 0), 1.0f),
                      AxisAngle(D3DXVECTOR3(1, 0, 0), 0.7f)};
    return a;
}

TEST(KeyFramedROA, StartingAtTheAnimationsOwnFirstPoseChangesNothing) {
    const RigidAnimation path = Path();
    KeyFramedROA roa(&path, &path.orientations[0], &path.positions[0]);
    EXPECT_NEAR(roa.baseRotation.x, 0, 1e-6f);
    EXPECT_NEAR(roa.baseRotation.y, 0, 1e-6f);
    EXPECT_NEAR(roa.baseRotation.z, 0, 1e-6f);
    // Starting from the path's own first pose, the base rotation must be identity up to sign and
    // the offset must be zero.
    EXPECT_NEAR(std::fabs(roa.baseRotation.w), 1, 1e-6f);
    EXPECT_TRUE(Near(roa.baseOffset, D3DXVECTOR3(0, 0, 0)));
    AnimatedObject owner;
    // At t = 2 the owner must sit exactly on the last key.
    roa.Update(&owner, 2.0f);
    EXPECT_TRUE(Near(owner.position, path.positions[2]));
    EXPECT_TRUE(NearRotation(owner.world, Rotation(path.orientations[2])));
}

TEST(KeyFramedROA, SetStartCarriesThePathRigidlyOntoTheGivenPose) {
    const RigidAnimation path = Path();
    const D3DXVECTOR3 start(10, -4, 7);
    const D3DXQUATERNION facing = AxisAngle(D3DXVECTOR3(0.3f, 1, -0.2f), 2.1f);
    KeyFramedROA roa(&path, nullptr, nullptr);
    roa.time = 1.5f;
    roa.SetStart(&start, &facing);
    // SetStart moves time back from 1.5 to 0 and stores the given pose.
    EXPECT_EQ(roa.time, 0.0f);
    EXPECT_EQ(*roa.GetPosition(), start);
    EXPECT_EQ(*roa.GetOrientation(), facing);

    AnimatedObject owner;
    roa.Update(&owner, 0.0f);  // exactly on the given pose
    EXPECT_TRUE(Near(owner.position, start));
    EXPECT_TRUE(NearRotation(owner.world, Rotation(facing)));

    // The whole path moves with it: the pose relative to the first sample,
    // seen from the first sample, is the same as seen from the start pose.
    D3DXMATRIX first = Rotation(path.orientations[0]);
    first._41 = path.positions[0].x;
    first._42 = path.positions[0].y;
    first._43 = path.positions[0].z;
    D3DXMATRIX last = Rotation(path.orientations[2]);
    last._41 = path.positions[2].x;
    last._42 = path.positions[2].y;
    last._43 = path.positions[2].z;
    D3DXMATRIX firstInverse;
    ASSERT_NE(D3DXMatrixInverse(&firstInverse, nullptr, &first), nullptr);
    D3DXMATRIX begin = Rotation(facing);
    begin._41 = start.x;
    begin._42 = start.y;
    begin._43 = start.z;
    // With D3DX row vectors this applies the last key, undoes the first and then places the result
    // at the start pose. At t = 0 last equals first, so the product reduces to begin.
    const D3DXMATRIX expected = last * firstInverse * begin;
    roa.Update(&owner, 2.0f);
    EXPECT_TRUE(Near(owner.position, D3DXVECTOR3(expected._41, expected._42, expected._43)));
    EXPECT_TRUE(NearRotation(owner.world, expected));
}

TEST(KeyFramedROA, HoldsItsLastPoseAndReportsTheEndOnceTheTimeReachesTheDuration) {
    const RigidAnimation path = Path();
    KeyFramedROA roa(&path, &path.orientations[0], &path.positions[0]);
    AnimatedObject owner;
    roa.speed = 2.0f;
    roa.Update(&owner, 0.5f);
    EXPECT_FALSE(roa.IsFinished());
    // Speed 2 turns 0.5 s into 1 s of clip, which lands on the middle key.
    EXPECT_TRUE(Near(owner.position, path.positions[1]));  // speed 2: one second in
    roa.Update(&owner, 0.5f);
    EXPECT_TRUE(roa.IsFinished());
    // Past the duration the owner holds the last key, and SetStart clears the finished state.
    roa.Update(&owner, 3.0f);
    EXPECT_TRUE(Near(owner.position, path.positions[2]));
    roa.SetStart(&owner.position, &path.orientations[0]);
    EXPECT_FALSE(roa.IsFinished());
}

TEST(KeyFramedROA, AnEmptyOrMissingAnimationEndsAtOnceAndKeepsTheStartPose) {
    const RigidAnimation empty;
    const D3DXVECTOR3 start(3, 4, 5);
    const D3DXQUATERNION facing = AxisAngle(D3DXVECTOR3(0, 0, 1), 0.8f);
    for (const RigidAnimation* data : {&empty, static_cast<const RigidAnimation*>(nullptr)}) {
        // Both an empty record and a null pointer must finish at once and leave the owner at the
        // start pose.
        KeyFramedROA roa(data, &facing, &start);
        EXPECT_TRUE(roa.IsFinished());
        AnimatedObject owner;
        roa.Update(&owner, 0.1f);
        EXPECT_TRUE(Near(owner.position, start));
        EXPECT_TRUE(NearRotation(owner.world, Rotation(facing)));
    }
}

TEST(OscilatingPositionROA, BobsAlongItsDirectionAboutTheStart) {
    const D3DXVECTOR3 start(1, 2, 3);
    OscilatingPositionROA bob(start, D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2.0f, 1.0f);
    AnimatedObject owner;
    bob.Update(&owner, 0.5f);
    // The offset is amplitude 2 times the sine of the summed time along +Y. The times add up to
    // 0.5 and then 0.5 + 1.0 = 1.5.
    EXPECT_TRUE(Near(owner.position, D3DXVECTOR3(1, 2 + 2 * std::sin(0.5f), 3)));
    bob.Update(&owner, 1.0f);
    EXPECT_TRUE(Near(owner.position, D3DXVECTOR3(1, 2 + 2 * std::sin(1.5f), 3)));
    EXPECT_EQ(*bob.GetPosition(), owner.position);
    EXPECT_FALSE(bob.IsFinished());
}

TEST(RigidControllers, ACopiedObjectGetsItsOwnControllerOfTheSameKind) {
    const RigidAnimation path = Path();
    AnimatedObject prototype;
    auto* roa = new KeyFramedROA(&path, &path.orientations[0], &path.positions[0]);
    roa->time = 0.75f;
    prototype.SetAnimationController(roa);
    // Copying the object must clone its controller: a new object that shares the record pointer
    // and carries the same time, 0.75.
    AnimatedObject copy(prototype);
    auto* copied = dynamic_cast<KeyFramedROA*>(copy.animationController);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, roa);
    EXPECT_EQ(copied->data, &path);  // the record is shared
    EXPECT_EQ(copied->time, 0.75f);
    EXPECT_EQ(copied->TypeName(), "keyframed_roa");

    AnimatedObject bobbing;
    bobbing.SetAnimationController(
        new OscilatingPositionROA(D3DXVECTOR3(0, 0, 0), D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2, 1));
    AnimatedObject bobbingCopy(bobbing);
    auto* bob = dynamic_cast<OscilatingPositionROA*>(bobbingCopy.animationController);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->TypeName(), "oscilating_position_roa");
    // The fourth constructor argument is the one read back as amplitude.
    EXPECT_EQ(bob->amplitude, 2.0f);
}

}  // namespace

// The perspective camera's look-at and reset against known values.
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares each component within 1e-5.
void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

TEST(Camera, ResetLooksFromItsEyeAtTheSubject) {
    // The 16:9 ratio shows only in _11; the global config is set back to 4:3 at the end.
    gameConfig.aspectRatio = 16.0f / 9.0f;
    Camera camera;
    camera.Reset();
    ExpectVector(camera.at, 0, 0, 0);
    ExpectVector(camera.eye, 0, 0, 31);
    ExpectVector(camera.forward, 0, 0, -1);
    ExpectVector(camera.left, -1, 0, 0);
    ExpectVector(camera.cameraUp, 0, 1, 0);
    // The test expects yaw π for a forward of (0, 0, −1) and zero pitch for a level view.
    EXPECT_NEAR(camera.yaw, D3DX_PI, 1e-5);
    EXPECT_NEAR(camera.pitch, 0, 1e-6);
    // Near 1, far 3500, the configured aspect ratio.
    const float cotangent = 1 / std::tan(D3DX_PI / 8);
    // A vertical field of view of π/4 gives cot(π/8) ≈ 2.414 in _22 and 2.414 / 1.778 ≈ 1.358 in
    // _11; with near 1, far / (near − far) = 3500 / (1 − 3500) ≈ −1.000286 fills both _33 and _43.
    EXPECT_NEAR(camera.projection._22, cotangent, 1e-5);
    EXPECT_NEAR(camera.projection._11, cotangent / (16.0f / 9.0f), 1e-5);
    EXPECT_NEAR(camera.projection._33, 3500 / (1 - 3500.0f), 1e-6);
    EXPECT_NEAR(camera.projection._43, 3500 / (1 - 3500.0f), 1e-6);
    gameConfig.aspectRatio = 4.0f / 3.0f;
}

TEST(Camera, ResetAimsAtTheInstalledSubject) {
    // Static, so the address the captureless hook returns stays valid; the hook is cleared at the
    // end.
    static const D3DXVECTOR3 subject(0, 10, 0);
    SetCameraSubject([] { return &subject; });
    Camera camera;
    camera.Reset();
    ExpectVector(camera.at, 0, 10, 0);
    // Looking up at the subject: the pitch of an upward view is negative.
    EXPECT_LT(camera.pitch, 0.0f);
    // From (0, 0, 31) to (0, 10, 0) the view rises 10 over 31, so pitch = −atan2(10, 31) ≈ −0.312.
    EXPECT_NEAR(camera.pitch, -std::atan2(10.0f, 31.0f), 1e-5);
    EXPECT_LT(camera.forward.z, 0);
    EXPECT_GT(camera.forward.y, 0);
    SetCameraSubject(nullptr);
}

TEST(Camera, RestoreHomeUsesTheHomeView) {
    Camera camera;
    // A tilted up axis that RestoreHome must put back to Y.
    camera.up = D3DXVECTOR3(1, 0, 0);
    camera.RestoreHome();
    ExpectVector(camera.up, 0, 1, 0);
    ExpectVector(camera.eye, 0, 0, 31);
    ExpectVector(camera.at, 0, 0, 16);
    ExpectVector(camera.forward, 0, 0, -1);
}

struct Degenerate {
    const char* name;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    D3DXVECTOR3 up;
};

// gtest prints each row by its name.
std::ostream& operator<<(std::ostream& out, const Degenerate& c) { return out << c.name; }

class DegenerateLookAt : public testing::TestWithParam<Degenerate> {};

// Each row gives a look-at with no usable frame: a zero direction, a direction along up, or a zero
// up. View, eye and forward from the earlier look-at must survive with yaw and pitch still finite,
// and a sound look-at afterwards must still turn the camera.
TEST_P(DegenerateLookAt, KeepsThePreviousView) {
    const Degenerate& c = GetParam();
    Camera camera;
    camera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 0, 0));
    const D3DXMATRIX before = camera.view;
    camera.up = c.up;
    camera.SetLookAt(c.eye, c.at);
    EXPECT_EQ(camera.view, before);
    ExpectVector(camera.eye, 0, 0, 31);
    ExpectVector(camera.forward, 0, 0, -1);
    EXPECT_TRUE(std::isfinite(camera.yaw) && std::isfinite(camera.pitch));
    // A sound look-at afterwards works as usual.
    camera.up = D3DXVECTOR3(0, 1, 0);
    camera.SetLookAt(D3DXVECTOR3(0, 0, -31), D3DXVECTOR3(0, 0, 0));
    ExpectVector(camera.forward, 0, 0, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DegenerateLookAt,
    testing::Values(Degenerate{"eye_on_target", {3, 4, 5}, {3, 4, 5}, {0, 1, 0}},
                    Degenerate{"target_straight_above", {0, 0, 0}, {0, 10, 0}, {0, 1, 0}},
                    Degenerate{"target_straight_below", {0, 0, 0}, {0, -10, 0}, {0, 1, 0}},
                    Degenerate{"zero_up", {0, 0, 31}, {0, 0, 0}, {0, 0, 0}}),
    [](const testing::TestParamInfo<Degenerate>& info) { return std::string(info.param.name); });

TEST(OrthogonalCamera, CoversTheSquareAndIgnoresOperations) {
    OrthogonalCamera camera;
    const D3DXVECTOR3 corner(1, 1, 0);
    D3DXVECTOR3 clip;
    // The corner (1, 1, 0) comes through the projection unchanged.
    D3DXVec3TransformCoord(&clip, &corner, &camera.projection);
    ExpectVector(clip, 1, 1, 0);
    // SetLookAt and Update are ignored: the eye stays at the origin and no controller appears.
    camera.SetLookAt(D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(0, 0, 0));
    camera.Update(1);
    EXPECT_EQ(camera.GetController(), nullptr);
    ExpectVector(camera.eye, 0, 0, 0);
}

}  // namespace

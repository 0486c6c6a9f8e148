// The camera controllers at steady and at very low frame rates, the shake,
// the glide to a view and the camera operations that install them.
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared state the World hooks read; it outlives each test, so tests set what they depend on
// first, and those changing shaking, planet or subjectUp put them back.
D3DXVECTOR3 subject(0, 0, 0);
D3DXVECTOR3 subjectUp(0, 1, 0);
bool shaking = false;
const char* planet = nullptr;

// Installs the world hooks on the statics above.
struct World {
    // The hooks are captureless lambdas returning these statics' addresses, so the camera code
    // always reads whatever the test last stored.
    World() {
        SetCameraSubject([] { return static_cast<const D3DXVECTOR3*>(&subject); });
        SetCameraSubjectUp([] { return static_cast<const D3DXVECTOR3*>(&subjectUp); });
        SetCameraVibrationFlag(&shaking);
        SetCameraPlanetName([] { return planet; });
    }
    // Clears every hook so later tests see none installed.
    ~World() {
        SetCameraSubject(nullptr);
        SetCameraSubjectUp(nullptr);
        SetCameraVibrationFlag(nullptr);
        SetCameraPlanetName(nullptr);
    }
};

// Any NaN or infinity among eye, target and the view's diagonal or _43 fails the frame.
bool Finite(const ICamera& c) {
    for (float v : {c.eye.x, c.eye.y, c.eye.z, c.at.x, c.at.y, c.at.z, c.view._11, c.view._22, c.view._33, c.view._43}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A camera looking down -Z at the origin from (0, 0, 31), as at start-up.
void Start(Camera& camera) {
    camera.up = D3DXVECTOR3(0, 1, 0);
    camera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 0, 16));
}

struct Rate {
    const char* name;
    float hz;
};

// gtest prints the parameter through this, so failures name the rate.
void PrintTo(const Rate& r, std::ostream* os) { *os << r.name; }

class FollowCameras : public ::testing::TestWithParam<Rate> {};

TEST_P(FollowCameras, SSPlayerControllerClosesOnThePlayerWithoutEverOvershooting) {
    World world;
    subject = D3DXVECTOR3(2, 0, 3);
    subjectUp = D3DXVECTOR3(0, 1, 0);
    Camera camera;
    Start(camera);
    SSPlayerCameraController controller(12, 1.8f, 16);
    // The controller matches the one Reset installs (target rate 12, eye rate 1.8, distance 16);
    // its eye aims at subject + up × 16 = (2, 16, 3).
    const D3DXVECTOR3 eyeGoal = subject + subjectUp * 16.0f;
    const float dt = 1.0f / GetParam().hz;
    float atGap = Distance(camera.at, subject);
    float eyeGap = Distance(camera.eye, eyeGoal);
    // Twelve seconds of frames, 720 at 60 Hz and 60 at 5 Hz; neither gap may grow by more than
    // 1e-4 in any frame, which is what catches an overshoot.
    for (float t = 0; t < 12.0f; t += dt) {
        controller.Update(&camera, dt);
        ASSERT_TRUE(Finite(camera)) << t;
        const float a = Distance(camera.at, subject);
        const float e = Distance(camera.eye, eyeGoal);
        ASSERT_LE(a, atGap + 1e-4f) << t;
        ASSERT_LE(e, eyeGap + 1e-4f) << t;
        atGap = a;
        eyeGap = e;
    }
    EXPECT_LT(atGap, 1e-3f);
    EXPECT_LT(eyeGap, 1e-2f);
    // The camera hangs above the player looking down at it.
    EXPECT_LT(camera.forward.y, -0.99f);
}

TEST_P(FollowCameras, FollowPlayerControllerTurnsTowardsThePlayerFromWhereItStands) {
    World world;
    subject = D3DXVECTOR3(10, -5, 0);
    Camera camera;
    Start(camera);
    FollowPlayerCameraController controller;
    // Rate × dt is 35/60 ≈ 0.58 at 60 Hz and 7 at 5 Hz; only the target may move, so eye and up
    // are checked unchanged after 200 frames.
    EXPECT_EQ(controller.rate, 35.0f);
    const float dt = 1.0f / GetParam().hz;
    float gap = Distance(camera.at, subject);
    for (int i = 0; i < 200; ++i) {
        controller.Update(&camera, dt);
        ASSERT_TRUE(Finite(camera));
        const float g = Distance(camera.at, subject);
        ASSERT_LE(g, gap + 1e-4f);
        gap = g;
    }
    EXPECT_LT(gap, 1e-3f);
    EXPECT_EQ(camera.eye, D3DXVECTOR3(0, 0, 31));
    EXPECT_EQ(camera.up, D3DXVECTOR3(0, 1, 0));
}

// 5 Hz puts rate x dt far above 2 for both: an unclamped blend would swing
// ever further past the player.
INSTANTIATE_TEST_SUITE_P(Rates, FollowCameras, ::testing::Values(Rate{"Steady60Hz", 60}, Rate{"Slow5Hz", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A zero dt must leave eye and target as set and the view matrix within 1e-5.
TEST(SSPlayerCameraController, AFrameOfNoTimeMovesNothing) {
    World world;
    subject = D3DXVECTOR3(5, 5, 5);
    Camera camera;
    Start(camera);
    // A view away from the subject at (5, 5, 5), so any movement would show.
    camera.SetLookAt(D3DXVECTOR3(3, 4, 31), D3DXVECTOR3(1, 0, 0));
    const D3DXMATRIX view = camera.view;
    SSPlayerCameraController(12, 1.8f, 16).Update(&camera, 0);
    EXPECT_EQ(camera.eye, D3DXVECTOR3(3, 4, 31));
    EXPECT_EQ(camera.at, D3DXVECTOR3(1, 0, 0));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(camera.view.m[r][c], view.m[r][c], 1e-5f);
    }
}

TEST(SSPlayerCameraController, ABlendOfOneOrMoreLandsExactlyOnThePlayer) {
    World world;
    subject = D3DXVECTOR3(4, 1, -2);
    // With target rate 12 these frames give rate × dt of 1, 2 and 6; each must put the target on
    // the subject, neither short nor past.
    for (float frame : {1.0f / 12.0f, 2.0f / 12.0f, 0.5f}) {
        Camera camera;
        Start(camera);
        SSPlayerCameraController(12, 1.8f, 16).Update(&camera, frame);
        EXPECT_NEAR(Distance(camera.at, subject), 0.0f, 1e-5f) << frame;
    }
}

TEST(SSPlayerCameraController, TheEyeChasesThePointAboveThePlayerAlongItsUpAxis) {
    World world;
    subject = D3DXVECTOR3(0, 0, 10);
    subjectUp = D3DXVECTOR3(0, 0, 1);  // standing on the +Z side of a planet
    Camera camera;
    Start(camera);
    SSPlayerCameraController controller(12, 1.8f, 16);
    // 1200 frames of 1/60 s, 20 s in all; the eye settles at (0, 0, 10) + (0, 0, 1) × 16 = (0, 0,
    // 26).
    for (int i = 0; i < 1200; ++i) controller.Update(&camera, 1.0f / 60.0f);
    EXPECT_LT(Distance(camera.eye, D3DXVECTOR3(0, 0, 26)), 1e-2f);
    // Restores the shared up axis for later tests.
    subjectUp = D3DXVECTOR3(0, 1, 0);
}

// sin(totalTime x 84) = 1.
constexpr float kPeak = 3.14159265f / 168.0f;

struct Shake {
    const char* planet;
    float amplitude;
};

// gtest names each case by its planet, or "none" for a null name.
void PrintTo(const Shake& s, std::ostream* os) { *os << (s.planet ? s.planet : "none"); }

class ShakeAmplitude : public ::testing::TestWithParam<Shake> {};

// At the peak the offset is cameraUp + left + forward scaled by the planet's amplitude; the test
// expects CameraShake to leave that amplitude in shakeAmplitude and keep it there once shaking
// stops and the offset drops to zero.
TEST_P(ShakeAmplitude, DependsOnThePlanetAndPersists) {
    World world;
    Camera camera;
    Start(camera);
    shaking = true;
    planet = GetParam().planet;
    // Reset to 0.1 each run because the static keeps the last planet's value; "menu" and no planet
    // are expected to leave it at 0.1.
    DummyCameraController::shakeAmplitude = 0.1f;
    // 84 × π/168 = π/2, the top of the sine.
    totalTime = kPeak;
    const D3DXVECTOR3 axes = camera.cameraUp + camera.left + camera.forward;
    const D3DXVECTOR3 offset = CameraShake(camera, DummyCameraController::shakeAmplitude);
    EXPECT_NEAR(DummyCameraController::shakeAmplitude, GetParam().amplitude, 1e-6f);
    EXPECT_NEAR(Distance(offset, axes * GetParam().amplitude), 0.0f, 1e-5f);
    shaking = false;
    EXPECT_EQ(CameraShake(camera, DummyCameraController::shakeAmplitude), D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(DummyCameraController::shakeAmplitude, GetParam().amplitude, 1e-6f);
    // Puts the shared planet back for later tests.
    planet = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Planets, ShakeAmplitude,
                         ::testing::Values(Shake{"iuranus", 0.07f}, Shake{"boiler", 0.23f}, Shake{"menu", 0.1f},
                                           Shake{nullptr, 0.1f}),
                         [](const auto& info) { return std::string(info.param.planet ? info.param.planet : "none"); });

TEST(DummyCameraController, ShakesItsTargetOnlyAndComesBackWhenTheShakingStops) {
    World world;
    Camera camera;
    Start(camera);
    planet = "boiler";
    shaking = true;
    DummyCameraController controller;
    // The unshaken target; the eye is expected to stay at (0, 0, 31) every frame.
    const D3DXVECTOR3 base = camera.at;
    float largest = 0;
    for (int i = 0; i < 120; ++i) {
        // totalTime is set by hand from 0 to 119/60 s, so the shake's sine runs through many
        // cycles.
        totalTime = static_cast<float>(i) / 60.0f;
        controller.Update(&camera, 1.0f / 60.0f);
        EXPECT_EQ(camera.eye, D3DXVECTOR3(0, 0, 31));
        largest = std::max(largest, Distance(camera.at, base));
    }
    // Never further than one frame's shake: the offsets do not pile up.
    EXPECT_LE(largest, 0.23f * std::sqrt(3.0f) + 1e-3f);
    // The upper bound is boiler's 0.23 times √3, the length of a sum of three orthogonal unit
    // axes; the lower one shows the target did move.
    EXPECT_GT(largest, 0.1f);
    shaking = false;
    // One update after shaking stops must put the target back exactly on its base.
    controller.Update(&camera, 1.0f / 60.0f);
    EXPECT_EQ(camera.at, base);
    planet = nullptr;
}

TEST(DummyCameraController, ATargetSetFromOutsideBecomesTheNewBase) {
    World world;
    Camera camera;
    Start(camera);
    shaking = true;
    totalTime = kPeak;
    DummyCameraController controller;
    // The first update shakes the target at the sine's peak; the outside SetLookAt then moves it
    // to (5, 0, 0), and once shaking stops the controller must return there, not to (0, 0, 16).
    controller.Update(&camera, 0.1f);
    camera.SetLookAt(camera.eye, D3DXVECTOR3(5, 0, 0));
    controller.Update(&camera, 0.1f);
    shaking = false;
    controller.Update(&camera, 0.1f);
    EXPECT_EQ(camera.at, D3DXVECTOR3(5, 0, 0));
}

TEST(TargetPoint, GlidesOntoItsGoalAndSnapsWhenClose) {
    // A steady and a slow rate; one 5 Hz step covers twelve times the time of a 60 Hz one.
    for (float hz : {60.0f, 5.0f}) {
        Camera camera;
        Start(camera);
        const D3DXVECTOR3 goalEye(100, 20, 40);
        const D3DXVECTOR3 goalAt(0, 5, 4);
        TargetPoint glide(goalEye, goalAt);
        EXPECT_FALSE(glide.IsFinished());
        int frames = 0;
        float gap = Distance(camera.eye, goalEye);
        while (!glide.IsFinished()) {
            // Caps the glide at 5000 frames so one that never finishes fails instead of hanging.
            ASSERT_LT(++frames, 5000) << hz;
            glide.Update(&camera, 1.0f / hz);
            ASSERT_TRUE(Finite(camera)) << hz;
            const float g = Distance(camera.eye, goalEye);
            ASSERT_LE(g, gap + 1e-4f) << hz;
            gap = g;
        }
        EXPECT_EQ(camera.eye, goalEye) << hz;  // snapped
        EXPECT_EQ(camera.at, goalAt) << hz;
        // The weights are expected back at 3 and 2 once the glide has ended.
        EXPECT_EQ(glide.eyeWeight, 3.0f);
        EXPECT_EQ(glide.atWeight, 2.0f);
        EXPECT_TRUE(glide.IsFinished());  // resting there, it stays finished
    }
}

TEST(TargetPoint, AGoalEqualToTheViewIsReachedAtOnce) {
    Camera camera;
    Start(camera);
    // The goal is the current view, so nothing has to move.
    TargetPoint glide(camera.eye, camera.at);
    glide.Update(&camera, 1.0f / 60.0f);
    EXPECT_EQ(camera.eye, D3DXVECTOR3(0, 0, 31));
    EXPECT_EQ(camera.at, D3DXVECTOR3(0, 0, 16));
    // Right after the update eyeWeight is above 3, and asking IsFinished brings it to 3: the test
    // expects IsFinished to settle the glide, not only report on it.
    EXPECT_GT(glide.eyeWeight, 3.0f);
    EXPECT_TRUE(glide.IsFinished());
    EXPECT_EQ(glide.eyeWeight, 3.0f);
}

TEST(TargetPoint, ALongFrameLandsOnTheGoalInsteadOfFlyingPastIt) {
    Camera camera;
    Start(camera);
    // From (0, 0, 31) towards eye (50, 0, 0), a single 2 s frame must land exactly on the goal and
    // finish.
    TargetPoint glide(D3DXVECTOR3(50, 0, 0), D3DXVECTOR3(0, 0, 0));
    glide.Update(&camera, 2.0f);  // 0.4 x 5 x 2 = 4 times the gap unclamped
    EXPECT_EQ(camera.eye, D3DXVECTOR3(50, 0, 0));
    EXPECT_TRUE(glide.IsFinished());
}

TEST(TargetPoint, SnapsTheCameraItMovesNotTheCurrentOne) {
    Camera glided;
    Camera other;
    Start(glided);
    Start(other);
    ICamera* const previous = currentCamera;
    // currentCamera is global; pointing it at another camera checks that the snap goes to the
    // camera MoveTo was called on. It is restored at the end.
    currentCamera = &other;
    TargetPoint* glide = glided.MoveTo(D3DXVECTOR3(0, 10, 31), D3DXVECTOR3(0, 0, 0));
    // At most 3000 frames of 1/60 s, stopping once the glide reports finished.
    for (int i = 0; i < 3000 && !glide->IsFinished(); ++i) glided.Update(1.0f / 60.0f);
    EXPECT_EQ(glided.eye, D3DXVECTOR3(0, 10, 31));
    EXPECT_EQ(other.eye, D3DXVECTOR3(0, 0, 31));
    EXPECT_EQ(other.at, D3DXVECTOR3(0, 0, 16));
    currentCamera = previous;
}

TEST(Camera, OperationsInstallTheirControllers) {
    Camera camera;
    // Reset installs the default controller: target rate 12, eye rate 1.8, distance 16.
    camera.Reset();
    auto* ss = dynamic_cast<SSPlayerCameraController*>(camera.GetController());
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->TypeName(), "ss_player_camera_controller");
    EXPECT_EQ(ss->targetRate, 12.0f);
    EXPECT_EQ(ss->eyeRate, 1.8f);
    EXPECT_EQ(ss->distance, 16.0f);

    camera.UseSSPlayerController(3, 4, 5);
    ss = dynamic_cast<SSPlayerCameraController*>(camera.GetController());
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->distance, 5.0f);
    camera.UseDummyController();
    EXPECT_EQ(camera.GetController()->TypeName(), "dummy_camera_controller");
    camera.UseFollowPlayerController();
    EXPECT_EQ(camera.GetController()->TypeName(), "follow_player_camera_controller");
    camera.MoveTo(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 0));
    // Called right after another MoveTo, the second glide replaces the first as the installed
    // controller.
    TargetPoint* second = camera.MoveTo(D3DXVECTOR3(4, 5, 6), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(camera.GetController(), second);
    EXPECT_EQ(second->TypeName(), "target_point");
    EXPECT_EQ(second->goalEye, D3DXVECTOR3(4, 5, 6));
    EXPECT_FALSE(camera.GetController()->IsFinished());
    camera.UseDefaultSSPlayerController();
    EXPECT_EQ(camera.GetController()->TypeName(), "ss_player_camera_controller");
}

TEST(OrthogonalCamera, HasNoControllerToInstall) {
    OrthogonalCamera camera;
    // Each operation is a no-op here: no controller is ever installed and MoveTo hands back null.
    camera.UseDummyController();
    camera.UseDefaultSSPlayerController();
    EXPECT_EQ(camera.MoveTo(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, 0, 0)), nullptr);
    EXPECT_EQ(camera.GetController(), nullptr);
}

}  // namespace

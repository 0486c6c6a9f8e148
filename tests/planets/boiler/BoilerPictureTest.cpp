// The boiler's props through the real render path: the door across the path
// on top of the planet and a fireball in flight, each drawn with and without
// the prop to show that it is there (frames left in test-frames/ for a
// person to look at).
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"
#include "world/planet/PlanetManager.h"
#include "world/support/WorldTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class BoilerViewState : public RecordingState {
public:
    using RecordingState::RecordingState;
    void RenderOpaque() override {
        RecordingState::RenderOpaque();
        worldtest::WithDepthTest([] {
            PlanetManager::Instance()->Render();
            BoilerAnimatedObjectManager::Instance()->Render();
            BoilerFireballManager::Instance()->Render();
        });
    }
};

class BoilerPicture : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                                                  "<options quality=\"medium\"/>"));
        for (const char* file : {"planets.xml", "planets_atmosphere.xml", "boiler/boiler_animated_objects.xml",
                                 "boiler/boiler_fireballs.xml", "boiler/boiler_static_collisions.xml",
                                 "boiler/boiler_fire_platforms.xml"}) {
            data.CopyBuilt("xml", "xml", file);
        }
        data.WriteLocation();
        stateTable[0] = &state;
        ASSERT_TRUE(game.Init()) << game.FailedStep();
        boiler = PlanetManager::Instance()->FindPlanet("boiler");
        ASSERT_NE(boiler, nullptr);
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
    }
    void TearDown() override {
        game.Shutdown();
        stateTable[0] = nullptr;
        currentState = nullptr;
    }

    harness::Frame Shoot(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = up;
        perspectiveCamera.SetLookAt(eye, at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
        harness::CaptureFrames(true);
        currentState = &state;
        RenderFrame();
        harness::CaptureFrames(false);
        return harness::LastFrame();
    }
    // Where a world point lands on the frame, in pixels from the top left.
    static void Project(const harness::Frame& frame, const D3DXVECTOR3& p, int& x, int& y) {
        const D3DXMATRIX viewProjection = perspectiveCamera.view * perspectiveCamera.projection;
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &p, &viewProjection);
        x = static_cast<int>((clip.x * 0.5f + 0.5f) * static_cast<float>(frame.width - 1));
        y = static_cast<int>((0.5f - clip.y * 0.5f) * static_cast<float>(frame.height - 1));
    }
    // The mean per-channel difference of two frames in a square round (x, y).
    static double Difference(const harness::Frame& a, const harness::Frame& b, int x, int y, int half) {
        double sum = 0;
        int count = 0;
        for (int py = y - half; py <= y + half; ++py) {
            for (int px = x - half; px <= x + half; ++px) {
                if (px < 0 || py < 0 || px >= a.width || py >= a.height) continue;
                sum += std::abs(a.R(px, py) - b.R(px, py)) + std::abs(a.G(px, py) - b.G(px, py)) +
                       std::abs(a.B(px, py) - b.B(px, py));
                count += 3;
            }
        }
        return count ? sum / count : 0;
    }

    TestData data;
    BoilerViewState state{"menu_state"};  // the state Game::Start enters
    Game game;
    Planet* boiler = nullptr;
};

TEST_F(BoilerPicture, TheDoorStandsAcrossThePathOnTopOfTheBoiler) {
    AnimatedObject* door = BoilerAnimatedObjectManager::Instance()->Find("door");
    ASSERT_NE(door, nullptr);
    const D3DXVECTOR3 c = boiler->position;
    // From the start's side, a little above the path, looking at the door.
    const D3DXVECTOR3 eye = c + D3DXVECTOR3(0, 29, 14);
    const D3DXVECTOR3 at = door->position + door->up * 3.0f;
    const harness::Frame with = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
    harness::WritePng(with, TestData::FramePath("boiler_door.png"));
    IMesh* mesh = door->mesh;
    door->mesh = nullptr;
    const harness::Frame without = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
    door->mesh = mesh;
    int x = 0, y = 0;
    Project(with, at, x, y);
    EXPECT_GT(Difference(with, without, x, y, 20), 20.0);
    // Well beside the door the two frames agree.
    EXPECT_LT(Difference(with, without, 60, 60, 20), 1.0);
}

TEST_F(BoilerPicture, AFireballShowsInFlightOverTheBoiler) {
    BoilerFireballManager* balls = BoilerFireballManager::Instance();
    IntelligentObject* ball = balls->Find("fireball_1");
    ASSERT_NE(ball, nullptr);
    // Half way up its arc.
    ball->SetPosition(ball->position + ball->up * 2.0f + ball->right * 1.2f);
    const D3DXVECTOR3 at = ball->position;
    const D3DXVECTOR3 eye = at + ball->up * 3.0f - ball->front * 7.0f;
    const harness::Frame with = Shoot(eye, at, ball->up);
    harness::WritePng(with, TestData::FramePath("boiler_fireball.png"));
    IMesh* mesh = ball->mesh;
    ball->mesh = nullptr;
    const harness::Frame without = Shoot(eye, at, ball->up);
    ball->mesh = mesh;
    int x = 0, y = 0;
    Project(with, at, x, y);
    EXPECT_GT(Difference(with, without, x, y, 10), 20.0);
}

}  // namespace

// The boiler boss seen as the player sees it: its flame zones round the far
// pole, three burning and the safe one dark, drawn through the real render
// path with the flames' particles (frames left in test-frames/ for a person
// to look at).
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A recording state that also draws the planets in its opaque pass and the particles in its
// transparent pass, so each captured frame shows the boiler and its flames through the game's own
// render calls.
class FlamesViewState : public RecordingState {
public:
    using RecordingState::RecordingState;
    void RenderOpaque() override {
        RecordingState::RenderOpaque();
        // Depth test with less-or-equal and depth writes on while the planets draw, so the near
        // side of the planet hides what lies behind it.
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        PlanetManager::Instance()->Render();
        // Depth writes are switched off again once the planets are drawn, and the transparent pass
        // that follows starts with them off.
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    void RenderTransparent() override {
        RecordingState::RenderTransparent();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Source alpha onto one is additive blending: each particle adds its colour, scaled by its
        // alpha, to what is already drawn, so overlapping flames brighten.
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        ParticlesManager::Instance()->Render();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        // Blending and the depth test end off; the opaque pass turns the depth test back on each
        // frame.
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
};

class BossPicture : public testing::Test {
protected:
    void SetUp() override {
        // A windowed 800 x 600 config, with only the four built xml files the picture needs copied
        // beside it.
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                                                  "<options quality=\"medium\"/>"));
        for (const char* file : {"planets.xml", "planets_atmosphere.xml", "boiler/boiler_fire_platforms.xml",
                                 "boiler/boiler_enemies.xml"}) {
            data.CopyBuilt("xml", "xml", file);
        }
        data.WriteLocation();
        // The recording state is put in slot 0 before Init; TearDown clears the slot and
        // currentState after Shutdown.
        stateTable[0] = &state;
        ASSERT_TRUE(game.Init()) << game.FailedStep();
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
        boiler = PlanetManager::Instance()->FindPlanet("boiler");
        ASSERT_NE(boiler, nullptr);
    }
    void TearDown() override {
        game.Shutdown();
        stateTable[0] = nullptr;
        currentState = nullptr;
    }

    // Fixed 60 frames a second with no rendering: 0.5 s is 30 steps, 2 s is 120. Each frame steps
    // the platforms, then the enemy AI, then the particles.
    void Run(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            FirePlatformsManager::Instance()->Update(1.0f / 60.0f);
            BoilerEnemyManager::Instance()->UpdateAI(1.0f / 60.0f);
            ParticlesManager::Instance()->Update(1.0f / 60.0f);
        }
    }

    harness::Frame Shoot() {
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = up;
        perspectiveCamera.SetLookAt(eye, at);
        // The frustum planes are taken after SetLookAt, so culling uses the view being shot.
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
        harness::CaptureFrames(true);
        currentState = &state;
        // Capture is on for exactly one rendered frame, and LastFrame returns it.
        RenderFrame();
        harness::CaptureFrames(false);
        return harness::LastFrame();
    }
    // D3DXVec3TransformCoord divides by w, giving x and y in -1..1. These map to pixels with y
    // flipped because rows run downwards. For example, clip (0, 0) on 800 x 600 gives x = 0.5 *
    // 799 = 399 and y = 0.5 * 599 = 299, both truncated.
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
                // Pixels off the frame are skipped, and count holds channels, not pixels. With
                // half 6 and the square fully inside, that is 169 pixels and 507 channels; a
                // square wholly outside gives 0.
                if (px < 0 || py < 0 || px >= a.width || py >= a.height) continue;
                sum += std::abs(a.R(px, py) - b.R(px, py)) + std::abs(a.G(px, py) - b.G(px, py)) +
                       std::abs(a.B(px, py) - b.B(px, py));
                count += 3;
            }
        }
        return count ? sum / count : 0;
    }
    // Where a platform's flames stand on the frame.
    void Flames(const harness::Frame& frame, int platformId, int& x, int& y) const {
        const IntelligentObject* anchor = FirePlatformsManager::Instance()->Find(platformId);
        // The probe point is 0.8 along the platform's up from its position.
        Project(frame, anchor->position + anchor->up * 0.8f, x, y);
    }

    TestData data;
    FlamesViewState state{"menu_state"};  // the state Game::Start enters
    Game game;
    Planet* boiler = nullptr;
    D3DXVECTOR3 eye, at, up;
};

TEST_F(BossPicture, ThreeZonesBurnRoundTheFarPoleWhileTheSafeOneIsDark) {
    // Above the far pole, looking down at the four zones.
    const D3DXVECTOR3 c = boiler->position;
    // The camera sits 12 up and 45 back along -z from the boiler's centre and looks at the point
    // 24 along -z.
    at = c + D3DXVECTOR3(0, 0, -24);
    eye = c + D3DXVECTOR3(0, 12, -45);
    up = D3DXVECTOR3(0, 1, 0);
    Run(0.5f);
    // Half a second of steps before the boss starts gives the reference frame.
    const harness::Frame idle = Shoot();
    BoilerEnemyManager::Instance()->StartBossSequence("boiler");
    Run(2.0f);
    const harness::Frame burning = Shoot();
    harness::WritePng(burning, TestData::FramePath("boiler_boss_zones.png"));
    // Zone 1 (main platform 13) has the first turn: dark; the mains of the
    // other three burn.
    for (int platform : {16, 19, 22}) {
        SCOPED_TRACE(platform);
        ASSERT_TRUE(FirePlatformsManager::Instance()->IsFiring(platform));
        int x = 0, y = 0;
        Flames(burning, platform, x, y);
        // The projected flame point must lie inside the frame, so the difference square is sampled
        // on it.
        ASSERT_TRUE(x > 0 && y > 0 && x < burning.width && y < burning.height);
        EXPECT_GT(Difference(burning, idle, x, y, 6), 10.0);
    }
    int x = 0, y = 0;
    Flames(burning, 13, x, y);
    // Platform 13 uses a smaller 7 x 7 square and must stay within a mean of 2 of the idle frame.
    EXPECT_LT(Difference(burning, idle, x, y, 3), 2.0);
}

}  // namespace

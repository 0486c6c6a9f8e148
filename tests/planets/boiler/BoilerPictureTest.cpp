// The boiler's props through the real render path: the door across the path
// on top of the planet and a fireball in flight, each drawn with and without
// the prop to show that it is there, and the boss's flame zones round the
// far pole, three burning and the safe one dark, and the scripts' two fixed
// views (frames left in test-frames/ for a person to look at).
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/script/LuaVM.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdlib>

namespace {

class BoilerViewState : public RecordingState {
public:
    using RecordingState::RecordingState;
    void RenderOpaque() override {
        RecordingState::RenderOpaque();
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        PlanetManager::Instance()->Render();
        BoilerAnimatedObjectManager::Instance()->Render();
        BoilerFireballManager::Instance()->Render();
        LeversManager::Instance()->Render();
        CanonsManager::Instance()->Render();
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    // The flames over the depth the opaque pass left.
    void RenderTransparent() override {
        RecordingState::RenderTransparent();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        ParticlesManager::Instance()->Render();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
};

class BoilerPicture : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                                                  "<options quality=\"medium\"/>"));
        for (const char* file : {"planets.xml", "planets_atmosphere.xml", "boiler/boiler_animated_objects.xml",
                                 "boiler/boiler_fireballs.xml", "boiler/boiler_static_collisions.xml",
                                 "boiler/boiler_fire_platforms.xml", "boiler/boiler_levers.xml",
                                 "boiler/boiler_canons.xml", "boiler/boiler_enemies.xml"}) {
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

TEST_F(BoilerPicture, LeversStandBeforeTheDoorAndCanonsBehindIt) {
    // Start-up made both.
    ASSERT_NE(LeversManager::Existing(), nullptr);
    ASSERT_NE(CanonsManager::Existing(), nullptr);
    // The last lever before the door, the first canon past it.
    LeverObject* lever = LeversManager::Instance()->Find(3);
    CanonObject* canon = CanonsManager::Instance()->Find(1);
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(canon, nullptr);
    const D3DXVECTOR3 c = boiler->position;
    // High over the start's side, looking down over the levers, the door
    // and, above its top, the canons beyond it.
    const D3DXVECTOR3 eye = c + D3DXVECTOR3(0, 55, 8);
    const D3DXVECTOR3 at = c + D3DXVECTOR3(0, 24, -1);
    const harness::Frame with = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
    harness::WritePng(with, TestData::FramePath("boiler_levers_canons.png"));
    // Each drawn thing in turn left out: its moving part with its base.
    struct Part {
        Object* object;
        IMesh** base;
        D3DXVECTOR3 point;
    };
    const Part parts[] = {{lever, &lever->baseMesh, lever->position + lever->up * 0.4f},
                          {canon, &canon->baseMesh, canon->position + canon->up * 0.5f}};
    for (const Part& part : parts) {
        IMesh* mesh = part.object->mesh;
        IMesh* base = *part.base;
        part.object->mesh = nullptr;
        *part.base = nullptr;
        const harness::Frame without = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
        part.object->mesh = mesh;
        *part.base = base;
        int x = 0, y = 0;
        Project(with, part.point, x, y);
        EXPECT_GT(Difference(with, without, x, y, 4), 20.0) << (part.object == lever ? "lever" : "canon");
    }
    // As the player comes up to a lever, and to a canon from behind.
    for (const Part& part : parts) {
        Object& object = *part.object;
        const D3DXVECTOR3 near = object.position + object.up * 0.8f;
        const harness::Frame close = Shoot(near + object.up * 2.0f - object.front * 4.0f, near, object.up);
        harness::WritePng(close, TestData::FramePath(part.object == lever ? "boiler_lever.png" : "boiler_canon.png"));
    }
    // Thrown and opened, as accepted kicks leave them once their motions ran out.
    lever->activated = true;
    canon->activated = true;
    for (int frame = 0; frame < 120; ++frame) {
        LeversManager::Instance()->Update(1.0f / 60.0f);
        CanonsManager::Instance()->Update(1.0f / 60.0f);
    }
    ASSERT_TRUE(lever->doorPartNotified);
    ASSERT_TRUE(canon->activationDone);
    for (const Part& part : parts) {
        // From where the closed part was looked at.
        const D3DXVECTOR3 up(part.object == lever ? lever->baseWorld.m[1] : canon->baseWorld.m[1]);
        const D3DXVECTOR3 front(part.object == lever ? lever->baseWorld.m[2] : canon->baseWorld.m[2]);
        const D3DXVECTOR3 feet(part.object == lever ? lever->baseWorld.m[3] : canon->baseWorld.m[3]);
        const D3DXVECTOR3 near = feet + up * 0.8f;
        const harness::Frame moved = Shoot(near + up * 2.0f - front * 4.0f, near, up);
        harness::WritePng(moved, TestData::FramePath(part.object == lever ? "boiler_lever_thrown.png"
                                                                           : "boiler_canon_open.png"));
    }
}

TEST_F(BoilerPicture, TheBossBurnsThreeZonesRoundTheFarPoleWhileTheSafeOneIsDark) {
    FirePlatformsManager* platforms = FirePlatformsManager::Instance();
    BoilerEnemyManager* bosses = BoilerEnemyManager::Instance();
    auto run = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            platforms->Update(1.0f / 60.0f);
            bosses->UpdateAI(1.0f / 60.0f);
            ParticlesManager::Instance()->Update(1.0f / 60.0f);
        }
    };
    // Above the far pole, looking down at the four zones.
    const D3DXVECTOR3 c = boiler->position;
    const D3DXVECTOR3 eye = c + D3DXVECTOR3(0, 12, -45);
    const D3DXVECTOR3 at = c + D3DXVECTOR3(0, 0, -24);
    run(0.5f);
    const harness::Frame idle = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
    bosses->StartBossSequence("boiler");
    run(2.0f);
    const harness::Frame burning = Shoot(eye, at, D3DXVECTOR3(0, 1, 0));
    harness::WritePng(burning, TestData::FramePath("boiler_boss_zones.png"));
    // Where a platform's flames stand on the frame.
    auto flames = [&](int platformId, int& x, int& y) {
        const IntelligentObject* anchor = platforms->Find(platformId);
        Project(burning, anchor->position + anchor->up * 0.8f, x, y);
    };
    // Zone 1 (main platform 13) has the first turn and stays dark; the
    // main platforms of the other three burn.
    for (int platform : {16, 19, 22}) {
        SCOPED_TRACE(platform);
        ASSERT_TRUE(platforms->IsFiring(platform));
        int x = 0, y = 0;
        flames(platform, x, y);
        ASSERT_TRUE(x > 0 && y > 0 && x < burning.width && y < burning.height);
        EXPECT_GT(Difference(burning, idle, x, y, 6), 10.0);
    }
    int x = 0, y = 0;
    flames(13, x, y);
    EXPECT_LT(Difference(burning, idle, x, y, 3), 2.0);
}

// The two views the scripts can set: on this data the door view looks past
// the boiler's flank, the other shows the whole boiler from far off.
TEST_F(BoilerPicture, TheScriptsFixedViewsLookAtTheBoiler) {
    const struct {
        const char* native;
        const char* frame;
    } views[] = {
        {"position_camera_to_look_boiler_door", "boiler_view_door.png"},
        {"position_camera_to_look_boiler_up", "boiler_view_up.png"},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.native);
        currentCamera = &perspectiveCamera;
        lua_State* L = LuaVM::Instance()->state;
        lua_getglobal(L, view.native);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
        const D3DXVECTOR3 eye = perspectiveCamera.eye, at = perspectiveCamera.at, up = perspectiveCamera.up;
        const harness::Frame with = Shoot(eye, at, up);
        harness::WritePng(with, TestData::FramePath(view.frame));
        // Much of the frame is the boiler.
        IMesh* mesh = boiler->mesh;
        boiler->mesh = nullptr;
        const harness::Frame without = Shoot(eye, at, up);
        boiler->mesh = mesh;
        EXPECT_GT(Difference(with, without, with.width / 2, with.height / 2, with.width), 5.0);
    }
}

}  // namespace

// The first picture of the world: the game boots on its own data, and a
// state draws both planets and their halos from a camera between them
// through the real render path. The frame is read back (and left as
// test-frames/planets.png for a person to look at).
#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "platform/harness/Harness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
    int count = 0;
    double Brightness() const { return (r + g + b) / 3; }
};

// Draws as a planet state does: the planets in the opaque pass with the
// depth test, the halos additively in the transparent pass.
class PlanetViewState : public RecordingState {
public:
    using RecordingState::RecordingState;
    void RenderOpaque() override {
        RecordingState::RenderOpaque();
        worldtest::WithDepthTest([this] {
            PlanetManager::Instance()->Render();
            if (alsoDraw) {
                alsoDraw->Render();
            }
        });
    }
    void RenderTransparent() override {
        RecordingState::RenderTransparent();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        PlanetAtmosphereManager::Instance()->Render();
        direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    // A planet that its own state draws (iuranus while it is current).
    Object* alsoDraw = nullptr;
};

class PlanetPicture : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml", ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                                                  "<options quality=\"medium\"/>"));
        data.CopyBuilt("xml", "xml", "planets.xml");
        data.CopyBuilt("xml", "xml", "planets_atmosphere.xml");
        data.WriteLocation();
        stateTable[0] = &state;
        ASSERT_TRUE(game.Init());
    }
    void TearDown() override {
        game.Shutdown();
        stateTable[0] = nullptr;
        currentState = nullptr;
    }

    // Aims the camera, draws one frame and keeps it as test-frames/<name>.
    void Shoot(const char* name, const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = up;
        perspectiveCamera.SetLookAt(eye, at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
        PlanetAtmosphereManager::Instance()->Update();
        harness::CaptureFrames(true);
        currentState = &state;
        RenderFrame();
        frame = harness::LastFrame();
        ASSERT_FALSE(frame.Empty());
        harness::WritePng(frame, TestData::FramePath(name));
    }

    // Where a world point lands on the frame, in pixels from the top left.
    void Project(const D3DXVECTOR3& p, float& x, float& y) const {
        const D3DXMATRIX viewProjection = perspectiveCamera.view * perspectiveCamera.projection;
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &p, &viewProjection);
        x = (clip.x * 0.5f + 0.5f) * (frame.width - 1);
        y = (0.5f - clip.y * 0.5f) * (frame.height - 1);
    }

    // The mean colour of the pixels within `fraction` of the planet's
    // apparent radius around its centre (or a ring between two fractions).
    Mean Around(const Planet& planet, float inner, float outer) const {
        float cx = 0, cy = 0, ex = 0, ey = 0;
        Project(planet.position, cx, cy);
        const D3DXVECTOR3 toPlanet = planet.position - perspectiveCamera.eye;
        const float distance = D3DXVec3Length(&toPlanet);
        // The outline's apparent radius, carried to the planet's distance.
        const float outline = planet.radius * distance / std::sqrt(distance * distance - planet.radius * planet.radius);
        const D3DXVECTOR3 side = -perspectiveCamera.left * outline;
        Project(planet.position + side, ex, ey);
        const float apparent = std::hypot(ex - cx, ey - cy);
        Mean m;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const float r = std::hypot(x - cx, y - cy) / apparent;
                if (r >= inner && r < outer) {
                    m.r += frame.R(x, y);
                    m.g += frame.G(x, y);
                    m.b += frame.B(x, y);
                    ++m.count;
                }
            }
        }
        if (m.count) {
            m.r /= m.count;
            m.g /= m.count;
            m.b /= m.count;
        }
        return m;
    }

    TestData data;
    PlanetViewState state{"menu_state"};
    Game game;
    harness::Frame frame;
};

TEST_F(PlanetPicture, ShowsBothPlanetsAndTheCurrentPlanetsHalo) {
    PlanetManager* planets = PlanetManager::Instance();
    ASSERT_EQ(planets->currentPlanetName, "iuranus");
    planets->SetCurrentPlanet("boiler");
    Planet* iuranus = planets->FindPlanet("iuranus");
    Planet* boiler = planets->FindPlanet("boiler");
    ASSERT_NE(iuranus, nullptr);
    ASSERT_NE(boiler, nullptr);

    // From the side of the line between the planets, that line across the
    // frame, the boiler planet a little nearer.
    D3DXVECTOR3 between = boiler->position - iuranus->position;
    D3DXVec3Normalize(&between, &between);
    D3DXVECTOR3 across;
    const D3DXVECTOR3 worldUp(0, 1, 0);
    D3DXVec3Cross(&across, &between, &worldUp);
    D3DXVec3Normalize(&across, &across);
    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &across, &between);
    const D3DXVECTOR3 middle = (iuranus->position + boiler->position) / 2.0f;
    Shoot("planets.png", middle + across * 300.0f + between * 40.0f, middle + between * 10.0f, up);

    const Mean space = Around(*boiler, 5, 1e9f);
    const Mean boilerDisc = Around(*boiler, 0, 0.8f);
    const Mean boilerHalo = Around(*boiler, 1.04f, 1.2f);
    const Mean iuranusDisc = Around(*iuranus, 0, 0.8f);
    ASSERT_GT(boilerDisc.count, 1000) << "the boiler planet is on the frame";
    ASSERT_GT(iuranusDisc.count, 300) << "the iuranus planet is on the frame";
    const Mean boilerWhole = Around(*boiler, 0, 1.0f);
    const Mean iuranusWhole = Around(*iuranus, 0, 1.0f);
    EXPECT_GT(boilerWhole.count, iuranusWhole.count) << "the boiler planet is bigger and nearer";
    EXPECT_LT(space.Brightness(), 10) << "space stays dark";
    // The lava planet: lit rock and glowing cracks, red above green above blue.
    EXPECT_GT(boilerDisc.Brightness(), space.Brightness() + 15);
    EXPECT_GT(boilerDisc.r, boilerDisc.g);
    EXPECT_GT(boilerDisc.g, boilerDisc.b);
    // The alien planet: green above red.
    EXPECT_GT(iuranusDisc.Brightness(), space.Brightness() + 15);
    EXPECT_GT(iuranusDisc.g, iuranusDisc.r);
    // The current planet's halo glows orange just outside its outline.
    EXPECT_GT(boilerHalo.Brightness(), space.Brightness() + 10);
    EXPECT_GT(boilerHalo.r, boilerHalo.b + 10);
}

// Close up, as the planet states see them: the current planet with its
// normal map and the halo around its outline; relief and texture show.
TEST_F(PlanetPicture, CloseUpsOfEachPlanetShowItsSurface) {
    PlanetManager* planets = PlanetManager::Instance();
    Planet* iuranus = planets->FindPlanet("iuranus");
    Planet* boiler = planets->FindPlanet("boiler");
    ASSERT_NE(iuranus, nullptr);
    ASSERT_NE(boiler, nullptr);
    const D3DXVECTOR3 worldUp(0, 1, 0);

    planets->SetCurrentPlanet("boiler");
    Shoot("boiler-close.png", boiler->position + D3DXVECTOR3(0, 0, 65), boiler->position, worldUp);
    const Mean disc = Around(*boiler, 0, 0.9f);
    const Mean halo = Around(*boiler, 1.03f, 1.15f);
    EXPECT_GT(disc.count, 30000);
    EXPECT_GT(disc.r, disc.b + 15);
    EXPECT_GT(halo.r, halo.b + 20);

    // The iuranus play state draws its own planet; here the test does.
    planets->SetCurrentPlanet("iuranus");
    state.alsoDraw = iuranus;
    Shoot("iuranus-close.png", iuranus->position + D3DXVECTOR3(0, 0, 31), iuranus->position, worldUp);
    const Mean alien = Around(*iuranus, 0, 0.9f);
    EXPECT_GT(alien.count, 30000);
    EXPECT_GT(alien.g, alien.r);
    EXPECT_GT(alien.Brightness(), 25);
}

TEST_F(PlanetPicture, TheManagersLiveFromLoadToRelease) {
    EXPECT_NE(PlanetManager::Existing(), nullptr);
    EXPECT_NE(PlanetAtmosphereManager::Existing(), nullptr);
    EXPECT_EQ(PlanetAtmosphereManager::Existing()->size(), 2u);
    game.ReleaseManagers();
    EXPECT_EQ(PlanetManager::Existing(), nullptr);
    EXPECT_EQ(PlanetAtmosphereManager::Existing(), nullptr);
}

}  // namespace

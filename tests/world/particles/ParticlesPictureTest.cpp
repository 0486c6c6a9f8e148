// Particles and blob shadows on the real iuranus planet, drawn as a planet
// state's transparent pass draws them and read back: the shadows darken the
// ground where the player and the queued enemies stand (the 51st enemy's
// from the second batch too, an index past the batches nowhere), and the
// hit flash and landing ring show where their owners are, and an emitter
// draws no more particles than its batch holds. The frame is left
// as test-frames/particles_and_shadows.png. At "low" and "minimum" no
// shadow is drawn at all.
#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/RenderGlobals.h"
#include "engine/state/IGameState.h"
#include "platform/d3d9/D3D9.h"
#include "platform/harness/Harness.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"
#include "world/objects/AnimatedObject.h"
#include "world/particles/FinishJumpParticles.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"
#include "world/shadows/BlobShadowRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ParticlesPicture : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "config.xml", ConfigXml());
        data.CopyBuilt("xml", "xml", "planets.xml");
        data.CopyBuilt("xml", "xml", "planets_atmosphere.xml");
        data.WriteLocation();
        ASSERT_TRUE(game.Init());
        planet = PlanetManager::Instance()->currentPlanet;
        ASSERT_NE(planet, nullptr);
        ASSERT_NE(planet->mesh, nullptr);
        ASSERT_FALSE(planet->materials.empty());
        ASSERT_TRUE(planet->materials[0]->CanDraw()) << planet->materials[0]->technique;
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 27, 9), D3DXVECTOR3(0, 15, 0));
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
    }
    void TearDown() override {
        game.Shutdown();
        currentState = nullptr;
    }

    // Stands the object on the ground in the direction (x, y, z) from the
    // centre, its right axis towards +x, with its polar angles.
    void Stand(AnimatedObject& object, float x, float z, float y = 1) {
        D3DXVECTOR3 n(x, y, z);
        D3DXVec3Normalize(&n, &n);
        float longitude = 0;
        float latitude = 0;
        planet->GetPolarAngles(planet->position + n, longitude, latitude);
        const D3DXVECTOR3 p = planet->position + n * GroundHeight(*planet, longitude, latitude);
        D3DXVECTOR3 right = D3DXVECTOR3(1, 0, 0) - n * n.x;
        D3DXVec3Normalize(&right, &right);
        D3DXVECTOR3 front;
        D3DXVec3Cross(&front, &right, &n);
        object.SetTransform(worldtest::Rows(right, n, front, p));
        object.longitude = longitude;
        object.latitude = latitude;
    }

    harness::Frame Draw(bool withEffects) {
        return worldtest::DrawFrame([&] {
            planet->Render();
            if (!withEffects) {
                return;
            }
            direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            direct3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            direct3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            BlobShadowRenderer* shadows = BlobShadowRenderer::Instance();
            shadows->Queue(*enemies[0], 0);
            for (int i = 1; i < 50; ++i) shadows->Queue(*hidden, i);  // behind the planet
            shadows->Queue(*enemies[1], 50);
            shadows->Queue(*enemies[2], 200);
            shadows->Render();
            ParticlesManager::Instance()->Render();
            if (smallBatch) smallBatch->Render();
            direct3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        });
    }

    void Project(const D3DXVECTOR3& p, const harness::Frame& frame, int& x, int& y) const {
        const D3DXMATRIX viewProjection = perspectiveCamera.view * perspectiveCamera.projection;
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &p, &viewProjection);
        x = static_cast<int>(std::lround((clip.x * 0.5f + 0.5f) * static_cast<float>(frame.width - 1)));
        y = static_cast<int>(std::lround((0.5f - clip.y * 0.5f) * static_cast<float>(frame.height - 1)));
    }
    static int Brightness(const harness::Frame& f, int x, int y) { return f.R(x, y) + f.G(x, y) + f.B(x, y); }

    TestData data;
    Game game;
    Planet* planet = nullptr;
    std::unique_ptr<AnimatedObject> enemies[3];
    std::unique_ptr<AnimatedObject> hidden;
    std::unique_ptr<ParticleEmitter> smallBatch;
};

TEST_F(ParticlesPicture, ShadowsDarkenTheGroundAndParticlesShowAboveTheirOwners) {
    Player* player = Player::Instance();
    Stand(*player, 0.0f, 0.12f);
    for (auto& enemy : enemies) enemy = std::make_unique<AnimatedObject>();
    Stand(*enemies[0], -0.2f, 0.0f);  // batch 0
    Stand(*enemies[1], 0.2f, 0.0f);   // batch 1, the 51st
    Stand(*enemies[2], 0.0f, -0.2f);  // index 200: dropped
    hidden = std::make_unique<AnimatedObject>();
    Stand(*hidden, 0.0f, 0.0f, -1.0f);
    AnimatedObject flashOwner;
    Stand(flashOwner, -0.25f, 0.3f);
    AnimatedObject ringOwner;
    Stand(ringOwner, 0.25f, 0.3f);
    ParticlesManager* particles = ParticlesManager::Instance();
    ASSERT_NE(particles->AddEmitter("playerHit", &flashOwner, false, true), nullptr);
    ASSERT_NE(particles->AddEmitter("finishJump", &ringOwner, true, true), nullptr);
    particles->Update(0.01f);  // the ring rises to 0.2
    // A ring of ten on a batch of three, spread wide by its owner's scale:
    // only the first three are drawn.
    AnimatedObject wideOwner;
    Stand(wideOwner, 0.0f, 0.2f);
    D3DXMATRIX wide = wideOwner.world;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) wide.m[r][c] *= 6;
    }
    wideOwner.world = wide;
    smallBatch = std::make_unique<FinishJumpParticles>();
    smallBatch->owner = &wideOwner;
    smallBatch->SetUp(3);
    smallBatch->Update(0.01f);

    const harness::Frame plain = Draw(false);
    const harness::Frame drawn = Draw(true);
    ASSERT_FALSE(drawn.Empty());
    harness::WritePng(drawn, TestData::FramePath("particles_and_shadows.png"));

    const struct {
        const char* what;
        const AnimatedObject* at;
        bool darker;
    } ground[] = {{"player", player, true},
                  {"first batch", enemies[0].get(), true},
                  {"second batch", enemies[1].get(), true},
                  {"index 200", enemies[2].get(), false}};
    for (const auto& g : ground) {
        SCOPED_TRACE(g.what);
        int x = 0;
        int y = 0;
        Project(g.at->position, drawn, x, y);
        ASSERT_TRUE(x > 0 && y > 0 && x < drawn.width && y < drawn.height);
        const int before = Brightness(plain, x, y);
        const int after = Brightness(drawn, x, y);
        if (g.darker) {
            EXPECT_LT(after, before * 3 / 4) << "at " << x << ", " << y;
        } else {
            EXPECT_EQ(after, before) << "at " << x << ", " << y;
        }
    }
    // The red flash 1.5 units above its owner, the dust ring 0.2 above the
    // ground at 0.3 from its centre.
    int x = 0;
    int y = 0;
    Project(flashOwner.position + flashOwner.up * 1.5f, drawn, x, y);
    EXPECT_GT(Brightness(drawn, x, y), Brightness(plain, x, y) + 60);
    int red = 0;
    int blue = 0;
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            red += drawn.R(x + dx, y + dy) - plain.R(x + dx, y + dy);
            blue += drawn.B(x + dx, y + dy) - plain.B(x + dx, y + dy);
        }
    }
    EXPECT_GT(red, blue + 17 * 17 * 10);  // a red burst around a white core
    for (size_t i : {0u, 1u, 2u, 5u, 6u}) {
        SCOPED_TRACE(i);
        D3DXVECTOR3 at;
        D3DXVec3TransformCoord(&at, &smallBatch->particles[i].position, &wideOwner.world);
        Project(at, drawn, x, y);
        const bool shown = i < 3;
        EXPECT_EQ(Brightness(drawn, x, y) > Brightness(plain, x, y) + 60, shown) << "at " << x << ", " << y;
    }
    smallBatch.reset();
    Project(ringOwner.position + ringOwner.up * 0.2f + ringOwner.right * 0.3f, drawn, x, y);
    EXPECT_GT(Brightness(drawn, x, y), Brightness(plain, x, y) + 60);
}

// Draws counted without drawing: the player's shadow and one batch of
// enemies' above "low", none at all at "low" and "minimum".
TEST_F(ParticlesPicture, NoShadowIsDrawnAtLowAndMinimumNotEvenThePlayers) {
    Player* player = Player::Instance();
    Stand(*player, 0.0f, 0.12f);
    AnimatedObject enemy;
    Stand(enemy, -0.2f, 0.0f);
    BlobShadowRenderer* shadows = BlobShadowRenderer::Instance();
    harness::SetDrawing(false);
    const struct {
        const char* quality;
        unsigned long long draws;
    } cases[] = {{"high", 2}, {"medium", 2}, {"low", 0}, {"minimum", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        gameConfig.quality = c.quality;
        for (int i = 0; i < 3; ++i) shadows->Queue(enemy, i);
        const unsigned long long before = d3d9Counters.draws;
        shadows->Render();
        EXPECT_EQ(d3d9Counters.draws - before, c.draws);
    }
}

}  // namespace

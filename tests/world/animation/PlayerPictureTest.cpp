// The generated player drawn through the game's skinned path (core mesh to
// skinned mesh, the bone palette, skinning_tech) in the middle of a stride,
// seen from the front: it stands where its skeleton says, its faces are
// wound the way the culling keeps, and its face looks at the camera. The
// frame is left as test-frames/player_walk.png for a person to look at.
#include "AnimationTestKit.h"
#include "engine/camera/Camera.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderGlobals.h"
#include "platform/harness/Harness.h"
#include "support/WorldTestKit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The figure's rest height: to the top of its helmet.
constexpr float kHeight = 2.76f;

class PlayerPicture : public testing::Test {
protected:
    void SetUp() override {
        device.emplace();
        ASSERT_TRUE(device->ready);
        cal.emplace();
        CalCoreModelEntry* entry = cal->Entry("player");
        ASSERT_NE(entry, nullptr);
        player.emplace();
        player->SetCalModel(NewCalModelInstance(entry));
        ASSERT_NE(player->GetCalModel(), nullptr);
        player->mesh = MeshCache::Instance()->LoadCalMesh("player", AttachedCoreMesh(player->calModel));
        ASSERT_NE(player->mesh, nullptr);
        player->materials.push_back(new Material("skinning_tech", "player.dds", "shader.fx"));
        ASSERT_TRUE(player->materials[0]->CanDraw());
        animtest::PoseCycle(player->GetCalModel(), player->GetAnimationId("walk"), 0.2f);

        currentCamera = &perspectiveCamera;
        D3DXMatrixPerspectiveFovRH(&perspectiveCamera.projection, D3DX_PI / 4, 4.0f / 3.0f, 0.1f, 100.0f);
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(1.8f, 2.0f, 5.4f), D3DXVECTOR3(0, 1.35f, 0));
    }
    void TearDown() override {
        player.reset();
        cal.reset();
        device.reset();
    }

    harness::Frame Shoot(D3DCULL cull) {
        return worldtest::DrawFrame([&] {
            direct3DDevice->SetRenderState(D3DRS_CULLMODE, cull);
            player->Render();
            direct3DDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        });
    }

    // Where a point of the figure lands on the frame, in pixels from the top left.
    void Project(const harness::Frame& frame, const D3DXVECTOR3& p, int& x, int& y) const {
        const D3DXMATRIX viewProjection = perspectiveCamera.view * perspectiveCamera.projection;
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &p, &viewProjection);
        x = static_cast<int>((clip.x * 0.5f + 0.5f) * static_cast<float>(frame.width));
        y = static_cast<int>((0.5f - clip.y * 0.5f) * static_cast<float>(frame.height));
    }

    static bool Lit(const harness::Frame& f, int x, int y) { return f.R(x, y) + f.G(x, y) + f.B(x, y) > 30; }

    std::optional<worldtest::Device> device;
    std::optional<animtest::CalData> cal;
    std::optional<AnimatedObject> player;
};

TEST_F(PlayerPicture, AWalkingFigureStandsOnItsFeetFacingTheCamera) {
    const harness::Frame frame = Shoot(D3DCULL_CCW);
    ASSERT_FALSE(frame.Empty());
    harness::WritePng(frame, TestData::FramePath("player_walk.png"));

    // The drawn figure spans from the feet to the top of the head.
    int top = frame.height, bottom = -1, lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (Lit(frame, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++lit;
            }
        }
    }
    int x = 0, feet = 0, head = 0;
    Project(frame, D3DXVECTOR3(0, 0, 0), x, feet);
    Project(frame, D3DXVECTOR3(0, kHeight, 0), x, head);
    EXPECT_NEAR(bottom, feet, 0.04 * frame.height);
    EXPECT_NEAR(top, head, 0.04 * frame.height);
    EXPECT_GT(lit, frame.width * frame.height / 40);

    // The face, not the back of the helmet, looks out: skin behind the visor
    // (green about four fifths of red, where the helmet's back is blue).
    int faceX = 0, faceY = 0;
    Project(frame, D3DXVECTOR3(0.03f, 2.27f, 0.33f), faceX, faceY);
    double r = 0, g = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            r += frame.R(faceX + dx, faceY + dy) / 49.0;
            g += frame.G(faceX + dx, faceY + dy) / 49.0;
        }
    }
    EXPECT_GT(r, 60) << faceX << "," << faceY;
    EXPECT_GT(g, 0.7 * r) << faceX << "," << faceY;

    // Culling the faces the mesh turns away removes nothing that shows.
    const harness::Frame unculled = Shoot(D3DCULL_NONE);
    int differing = 0;
    for (int yy = 0; yy < frame.height; ++yy) {
        for (int xx = 0; xx < frame.width; ++xx) {
            const int change =
                std::abs(frame.R(xx, yy) - unculled.R(xx, yy)) + std::abs(frame.G(xx, yy) - unculled.G(xx, yy));
            differing += change > 40;
        }
    }
    EXPECT_LT(differing, lit / 50);
}

}  // namespace

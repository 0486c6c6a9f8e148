// The three enemy kinds drawn on the planet through the manager's culled
// pass, seen from just above the player: each stands on the ground where it
// was placed, in its own colour (purple malo, green bueno, orange feo), and
// an enemy behind the camera is not drawn. The frame is left as
// test-frames/enemies.png for a person to look at.
#include "EnemyScene.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"

#include <gtest/gtest.h>

using enemytest::EnemyScene;

namespace {

TEST(EnemyPicture, EachKindStandsOnTheGroundInItsOwnColour) {
    EnemyScene scene;
    ASSERT_TRUE(scene.EnemiesReady());
    Player& p = scene.player();
    const char* kinds[] = {"malo", "bueno", "feo"};
    IntelligentObject* shown[3] = {};
    for (int i = 0; i < 3; ++i) {
        const D3DXVECTOR3 at = scene.OnGround(p.position + p.front * 3.0f + p.right * (1.2f * (i - 1)));
        shown[i] = scene.Spawn(kinds[i], at);
        ASSERT_NE(shown[i], nullptr);
        scene.Place(*shown[i], at, p.position, EnemyState::Celebrating);
    }
    IntelligentObject* behind = scene.Spawn("malo", p.position - p.front * 3.0f);
    ASSERT_NE(behind, nullptr);
    scene.Place(*behind, behind->position, p.position, EnemyState::Celebrating);
    scene.enemies().UpdateAnimations(0.3f);  // poses the skeletons

    const D3DXVECTOR3 eye = p.position + p.up * 1.2f - p.front * 0.5f;
    perspectiveCamera.up = p.up;
    perspectiveCamera.SetLookAt(eye, p.position + p.front * 3.0f);
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
    const harness::Frame frame = worldtest::DrawFrame([&] {
        scene.planet().Render();
        scene.enemies().Render();
    });
    ASSERT_FALSE(frame.Empty());
    harness::WritePng(frame, TestData::FramePath("enemies.png"));

    EXPECT_TRUE(shown[0]->visible && shown[1]->visible && shown[2]->visible);
    EXPECT_FALSE(behind->visible);
    // The middle of each body, a quarter of its height above its feet.
    int red[3], green[3], blue[3];
    for (int i = 0; i < 3; ++i) {
        const float size = i == 1 ? 0.9f : i == 2 ? 1.25f : 1.0f;
        int x = 0;
        int y = 0;
        ASSERT_TRUE(scene.Project(frame, shown[i]->position + shown[i]->up * (0.33f * size), x, y));
        red[i] = green[i] = blue[i] = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                red[i] += frame.R(x + dx, y + dy);
                green[i] += frame.G(x + dx, y + dy);
                blue[i] += frame.B(x + dx, y + dy);
            }
        }
    }
    EXPECT_GT(blue[0], green[0]) << "malo is purple";
    EXPECT_GT(green[1], red[1]) << "bueno is green";
    EXPECT_GT(green[1], blue[1]);
    EXPECT_GT(red[2], blue[2]) << "feo is orange";
    EXPECT_GT(red[2], green[2]);
}

}  // namespace

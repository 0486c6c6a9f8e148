// The iuranus mouth with its land and tongue drawn on top of the planet
// through the elements' culled pass, seen from above the mouth's front:
// the lips show in their own red round a dark inside, and the bushes draw
// green. The frames are
// left as test-frames/mouth.png and test-frames/ass.png for a person to
// look at.
#include "../player/PlayableScene.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"
#include "world/planet/Planet.h"

#include <gtest/gtest.h>

namespace {

harness::Frame Look(playtest::PlayableScene& scene, const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
                    const D3DXVECTOR3& up) {
    perspectiveCamera.up = up;
    perspectiveCamera.SetLookAt(eye, at);
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
    return worldtest::DrawFrame([&] {
        scene.planet().Render();
        IuranusPlanetElementsManager::Existing()->Render();
        IuranusAnimatedObjectManager::Existing()->Render();
    });
}

// The mean red, green and blue of the 5 x 5 pixels round a point.
void Around(const harness::Frame& frame, int x, int y, int& red, int& green, int& blue) {
    red = green = blue = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            red += frame.R(x + dx, y + dy);
            green += frame.G(x + dx, y + dy);
            blue += frame.B(x + dx, y + dy);
        }
    }
    red /= 25, green /= 25, blue /= 25;
}

TEST(PlanetElementsPicture, TheMouthShowsRedLipsRoundADarkInsideOnTopOfThePlanetAndTheAssPink) {
    playtest::PlayableScene scene;
    ASSERT_TRUE(scene.Ready());
    IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing();
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(IuranusAnimatedObjectManager::Existing(), nullptr);
    elements->UpdateAnimations(0.3f);  // poses the skeletons

    const D3DXVECTOR3 mouth = elements->Find("mouth")->position;
    harness::Frame frame = Look(scene, D3DXVECTOR3(0, 22, 7), mouth, D3DXVECTOR3(0, 1, 0));
    ASSERT_FALSE(frame.Empty());
    harness::WritePng(frame, TestData::FramePath("mouth.png"));
    // The lower lip, on the camera's side, and the inside beside the tongue.
    int x = 0, y = 0;
    ASSERT_TRUE(scene.Project(frame, mouth + D3DXVECTOR3(0, 0.6f, 0.95f), x, y));
    int red = 0, green = 0, blue = 0;
    Around(frame, x, y, red, green, blue);
    EXPECT_GT(red, green + 60) << "the lips are red";
    EXPECT_GT(red, blue);
    ASSERT_TRUE(scene.Project(frame, mouth + D3DXVECTOR3(0.75f, 0.45f, 0), x, y));
    Around(frame, x, y, red, green, blue);
    EXPECT_LT(red + green + blue, 90) << "the inside is dark";

    // The ass from over its outward side, its own axes wherever it stands.
    const IntelligentObject& ass = *elements->Find("ass");
    frame = Look(scene, ass.position + ass.up * 7.1f - ass.front * 7, ass.position, ass.up);
    ASSERT_FALSE(frame.Empty());
    harness::WritePng(frame, TestData::FramePath("ass.png"));
    ASSERT_TRUE(scene.Project(frame, ass.position + ass.right * 1.3f + ass.up * 1.0f, x, y));
    EXPECT_GT(frame.R(x, y), frame.B(x, y)) << "the cheeks are pink";
}

}  // namespace

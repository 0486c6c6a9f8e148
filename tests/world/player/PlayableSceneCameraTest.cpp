// What the world tells the follow camera: the player's up axis, along which
// the eye keeps its distance as the player runs round the planet, and the
// name of the planet being played, which sets the shake's amplitude.
#include "PlayableScene.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/data/DataLocatorManager.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {


TEST(FollowCameraInTheScene, KeepsItsEyeAboveThePlayerAlongItsUpAllRoundThePlanet) {
    playtest::PlayableScene scene;
    ASSERT_TRUE(scene.Ready());
    Player& p = scene.player();
    const D3DXVECTOR3 centre = scene.planet().position;
    const D3DXVECTOR3 startUp = p.up;
    // Five seconds of running take the player well round the planet.
    harness::SetKey(VK_RIGHT, true);
    scene.Run(5.0f, 60, [&] {
        const D3DXVECTOR3 eye = perspectiveCamera.eye - centre;
        ASSERT_GT(Length(eye), scene.Distance() + 1) << "the camera went into the planet";
        // The eye trails the point above the running player (by about 26
        // degrees at full speed) but stays well above it.
        ASSERT_GT(Dot(Unit(perspectiveCamera.eye - p.position), p.up), 0.85f);
    });
    ASSERT_LT(Dot(startUp, p.up), 0.0f);  // more than a quarter turn
    harness::SetKey(VK_RIGHT, false);
    scene.Run(4.0f, 60);
    // Settled: the eye 16 above the player along its up axis, looking
    // straight down it, the target on the player.
    const D3DXVECTOR3 above = perspectiveCamera.eye - p.position;
    EXPECT_NEAR(Length(above), 16.0f, 0.05f);
    EXPECT_GT(Dot(Unit(above), p.up), 0.9999f);
    EXPECT_GT(Dot(perspectiveCamera.forward, -p.up), 0.9999f);
    EXPECT_LT(Length(perspectiveCamera.at - p.position), 1e-3f);
    EXPECT_LT(std::fabs(Dot(perspectiveCamera.cameraUp, p.up)), 1e-2f);
}

// The player alone, from a player.xml of the test's own.
class SubjectUp : public ::testing::Test {
protected:
    void TearDown() override {
        Player::Destroy();
        CollisionShapeCache::Destroy();
        DataLocatorManager::Destroy();
    }
    TestData data;
};

TEST_F(SubjectUp, IsThePlayersUpWhileThereIsAPlayerAndWorldUpAfterwards) {
    data.Write("xml", "player.xml", "<player><localization transform=\"1 0 0  0 0.6 0.8  0 -0.8 0.6  2 3 4\"/></player>");
    data.WriteLocation();
    Player* player = Player::Instance();
    EXPECT_EQ(CameraSubjectUp(), D3DXVECTOR3(0, 0.6f, 0.8f));
    // A follow camera with an eye rate of one per frame puts the eye on the
    // point `distance` along that axis from the player.
    Camera camera;
    camera.up = D3DXVECTOR3(0, 1, 0);
    camera.SetLookAt(D3DXVECTOR3(0, 0, 31), D3DXVECTOR3(0, 0, 16));
    SSPlayerCameraController follow(1, 1, 10);
    follow.Update(&camera, 1.0f);
    const D3DXVECTOR3 goal = player->position + D3DXVECTOR3(0, 6, 8);
    EXPECT_LT(Length(camera.eye - goal), 1e-4f);
    EXPECT_LT(Length(camera.at - player->position), 1e-4f);
    player->SetTransform(D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 2, 3, 4, 1));
    EXPECT_EQ(CameraSubjectUp(), D3DXVECTOR3(0, 0, 1));  // read each time, not copied
    Player::Destroy();
    EXPECT_EQ(CameraSubjectUp(), D3DXVECTOR3(0, 1, 0));
}

// Planets without meshes or materials, and the vibration flag set.
class ShakeOfThePlanet : public ::testing::Test {
protected:
    void SetUp() override { SetCameraVibrationFlag(&shaking); }
    void TearDown() override {
        SetCameraVibrationFlag(nullptr);
        PlanetManager::Destroy();
        DataLocatorManager::Destroy();
    }
    void Load(const std::string& initial) {
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"" + initial +
                       "\">"
                       "<planet name=\"iuranus\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"15\"/>"
                       "</planet>"
                       "<planet name=\"boiler\"><localization transform=\"1 0 0 0 1 0 0 0 1 -160 -130 50\""
                       " radius=\"25\"/></planet>"
                       "<planet name=\"calm\"><localization radius=\"5\"/></planet>"
                       "</planets>");
        data.WriteLocation();
        PlanetManager::Instance();
    }
    // One frame of the follow camera; the amplitude it shook with.
    float Shake() {
        SSPlayerCameraController follow(12, 1.8f, 16);
        follow.Update(&camera, 0.016f);
        return SSPlayerCameraController::shakeAmplitude;
    }

    TestData data;
    Camera camera;
    bool shaking = true;
};

TEST_F(ShakeOfThePlanet, TakesTheCurrentPlanetsAmplitudeAndKeepsItElsewhere) {
    const struct {
        const char* initial;
        float amplitude;
    } cases[] = {
        {"iuranus", 0.07f},
        {"boiler", 0.23f},
        {"calm", 0.5f},     // a planet of its own: the amplitude is kept
        {"nowhere", 0.5f},  // no current planet: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        Load(c.initial);
        SSPlayerCameraController::shakeAmplitude = 0.5f;
        EXPECT_FLOAT_EQ(Shake(), c.amplitude);
        PlanetManager::Destroy();
    }
}

TEST_F(ShakeOfThePlanet, FollowsThePlanetSwitchAndOutlivesTheManager) {
    Load("iuranus");
    EXPECT_FLOAT_EQ(Shake(), 0.07f);
    PlanetManager::Instance()->SetCurrentPlanet("boiler");
    EXPECT_FLOAT_EQ(Shake(), 0.23f);
    PlanetManager::Instance()->SetCurrentPlanet("calm");
    EXPECT_FLOAT_EQ(Shake(), 0.23f);
    PlanetManager::Destroy();
    EXPECT_FLOAT_EQ(Shake(), 0.23f);
    shaking = false;  // no shake, no planet asked
    PlanetManager::Instance()->SetCurrentPlanet("iuranus");
    EXPECT_FLOAT_EQ(Shake(), 0.23f);
}

}  // namespace

// The boiler's contacts: a burning ball takes the place of every bounce,
// the obstacles the player presses into give bounces along the way out, and
// the real player is pushed out of a volume, never into it.
#include "boiler/BoilerTestKit.h"
#include "world/animation/FireballAnimation.h"
#include "world/objects/StaticObjectManager.h"
#include "world/player/PlayerAnimation.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace boilertest;

// Notes the responses it is asked for.
class RecordingController : public IAnimationController {
public:
    void Update(AnimatedObject*, float) override {}
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return name; }
    void Bounce(AnimatedObject*, const D3DXVECTOR3* normal) override { bounces.push_back(*normal); }
    void OnFire(AnimatedObject*) override { ++fires; }

    std::string name = "recording";
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    std::vector<D3DXVECTOR3> bounces;
    int fires = 0;
};

// A unit box on top of the boiler round (10, 5.5, 0); a door (the doubled
// unit box) round (10, 0, 5.5) on the +z side, and a rock that is no
// obstacle; a ball beside the box's +x face, one at the far side.
const char* kVolumes =
    "<r><static_collision name=\"block\" type=\"box\">"
    "<localization transform=\"1 0 0  0 1 0  0 0 1  0 5.5 0\"/><mesh name=\"box.mesh\"/></static_collision></r>";
const char* kDoor =
    "<r><animated_object name=\"door\"><localization transform=\"0 0 -1  0 1 0  1 0 0  -5.5 0 0\"/>"
    "<mesh type=\"custom\" name=\"box.mesh\"/></animated_object>"
    "<animated_object name=\"rock\"><localization transform=\"1 0 0  0 1 0  0 0 1  0 -5.5 0\"/>"
    "<mesh type=\"custom\" name=\"box.mesh\"/></animated_object></r>";
const char* kBalls =
    "<r><animated_object name=\"near\"><localization transform=\"1 0 0  0 1 0  0 0 1  1.2 5.5 0\"/>"
    "<mesh name=\"sphere.mesh\"/><animation_controller name=\"fireball_animation\" speed=\"0\"/></animated_object>"
    "<animated_object name=\"far\"><localization transform=\"1 0 0  0 1 0  0 0 1  0 -5 0\"/>"
    "<mesh name=\"sphere.mesh\"/><animation_controller name=\"fireball_animation\" speed=\"0\"/></animated_object>"
    "</r>";

class BoilerCollisionTest : public BoilerFixture {
protected:
    void SetUp() override {
        OwnXml();
        Xml("boiler/boiler_static_collisions.xml", kVolumes);
        Xml("boiler/boiler_animated_objects.xml", kDoor);
        Xml("boiler/boiler_fireballs.xml", kBalls);
        BoilerAnimatedObjectManager::Instance();
        balls = BoilerFireballManager::Instance();
        BoilerStaticCollisionsManager::Instance();
        collisions = BoilerCollisionManager::Instance();
        // The test's player: a sphere of radius 0.5 about its origin.
        CollisionShapeCache* shapes = CollisionShapeCache::Instance();
        ball = DT_NewSphere(0.5f);
        player.shape = shapes->Store("test_player", new CollisionShape{ball, 0});
        player.SetCollisionObject(DT_CreateObject(&player, player.shape->shape));
        player.SetAnimationController(recorder = new RecordingController);
    }
    void TearDown() override {
        player.SetCollisionObject(nullptr);
        BoilerFixture::TearDown();
    }
    void PlaceAt(const D3DXVECTOR3& p) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, p.x, p.y, p.z);
        player.SetTransform(m);
    }
    // Takes the ball out of the way (far below the planet).
    void Park(const std::string& name) {
        D3DXVECTOR3 away(0, -100, 0);
        balls->Find(name)->SetPosition(away);
    }

    BoilerFireballManager* balls = nullptr;
    BoilerCollisionManager* collisions = nullptr;
    AnimatedObject player;
    RecordingController* recorder = nullptr;
    DT_ShapeHandle ball = nullptr;
};

TEST_F(BoilerCollisionTest, ObstaclesAreTheVolumesThenTheDoorWithoutScenery) {
    const auto obstacles = BoilerCollisionManager::Obstacles();
    ASSERT_EQ(obstacles.size(), 2u);
    EXPECT_EQ(obstacles[0], BoilerStaticCollisionsManager::Instance()->front());
    EXPECT_EQ(obstacles[1], BoilerAnimatedObjectManager::Instance()->Find("door"));
}

TEST_F(BoilerCollisionTest, TheBoilerBodyIsTheLastObstacleWhenTheSceneryHasOne) {
    StaticObjectManager* statics = StaticObjectManager::Instance();
    CollisionableObject body;
    statics->planetBody = &body;
    const auto obstacles = BoilerCollisionManager::Obstacles();
    statics->planetBody = nullptr;
    ASSERT_EQ(obstacles.size(), 3u);
    EXPECT_EQ(obstacles[1], BoilerAnimatedObjectManager::Instance()->Find("door"));
    EXPECT_EQ(obstacles[2], &body);
}

TEST_F(BoilerCollisionTest, PressingIntoAVolumeBouncesAlongTheWayOut) {
    Park("near");
    // Into the box's -x face (the box spans x 9.5 to 10.5 at height 5.5).
    PlaceAt(D3DXVECTOR3(9.2f, 5.5f, 0));
    collisions->Detect(player);
    ASSERT_EQ(collisions->contacts.size(), 1u);
    EXPECT_FALSE(collisions->hitByFireball);
    collisions->Respond(player);
    ASSERT_EQ(recorder->bounces.size(), 1u);
    EXPECT_TRUE(Near(recorder->bounces[0], D3DXVECTOR3(-1, 0, 0), 1e-3f));
    EXPECT_EQ(recorder->fires, 0);
    EXPECT_TRUE(collisions->contacts.empty());
    // Into the door's +z face (z 6.5): out along +z.
    recorder->bounces.clear();
    PlaceAt(D3DXVECTOR3(10, 0, 6.8f));
    collisions->Detect(player);
    EXPECT_EQ(collisions->contacts.size(), 1u);
    collisions->Respond(player);
    ASSERT_EQ(recorder->bounces.size(), 1u);
    EXPECT_GT(recorder->bounces[0].z, 0.99f);
    // Clear of everything: nothing.
    recorder->bounces.clear();
    PlaceAt(D3DXVECTOR3(10, 8, 0));
    collisions->Detect(player);
    collisions->Respond(player);
    EXPECT_TRUE(recorder->bounces.empty());
}

TEST_F(BoilerCollisionTest, ATouchingBallBurnsAndTakesThePlaceOfEveryBounce) {
    // Pressed into the box and touching the ball "near" beside it.
    PlaceAt(D3DXVECTOR3(10.6f, 5.5f, 0));
    collisions->Detect(player);
    EXPECT_TRUE(collisions->hitByFireball);
    EXPECT_TRUE(collisions->contacts.empty());
    collisions->Respond(player);
    EXPECT_EQ(recorder->fires, 1);
    EXPECT_TRUE(recorder->bounces.empty());
    EXPECT_FALSE(collisions->hitByFireball);
    // A ball out of the burn list does not burn.
    balls->collisionableFireballs.clear();
    collisions->Detect(player);
    collisions->Respond(player);
    EXPECT_EQ(recorder->fires, 1);
    EXPECT_EQ(recorder->bounces.size(), 1u);
}

TEST_F(BoilerCollisionTest, ClearForgetsTheFrame) {
    PlaceAt(D3DXVECTOR3(10.6f, 5.5f, 0));
    collisions->Detect(player);
    collisions->Clear();
    collisions->Respond(player);
    EXPECT_EQ(recorder->fires, 0);
}

class PlayerOnBoilerTest : public BoilerFixture {};

TEST_F(PlayerOnBoilerTest, TheRealPlayerIsPushedOutOfAVolumeNeverIntoIt) {
    // The real player on the fixture boiler, walking towards a wide box on
    // the top of the planet: frame by frame it moves in along x, and every
    // response leaves it no deeper than before the step.
    OwnXml();
    Xml("boiler/boiler_static_collisions.xml",
        "<r><static_collision name=\"wall\" type=\"box\"><localization transform=\"1 0 0  0 1 0  0 0 1  0 5 2\"/>"
        "<mesh name=\"sphere.mesh\"/></static_collision></r>");
    for (const char* file : {"player.xml", "animation_state_graphs.xml", "cal_core_models.xml"}) {
        data.CopyBuilt("xml", "xml", file);
    }
    BoilerStaticCollisionsManager::Instance();
    Player* player = Player::Instance();
    ASSERT_NE(player->collisionObject, nullptr);
    ASSERT_NE(dynamic_cast<PlayerAnimation*>(player->animationController), nullptr);
    ASSERT_EQ(PlanetManager::Instance()->currentPlanet, Boiler());
    BoilerCollisionManager* collisions = BoilerCollisionManager::Instance();
    // Standing on top at (10, 5, 0), facing +x; the wall (the cube round
    // (12, 5, 0) of the radius-1 sphere mesh's bounds) has its face at x 11.
    D3DXMATRIX stand(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10.0f, 5, 0, 1);
    player->SetTransform(stand);
    const float face = 11.0f;
    int pushes = 0;
    for (int frame = 0; frame < 60; ++frame) {
        player->previousWorld = player->world;
        const float before = player->position.x;
        player->SetPosition(player->position + D3DXVECTOR3(0.08f, 0, 0));
        collisions->Detect();
        const bool touching = !collisions->contacts.empty();
        collisions->Respond();
        if (touching) {
            ++pushes;
            // The step into the wall comes back: out of it, never in.
            EXPECT_LT(player->position.x, before) << frame;
        }
        EXPECT_LT(player->position.x, face) << frame;
    }
    EXPECT_GT(pushes, 10);
}

TEST_F(PlayerOnBoilerTest, BeingBurnedRaisesTheUserEventOnPlayerFired) {
    static std::vector<std::string> raised;
    raised.clear();
    SetUserEventHook([](const std::string& name) {
        raised.push_back(name);
        return 0;
    });
    PlayerAnimation animation(D3DXVECTOR3(0, 0, 0), D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2.5f, 1.0f);
    AnimatedObject owner;
    animation.OnFire(&owner);
    EXPECT_EQ(raised, (std::vector<std::string>{"on_player_fired"}));
}

}  // namespace

namespace {

using namespace boilertest;

class RealObstaclesTest : public BoilerFixture {};

TEST_F(RealObstaclesTest, TheWallsAndTheDoorCloseTheDoorsCircleAtBodyHeightUntilTheDoorHasSunk) {
    // All round the circle through the door across the path (the boiler's
    // z = 0 circle), a point at a body's height is inside some obstacle:
    // the door is the only way from the start's half to the boss's.
    BuiltData();
    BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Instance();
    BoilerStaticCollisionsManager::Instance();
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    const auto obstacles = BoilerCollisionManager::Obstacles();
    ASSERT_EQ(obstacles.size(), 30u);  // 23 walls, 6 pillars, the door
    for (int step = 0; step < 360; ++step) {
        const float a = static_cast<float>(step) * 3.14159265f / 180.0f;
        for (float height : {1.0f, 2.5f}) {
            const D3DXVECTOR3 p =
                boiler->position + D3DXVECTOR3(std::sin(a), std::cos(a), 0) * (boiler->radius + height);
            bool blocked = false;
            for (const CollisionableObject* obstacle : obstacles) {
                blocked = blocked || Inside(obstacle->collisionObject, p);
            }
            EXPECT_TRUE(blocked) << "open at " << step << " degrees, " << height << " up";
        }
    }
    // Open after its three steps: nothing stands on the path there.
    AnimatedObject* door = objects->Find("door");
    for (int call = 0; call < 3; ++call) {
        objects->PlayNextDoorAnimation();
        for (int frame = 0; frame < 60 * 7; ++frame) objects->UpdateAnimations(1.0f / 60.0f);
    }
    for (float height : {1.0f, 2.5f}) {
        const D3DXVECTOR3 p = boiler->position + D3DXVECTOR3(0, boiler->radius + height, 0);
        for (const CollisionableObject* obstacle : obstacles) {
            EXPECT_FALSE(Inside(obstacle->collisionObject, p)) << height << (obstacle == door ? " (door)" : "");
        }
    }
}

}  // namespace

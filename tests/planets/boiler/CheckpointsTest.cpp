// The boiler's checkpoints: each put on the ground below its position, and
// the respawn at every checkpoint of the real data and at the poles of a
// fixture planet: the player upright on the ground with a fresh controller
// and the burn next, the camera above it outside the planet, the player
// facing up the screen along the checkpoint's way on.
#include "boiler/BoilerTestKit.h"
#include "engine/camera/Camera.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"

#include <cal3d/loader.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace boilertest;

bool Finite(const D3DXMATRIX& m) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!std::isfinite(m(row, column))) return false;
        }
    }
    return true;
}

// A 3 x 3 height grid: row 0 the -Y pole, row 1 the equator, row 2 the +Y pole.
std::string Grid(float south, float equator, float north) {
    std::string bytes;
    auto put = [&bytes](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
    const int16_t rows = 3, columns = 3;
    put(&rows, sizeof rows);
    put(&columns, sizeof columns);
    for (float height : {south, equator, north}) {
        for (int c = 0; c < columns; ++c) put(&height, sizeof height);
    }
    return bytes;
}

class CheckpointsTest : public BoilerFixture {
protected:
    void TearDown() override {
        currentCamera = nullptr;
        BoilerFixture::TearDown();
    }

    CheckpointsManager* Read(const std::string& checkpoints, const std::string& planets = kPlanets) {
        OwnXml(planets);
        Xml("boiler/boiler_checkpoints.xml", "<boiler_checkpoints>" + checkpoints + "</boiler_checkpoints>");
        return CheckpointsManager::Instance();
    }
    // The built player, standing on the boiler, with the camera in use.
    Player* ThePlayer() {
        CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
        if (!xmlFolder.empty()) {
            for (const char* file : {"player.xml", "cal_core_models.xml", "animation_state_graphs.xml"}) {
                data.CopyBuilt("xml", "xml", file);
            }
        }
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
        currentCamera = &perspectiveCamera;
        return Player::Instance();
    }

    // Everything a respawn at q promises.
    void ExpectRespawnedAt(const D3DXVECTOR3& q) {
        const Planet* boiler = Boiler();
        Player* player = Player::Instance();
        const D3DXVECTOR3 n = Unit(q - boiler->position);
        ASSERT_TRUE(Finite(player->world));
        EXPECT_TRUE(Near(player->position, q, 1e-4f));
        EXPECT_TRUE(Near(player->up, n, 1e-4f));
        EXPECT_NEAR(Length(player->right), 1.0f, 1e-4f);
        EXPECT_NEAR(Dot(player->right, player->up), 0.0f, 1e-4f);
        D3DXVECTOR3 front;
        D3DXVec3Cross(&front, &player->right, &player->up);
        EXPECT_TRUE(Near(player->front, front, 1e-4f));
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(q, longitude, latitude);
        EXPECT_FLOAT_EQ(player->longitude, longitude);
        EXPECT_FLOAT_EQ(player->latitude, latitude);

        auto* controller = dynamic_cast<SpherePlayerController*>(player->controller);
        ASSERT_NE(controller, nullptr);
        EXPECT_FLOAT_EQ(controller->heading, 1.5707964f);
        EXPECT_TRUE(controller->airborneFirstFrame);
        EXPECT_EQ(controller->airborneHeadingOffset, 0.0f);

        // The camera 27 above the checkpoint, looking down its normal.
        EXPECT_TRUE(Near(perspectiveCamera.eye, q + n * 27.0f, 1e-3f));
        EXPECT_TRUE(Near(perspectiveCamera.at, q + n * 23.0f, 1e-3f));
        EXPECT_TRUE(Near(perspectiveCamera.forward, -n, 1e-4f));
        EXPECT_TRUE(Finite(perspectiveCamera.view));
        // Facing up the screen: the up arrow walks him on the way he faces.
        EXPECT_GT(Dot(perspectiveCamera.cameraUp, player->front), 0.99f);
    }
};

TEST_F(CheckpointsTest, EachCheckpointIsPutOnTheGroundStraightBelowItsPosition) {
    // The fixture boiler: centre (10, 0, 0), radius 5, a grid of 6 at the
    // equator and 0 (no ground: the radius) towards +Y.
    data.Write("heightmap", "grid.hmap", Grid(4, 6, 0));
    const std::string planets =
        "<planets initial_planet=\"boiler\"><planet name=\"boiler\">"
        "<localization transform=\"0 0 -1  0 1 0  1 0 0  10 0 0\" radius=\"5\"/><heightmap name=\"grid.hmap\"/>"
        "</planet></planets>";
    CheckpointsManager* checkpoints = Read(
        "<check_point id=\"0\" position=\"0 0 8\"/>"      // above the equator: the grid's 6
        "<check_point id=\"1\" position=\"0 2 0\"/>"      // below the +Y ground: the radius
        "<check_point id=\"2\" position=\"3 0 0\"/>"      // replaced by the next one
        "<check_point id=\"2\" position=\"0 0 -2\"/>"
        "<check_point id=\"3\" position=\"-7\"/>"         // unread components are 0
        "<check_point id=\"4\" position=\"0 -9 0\"/>"     // the -Y grid
        "<check_point id=\"5\" position=\"0 0 0\"/>"      // the centre: no ground point
        "<check_point id=\"6\"/>"
        "<other id=\"7\" position=\"1 1 1\"/>",
        planets);
    const std::map<int, D3DXVECTOR3> expected = {
        {0, {10, 0, 6}}, {1, {10, 5, 0}}, {2, {10, 0, -6}}, {3, {4, 0, 0}}, {4, {10, -4, 0}}};
    EXPECT_EQ(checkpoints->size(), expected.size());
    for (const auto& [id, position] : expected) {
        SCOPED_TRACE(id);
        D3DXVECTOR3 stored(99, 99, 99);
        ASSERT_TRUE(checkpoints->GetPosition(id, stored));
        EXPECT_TRUE(Near(stored, position));
    }
    D3DXVECTOR3 untouched(1, 2, 3);
    EXPECT_FALSE(checkpoints->GetPosition(5, untouched));
    EXPECT_TRUE(Near(untouched, D3DXVECTOR3(1, 2, 3)));
    EXPECT_EQ(checkpoints->activeCheckpoint, 0);
    EXPECT_EQ(checkpoints->initialCheckpoint, 0);
}

TEST_F(CheckpointsTest, WithoutABoilerNoCheckpointIsKeptAndNoRespawnHappens) {
    CheckpointsManager* checkpoints =
        Read("<check_point id=\"0\" position=\"0 0 8\"/>", "<planets><planet name=\"other\"/></planets>");
    EXPECT_TRUE(checkpoints->empty());
    EXPECT_FALSE(checkpoints->RespawnPlayer());
}

TEST_F(CheckpointsTest, RespawnAtEveryRealCheckpoint) {
    BuiltData();
    CheckpointsManager* checkpoints = CheckpointsManager::Instance();
    ASSERT_GE(checkpoints->size(), 3u);
    ASSERT_TRUE(checkpoints->count(0)) << "the initial checkpoint";
    Player* player = ThePlayer();
    const Planet* boiler = Boiler();
    ASSERT_TRUE(boiler->HasHeightGrid());
    float highest = boiler->radius;
    for (int row = 0; row < boiler->HeightRows(); ++row) {
        for (int column = 0; column < boiler->HeightColumns(); ++column) {
            highest = std::max(highest, boiler->HeightAt(row, column));
        }
    }
    auto* animation = dynamic_cast<PlayerAnimation*>(player->animationController);
    ASSERT_NE(animation, nullptr);
    AnimationState* jumping =
        FindAnimationStateByCycle(AnimationStateGraphFactory::Instance()->Find("player"), "jumping");
    ASSERT_NE(jumping, nullptr);
    for (const auto& [id, q] : *checkpoints) {
        SCOPED_TRACE(id);
        // Caught in the middle of a jump, far from the checkpoint: the jump's
        // way back to idle must finish, and the respawn takes it anyway.
        player->SetPosition(boiler->position + D3DXVECTOR3(0, -40, 0));
        player->animationState = jumping;
        player->pendingRelation = nullptr;
        animation->jumpPhase = 1.2f;
        animation->jumpRadius = 31.0f;
        checkpoints->activeCheckpoint = id;
        ASSERT_TRUE(checkpoints->RespawnPlayer());
        ExpectRespawnedAt(q);
        // The causeway runs in the plane x = 0 from the landing (+z) over the
        // top (+y) to the boss at the far pole (-z): he faces on along it,
        // never back, however far past the top the checkpoint lies.
        const D3DXVECTOR3 local = q - boiler->position;
        const float along = std::atan2(local.y, local.z);
        const D3DXVECTOR3 on(0, std::cos(along), -std::sin(along));
        EXPECT_GT(Dot(player->front, on), 0.99f) << "at " << along * 57.29578f << " degrees along";
        // On the ground the grid gives there.
        float longitude = 0, latitude = 0;
        boiler->GetPolarAngles(q, longitude, latitude);
        const float ground = boiler->GetHeight(longitude, latitude);
        EXPECT_NEAR(Length(q - boiler->position), ground == 0 ? boiler->radius : ground, 1e-3f);
        EXPECT_GT(Length(perspectiveCamera.eye - boiler->position), highest + 20.0f);
        EXPECT_EQ(animation->jumpPhase, 0.0f);
        EXPECT_EQ(animation->jumpRadius, 0.0f);
        // The idle cycle took over; the burn plays next.
        ASSERT_NE(player->animationState, nullptr);
        EXPECT_EQ(player->animationState->cycle, "idle");
        ASSERT_NE(player->pendingRelation, nullptr);
        EXPECT_EQ(player->pendingRelation->target->action, "burn");
    }
}

TEST_F(CheckpointsTest, RespawnAtThePolesKeepsTheAxesAndTheCameraFinite) {
    CheckpointsManager* checkpoints =
        Read("<check_point id=\"0\" position=\"0 3 0\"/><check_point id=\"1\" position=\"0 -9 0\"/>");
    ThePlayer();
    for (const auto& [id, q] : *checkpoints) {
        SCOPED_TRACE(id);
        perspectiveCamera.SetLookAt(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(0, 0, 0));
        checkpoints->activeCheckpoint = id;
        ASSERT_TRUE(checkpoints->RespawnPlayer());
        ExpectRespawnedAt(q);
        EXPECT_TRUE(Near(Unit(q - Boiler()->position), D3DXVECTOR3(0, id == 0 ? 1.0f : -1.0f, 0)));
        // The player faces up the screen.
        EXPECT_GT(Dot(perspectiveCamera.cameraUp, Player::Instance()->front), 0.99f);
    }
}

TEST_F(CheckpointsTest, TheWayOnIsTheCheckpointsAheadLaidOnTheGroundElseTheArrowsReferenceAxis) {
    // Ground normals along +z (checkpoints 0 to 3) and along -y (4), on the
    // fixture boiler at (10, 0, 0).
    struct Case {
        int id;
        const char* ahead;  // null: none given
        D3DXVECTOR3 wayOn;
    };
    const Case cases[] = {
        {0, nullptr, {0, 1, 0}},           // none: world Y, as before
        {1, "0 -1 0", {0, -1, 0}},         // the course goes on towards -y
        {2, "3 4 7", {0.6f, 0.8f, 0}},     // laid on the ground and made unit
        {3, "0 0 -2", {0, 1, 0}},          // along the normal: no way on the ground
        {4, "0 0 -1", {0, 0, -1}},         // at the -y pole, where Y points nowhere
        {5, "1 0", {0, 1, 0}},             // three numbers or none
    };
    std::string file;
    for (const Case& c : cases) {
        const std::string position = c.id == 4 ? "0 -9 0" : "0 0 8";
        file += "<check_point id=\"" + std::to_string(c.id) + "\" position=\"" + position + "\"" +
                (c.ahead ? std::string(" ahead=\"") + c.ahead + "\"" : "") + "/>";
    }
    CheckpointsManager* checkpoints = Read(file);
    Player* player = ThePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        D3DXVECTOR3 wayOn(9, 9, 9);
        ASSERT_TRUE(checkpoints->GetWayOn(c.id, wayOn));
        EXPECT_TRUE(Near(wayOn, c.wayOn, 1e-4f));
        checkpoints->activeCheckpoint = c.id;
        ASSERT_TRUE(checkpoints->RespawnPlayer());
        D3DXVECTOR3 q;
        ASSERT_TRUE(checkpoints->GetPosition(c.id, q));
        ExpectRespawnedAt(q);
        EXPECT_TRUE(Near(player->front, c.wayOn, 1e-4f));
        EXPECT_TRUE(Near(perspectiveCamera.cameraUp, c.wayOn, 1e-4f));
    }
    D3DXVECTOR3 untouched(1, 2, 3);
    EXPECT_FALSE(checkpoints->GetWayOn(9, untouched));
    EXPECT_TRUE(Near(untouched, D3DXVECTOR3(1, 2, 3)));
}

TEST_F(CheckpointsTest, ALaterCheckpointWithTheSameIdTakesItsWayOnOrTheDefault) {
    CheckpointsManager* checkpoints = Read(
        "<check_point id=\"0\" position=\"0 0 8\" ahead=\"0 -1 0\"/><check_point id=\"0\" position=\"0 0 8\"/>"
        "<check_point id=\"1\" position=\"0 0 8\"/><check_point id=\"1\" position=\"0 0 8\" ahead=\"1 0 0\"/>");
    D3DXVECTOR3 wayOn;
    ASSERT_TRUE(checkpoints->GetWayOn(0, wayOn));
    EXPECT_TRUE(Near(wayOn, D3DXVECTOR3(0, 1, 0), 1e-4f));
    ASSERT_TRUE(checkpoints->GetWayOn(1, wayOn));
    EXPECT_TRUE(Near(wayOn, D3DXVECTOR3(1, 0, 0), 1e-4f));
}

TEST_F(CheckpointsTest, AnActiveIdWithoutACheckpointLeavesThePlayerWhereItIs) {
    CheckpointsManager* checkpoints = Read("<check_point id=\"0\" position=\"0 0 8\"/>");
    Player* player = ThePlayer();
    const D3DXMATRIX before = player->world;
    IPlayerController* controller = player->controller;
    checkpoints->activeCheckpoint = 4;
    EXPECT_FALSE(checkpoints->RespawnPlayer());
    EXPECT_EQ(player->world, before);
    EXPECT_EQ(player->controller, controller);
    checkpoints->activeCheckpoint = checkpoints->initialCheckpoint;
    EXPECT_TRUE(checkpoints->RespawnPlayer());
    ExpectRespawnedAt(D3DXVECTOR3(10, 0, 5));
}

// An animation controller that only claims the player's type name.
class Impostor : public IAnimationController {
public:
    void Update(AnimatedObject*, float dt) override { stepped += dt; }
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return playerAnimationTypeName; }
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    float stepped = 0;
};

TEST_F(CheckpointsTest, OnlyARealPlayerAnimationHasItsJumpCleared) {
    CheckpointsManager* checkpoints = Read("<check_point id=\"0\" position=\"0 0 8\"/>");
    Player* player = ThePlayer();
    auto* impostor = new Impostor;
    player->SetAnimationController(impostor);
    ASSERT_TRUE(checkpoints->RespawnPlayer());
    EXPECT_FLOAT_EQ(impostor->stepped, 1.0f / 60.0f);
    ExpectRespawnedAt(D3DXVECTOR3(10, 0, 5));
    // Without any animation controller the respawn still places the player.
    player->SetAnimationController(nullptr);
    player->SetPosition(D3DXVECTOR3(0, 0, 0));
    ASSERT_TRUE(checkpoints->RespawnPlayer());
    ExpectRespawnedAt(D3DXVECTOR3(10, 0, 5));
}

}  // namespace

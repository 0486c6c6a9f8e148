// The player's reader, slots, cell, reset and its controllers' turning.
#include "engine/app/Singleton.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/MeshCache.h"
#include "platform/harness/Harness.h"
#include "support/TestData.h"
#include "engine/input/IOStatus.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/RigidAnimation.h"
#include "world/animation/RigidControllers.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/IAIController.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {


// A working folder whose player.xml is the given text, and (when asked) a
// current planet of radius 15 at (2, 0, 0) without a grid.
class PlayerFixture : public ::testing::Test {
protected:
    // Writes player.xml and the data location, then optionally makes the fixture's planet current
    // before Player::Instance() builds the player. The two tilted-player tests differ only in
    // withPlanet and expect different positions, so the planet has to be current when the player
    // is built.
    void Load(const std::string& playerXml, bool withPlanet) {
        data.Write("xml", "player.xml", playerXml);
        data.WriteLocation();
        if (withPlanet) {
            planet.radius = 15;
            // The translation puts the planet's centre at (2, 0, 0). The tilted player's expected
            // (2, 9, 12) is that centre plus 15 times its up (0, 0.6, 0.8).
            D3DXMATRIX m;
            D3DXMatrixTranslation(&m, 2, 0, 0);
            planet.SetTransform(m);
            PlanetManager::Instance()->currentPlanet = &planet;
        }
        // Player is one shared instance. A test that loads twice must call Player::Destroy() in
        // between, so that a fresh player reads the second file.
        player = Player::Instance();
    }
    // The player goes first. The manager's current planet points at this fixture's planet member,
    // so that pointer is cleared whenever Existing() returns a manager, and only then is the
    // manager destroyed.
    void TearDown() override {
        Player::Destroy();
        if (PlanetManager* planets = PlanetManager::Existing()) {
            planets->currentPlanet = nullptr;
        }
        PlanetManager::Destroy();
        CollisionShapeCache::Destroy();
        DataLocatorManager::Destroy();
    }
    TestData data;
    Planet planet;
    Player* player = nullptr;
};

// The rows are right (1, 0, 0), up (0, 0.6, 0.8), front (0, -0.8, 0.6) and position (2, 3, 4). The
// three axes are unit length and at right angles to each other.
const char* kTiltedPlayer =
    "<player>"
    "<localization transform=\"1 0 0  0 0.6 0.8  0 -0.8 0.6  2 3 4\"/>"
    "<controller type=\"sphere_player\"/>"
    "</player>";

// An empty player.xml sets nothing, so each value is the constructor's: kick half-angle pi/8,
// distance 1, no controller, mesh or collision object, and cell {0, 0}.
TEST_F(PlayerFixture, MissingFileLeavesTheConstructionDefaults) {
    Load("", false);
    EXPECT_FLOAT_EQ(player->kickHalfAngle, D3DX_PI / 8);
    EXPECT_FLOAT_EQ(player->kickDistance, 1.0f);
    EXPECT_EQ(player->controller, nullptr);
    EXPECT_EQ(player->mesh, nullptr);
    EXPECT_EQ(player->collisionObject, nullptr);
    EXPECT_EQ(player->cell, std::vector<int>({0, 0}));
}

TEST_F(PlayerFixture, LocalizationStandsOnTheRadiusAlongItsOwnUpWhereThereIsNoGrid) {
    Load(kTiltedPlayer, true);
    // Up (0, 0.6, 0.8) from the planet's centre (2, 0, 0), not the
    // direction from the centre to (2, 3, 4).
    EXPECT_NEAR(player->position.x, 2.0f, 1e-4f);
    // Worked through: y = 0 + 15 * 0.6 = 9 and z = 0 + 15 * 0.8 = 12, while x keeps the centre's
    // 2.
    EXPECT_NEAR(player->position.y, 9.0f, 1e-4f);
    EXPECT_NEAR(player->position.z, 12.0f, 1e-4f);
    // The placed pose is also kept as initialWorld, the pose that Reset returns to.
    EXPECT_EQ(player->initialWorld, player->world);
}

TEST_F(PlayerFixture, LocalizationWithoutAPlanetKeepsThePlainTransform) {
    Load(kTiltedPlayer, false);
    // With no current planet, the position row (2, 3, 4) is kept as written.
    EXPECT_EQ(player->position, D3DXVECTOR3(2, 3, 4));
}

// The angle is read in degrees as the whole opening and then halved, so 45 gives pi/8 and 90 gives
// pi/4. A missing attribute reads 0, not the pi/8 or 1 that an empty file leaves.
TEST_F(PlayerFixture, KickEffectAngleIsTheFullOpeningAndMissingAttributesReadZero) {
    struct Case {
        const char* element;
        float halfAngle;
        float distance;
    } cases[] = {
        {"<front_kick_effect angle=\"45\"/>", D3DX_PI / 8, 0},
        {"<front_kick_effect angle=\"90\" distance=\"2\"/>", D3DX_PI / 4, 2},
        {"<front_kick_effect distance=\"3\"/>", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Load(std::string("<player>") + c.element + "</player>", false);
        EXPECT_NEAR(player->kickHalfAngle, c.halfAngle, 1e-6f);
        EXPECT_FLOAT_EQ(player->kickDistance, c.distance);
        // The player is destroyed each round so the next Load builds a new one from the next
        // element. TearDown destroys it again after the last round.
        Player::Destroy();
    }
}

// Without a name the path is the mesh folder itself.
TEST_F(PlayerFixture, ACustomMeshWithoutANameIsMissing) {
    Load("<player><mesh type=\"custom\"/></player>", false);
    EXPECT_EQ(player->mesh, nullptr);
    // The fixture's TearDown does not destroy MeshCache, so this test releases it itself.
    MeshCache::Destroy();
}

// The sphere_player element comes first and the unknown one second. The expected result is no
// controller at all, so the earlier element's controller does not stay.
TEST_F(PlayerFixture, UnknownControllerTypeLeavesNoController) {
    Load("<player><controller type=\"sphere_player\"/><controller type=\"hover\"/></player>", false);
    EXPECT_EQ(player->controller, nullptr);
}

TEST_F(PlayerFixture, AnimationControllerTypes) {
    Load("<player><localization transform=\"1 0 0 0 1 0 0 0 1 4 5 6\"/>"
         "<animation_controller type=\"oscilating_position_roa\"/></player>",
         false);
    auto* bob = dynamic_cast<OscilatingPositionROA*>(player->animationController);
    ASSERT_NE(bob, nullptr);
    // The localization's position (4, 5, 6) becomes the oscillation's base. The direction (0, 1,
    // 0), amplitude 2 and frequency 1 are set by no attribute in the file.
    EXPECT_EQ(bob->basePosition, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(bob->direction, D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(bob->amplitude, 2);
    EXPECT_FLOAT_EQ(bob->frequency, 1);
    // An unrecognised type name yields null rather than a default controller.
    EXPECT_EQ(CreatePlayerAnimationController("spinning", player), nullptr);
}

TEST_F(PlayerFixture, AttackSlotsReuseFreedSlotsAndStopAtTheLimit) {
    Load("", false);
    Object enemy;
    // Slots are requested with a limit of 3. A slot counts as taken once its occupant is set, so
    // each later request returns a different slot until three are occupied.
    AISlot* first = player->GetFreeAttackSlot(3);
    ASSERT_NE(first, nullptr);
    first->occupant = &enemy;
    AISlot* second = player->GetFreeAttackSlot(3);
    ASSERT_NE(second, first);
    second->occupant = &enemy;
    AISlot* third = player->GetFreeAttackSlot(3);
    ASSERT_NE(third, nullptr);
    third->occupant = &enemy;
    // With all three occupied, the limit yields null.
    EXPECT_EQ(player->GetFreeAttackSlot(3), nullptr);
    second->occupant = nullptr;
    // Clearing the occupant frees the slot, and the same pointer comes back rather than a new
    // slot.
    EXPECT_EQ(player->GetFreeAttackSlot(3), second);
    EXPECT_EQ(player->IndexOfAttackSlot(second), 1);
    AISlot stranger;
    // A slot that does not belong to the player has no index and gives -1.
    EXPECT_EQ(player->IndexOfAttackSlot(&stranger), -1);
    EXPECT_EQ(player->AttackSlotAt(2), third);
    // Indices below 0, or equal to the three slots handed out, give null.
    EXPECT_EQ(player->AttackSlotAt(-1), nullptr);
    EXPECT_EQ(player->AttackSlotAt(3), nullptr);
    // A slot that has never been used reads taken = -1 and a zero localPoint.
    EXPECT_EQ(third->taken, -1);
    EXPECT_EQ(third->localPoint, D3DXVECTOR3(0, 0, 0));
}

TEST_F(PlayerFixture, SetCellKeepsExactlyRowAndColumn) {
    Load("", false);
    // Only the first two entries are kept, so {4, 7, 9} becomes row 4, column 7.
    player->SetCell({4, 7, 9});
    EXPECT_EQ(player->cell, std::vector<int>({4, 7}));
    player->cell.clear();  // as an emptied copy would have it
    // Even after the vector has been emptied, SetCell fills both entries again.
    player->SetCell({5, 6});
    EXPECT_EQ(player->cell, std::vector<int>({5, 6}));
    // Empty input falls back to {0, 0}.
    player->SetCell({});
    EXPECT_EQ(player->cell, std::vector<int>({0, 0}));
}

TEST_F(PlayerFixture, ResetRestoresThePoseTheAnglesAndAFreshSphereController) {
    Load(kTiltedPlayer, true);
    // The world matrix and polar angles are taken straight after Load, on the planet. They are the
    // values Reset is expected to bring back.
    const D3DXMATRIX initial = player->world;
    float longitude = 0;
    float latitude = 0;
    planet.GetPolarAngles(player->position, longitude, latitude);
    // A rail controller is put in place first, so the check below can tell that Reset installs a
    // new sphere controller instead of keeping the current one.
    player->SetController(new RailXZPlayerController());
    // Position, angles and speed are all moved away from the start before Reset.
    player->SetPosition({-20, 1, 1});
    player->longitude = longitude + 1;
    player->latitude = latitude - 0.5f;
    player->speed = 6;
    player->Reset();
    EXPECT_EQ(player->world, initial);
    EXPECT_FLOAT_EQ(player->speed, 0);
    // Reset restores longitude and latitude to the polar angles of the initial position, not only
    // the matrix.
    EXPECT_FLOAT_EQ(player->longitude, longitude);
    EXPECT_FLOAT_EQ(player->latitude, latitude);
    auto* sphere = dynamic_cast<SpherePlayerController*>(player->controller);
    ASSERT_NE(sphere, nullptr);
    // The new controller's heading equals InitialHeading of the restored front and up axes.
    EXPECT_NEAR(sphere->heading, InitialHeading(player->front, player->up), 1e-6f);
}

TEST(InitialHeading, IsTheSignedAngleFromTheTangentToFront) {
    // up +Z: n = (1, 0, 0), up x n = (0, 1, 0).
    const D3DXVECTOR3 up(0, 0, 1);
    // Front along the tangent n reads 0. The sign follows which side of n the front lies on,
    // positive towards up x n, so (0, 1, 0) gives pi/2 and (0, -1, 0) gives -pi/2.
    EXPECT_NEAR(InitialHeading({1, 0, 0}, up), 0.0f, 1e-6f);
    EXPECT_NEAR(InitialHeading({0, 1, 0}, up), D3DX_PI / 2, 1e-6f);
    EXPECT_NEAR(InitialHeading({0, -1, 0}, up), -D3DX_PI / 2, 1e-6f);
    // Rounding beyond 1 gives a number, not NaN.
    EXPECT_FALSE(std::isnan(InitialHeading({1.0000001f, 0, 0}, up)));
}

// The up arrow (heading pi/2) walks towards the arrows' reference axis along
// the ground: world Y, and world Z on the two poles of Y, where Y points
// nowhere along the ground.
TEST(InitialHeading, TheUpArrowWalksTowardsTheReferenceAxisPolesIncluded) {
    // Each case gives an up vector, the axis ArrowReferenceAxis should return for it, and that
    // axis projected onto the ground plane and normalised.
    struct Case {
        D3DXVECTOR3 up;
        D3DXVECTOR3 reference;
        D3DXVECTOR3 towardsIt;  // the reference along the ground there
    };
    // For the third case, Y minus its part along up is (0, 1, 0) - 0.6 * (0, 0.6, 0.8) = (0, 0.64,
    // -0.48), of length 0.8, which normalises to (0, 0.8, -0.6). In the last two cases up lies on
    // the Y poles, so Z is the reference.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{0, 0.6f, 0.8f}, {0, 1, 0}, {0, 0.8f, -0.6f}},
        {{0, 1, 0}, {0, 0, 1}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.up.x << " " << c.up.y << " " << c.up.z);
        EXPECT_EQ(ArrowReferenceAxis(c.up), c.reference);
        // Walking towards the reference axis along the ground reads heading pi/2.
        EXPECT_NEAR(InitialHeading(c.towardsIt, c.up), D3DX_PI / 2, 1e-5f);
        // The opposite direction is checked by magnitude here and by sign next; together they
        // require about -pi/2.
        EXPECT_NEAR(std::fabs(InitialHeading(-c.towardsIt, c.up)), D3DX_PI / 2, 1e-5f);
        EXPECT_LT(InitialHeading(-c.towardsIt, c.up), 0.0f);
    }
}

// A player object on its own, for the turning tests (no file).
class TurningFixture : public PlayerFixture {
protected:
    void SetUp() override {
        // The rows are right (1, 0, 0), up (0, 0, 1), front (0, -1, 0) and position (0, 0, 15).
        // There is no planet, so only the code under test changes the pose.
        Load("<player><localization transform=\"1 0 0  0 0 1  0 -1 0  0 0 15\"/></player>", false);
    }
};

TEST_F(TurningFixture, TurnTowardsTakesTheShortWayAcrossPi) {
    SpherePlayerController controller(*player);
    // Heading 3 and a stick at -2.9 radians are 0.38 apart across pi, but 5.9 apart the long way
    // round.
    controller.heading = 3.0f;
    const D3DXVECTOR3 frontBefore = player->front;
    // The rate is 10 and the frame 0.05 s. The expected values match covering rate * dt = 0.5 of
    // the short gap: 2pi - 5.9 = 0.38319, half of that is 0.19159, giving heading 3.19159. That is
    // past pi, so it is read back wrapped by 2pi.
    TurnTowards({std::cos(-2.9f), std::sin(-2.9f)}, player, &controller, 10, 0.05f);
    EXPECT_NEAR(controller.heading, 3.19158f - 2 * D3DX_PI, 1e-4f);
    // The dot product of two unit fronts can round past plus or minus 1, so it is clamped before
    // acos to keep the angle from being NaN.
    const float turned = std::acos(std::clamp(D3DXVec3Dot(&frontBefore, &player->front), -1.0f, 1.0f));
    EXPECT_NEAR(turned, 0.19158f, 1e-4f);
}

TEST_F(TurningFixture, HeadingStaysEqualToTheAxesAfterManyTurns) {
    SpherePlayerController controller(*player);
    const D3DXVECTOR3 place = player->position;
    float angle = 0.3f;
    // The loop turns 2000 times, each stick 0.77 radians on from the last. Every seventh frame
    // lasts 0.25 s and the others 1/60 s, so rounding has a long run to build up.
    for (int i = 0; i < 2000; ++i) {
        angle += 0.77f;
        TurnTowards({std::cos(angle), std::sin(angle)}, player, &controller, 10, i % 7 == 0 ? 0.25f : 1.0f / 60);
        // After every turn the heading stays in (-pi, pi], with 1e-5 of slack at each end.
        ASSERT_GT(controller.heading, -D3DX_PI - 1e-5f);
        ASSERT_LE(controller.heading, D3DX_PI + 1e-5f);
    }
    // The heading recomputed from the player's axes must agree with the stored one, so the two
    // never drift apart.
    const float fromAxes = InitialHeading(player->front, player->up);
    float difference = std::fabs(fromAxes - controller.heading);
    // The difference is measured around the circle: 3.14 and -3.14 are 6.28 apart as numbers but
    // about 0.003 apart as angles.
    difference = std::min(difference, 2 * D3DX_PI - difference);
    EXPECT_LT(difference, 1e-3f);
    // Turning changes only the axes, never the position.
    EXPECT_EQ(player->position, place);
}

TEST_F(TurningFixture, LongFramesReachTheStickWithoutOvershoot) {
    SpherePlayerController controller(*player);
    for (int i = 0; i < 5; ++i) {
        // Rate 10 over 0.5 s gives rate * dt = 5, more than the whole gap. The heading still lands
        // on pi/2 and stays there on later frames, so the share of the gap covered is held at the
        // full gap.
        TurnTowards({0, 1}, player, &controller, 10, 0.5f);
        EXPECT_NEAR(controller.heading, D3DX_PI / 2, 1e-5f);
    }
}

TEST_F(TurningFixture, MoveAirborneBrakesBackwardsAndSlidesSideways) {
    const D3DXVECTOR3 start = player->position;
    // A stick pointing straight ahead moves nothing while airborne.
    MoveAirborne(player, {0, 1}, 0.1f);
    EXPECT_EQ(player->position, start);
    // Pulling back moves 0.6 along -front in 0.1 s, a braking speed of 6 per second.
    MoveAirborne(player, {0, -1}, 0.1f);
    const D3DXVECTOR3 back = player->position - start;
    EXPECT_NEAR(D3DXVec3Dot(&back, &player->front), -0.6f, 1e-5f);
    const D3DXVECTOR3 mid = player->position;
    // A stick x of 1 moves 0.4 along -right in 0.1 s, 4 per second.
    MoveAirborne(player, {1, 0}, 0.1f);
    const D3DXVECTOR3 side = player->position - mid;
    EXPECT_NEAR(D3DXVec3Dot(&side, &player->right), -0.4f, 1e-5f);
}

TEST_F(TurningFixture, RailControllerMovesAlongXAndZFromKeys) {
    RailXZPlayerController rail;
    const D3DXVECTOR3 start = player->position;
    // With no key held the player does not move.
    rail.Update(player, 0.1f);
    EXPECT_EQ(player->position, start);
    harness::SetKey('W', true);
    harness::SetKey('D', true);
    // W and D held for 0.1 s each move 0.5, which is 5 per second. The next step shows that W
    // drives -X and D drives -Z.
    rail.Update(player, 0.1f);
    EXPECT_NEAR(player->position.x - start.x, -0.5f, 1e-5f);
    EXPECT_NEAR(player->position.z - start.z, -0.5f, 1e-5f);
    harness::SetKey('S', true);  // W and S cancel along X
    rail.Update(player, 0.1f);
    // With S added, X stays at -0.5 while D keeps carrying Z on to -1.0.
    EXPECT_NEAR(player->position.x - start.x, -0.5f, 1e-5f);
    EXPECT_NEAR(player->position.z - start.z, -1.0f, 1e-5f);
    // The harness key state is shared, so the keys are released for the tests that follow.
    for (int key : {'W', 'S', 'D'}) harness::SetKey(key, false);
}

TEST_F(TurningFixture, KeyFramedFlightPlaysThePathAndResetsWithoutMovingThePlayer) {
    RigidAnimation path;
    path.Allocate(2, 1.0f, 1);
    // The two position keys differ only in x, from 1 to 3.
    path.positions[0] = D3DXVECTOR3(1, 2, 3);
    path.positions[1] = D3DXVECTOR3(3, 2, 3);
    const D3DXVECTOR3 start = player->position;
    auto* flight = new PlayerKeyFramedROA(&path);
    // Construction already evaluates the path at its start but leaves the player where it was.
    EXPECT_EQ(flight->animation.position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(player->position, start);
    player->SetController(flight);
    flight->Update(player, 0.5f);
    // Half a second in, the player is halfway between the keys, at x = 2.
    EXPECT_NEAR(player->position.x, 2.0f, 1e-5f);
    EXPECT_FALSE(flight->IsFinished());
    // The frames now add up to 1.1 s, which passes the end of the path.
    flight->Update(player, 0.6f);
    EXPECT_TRUE(flight->IsFinished());
    const D3DXVECTOR3 end = player->position;
    // Reset rewinds the path's time and position without moving the player back.
    flight->Reset();
    EXPECT_FLOAT_EQ(flight->animation.time, 0);
    EXPECT_EQ(flight->animation.position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(player->position, end);
    player->Reset();  // a fresh sphere controller replaces the flight
    EXPECT_NE(dynamic_cast<SpherePlayerController*>(player->controller), nullptr);
}

// A player in a small graph: idle and jog cycles, a kick over each and a
// prepare_jump alone, each reachable from idle and from jog; the kick goes
// on over a change of cycle.
class RequestFixture : public PlayerFixture {
protected:
    void SetUp() override {
        // Only the idle to idle-kick relation carries must_finish. No relation leads out of
        // prepare_jump.
        data.Write("xml", "animation_state_graphs.xml",
                   "<graphs><animation_states name=\"g\">"
                   "<animation_state cycle=\"idle\"/><animation_state cycle=\"jog\"/>"
                   "<animation_state cycle=\"idle\" action=\"kick\"/>"
                   "<animation_state cycle=\"jog\" action=\"kick\"/>"
                   "<animation_state action=\"prepare_jump\"/>"
                   "<animation_relation source_cycle=\"idle\" target_cycle=\"idle\" target_action=\"kick\""
                   " must_finish=\"1\"/>"
                   "<animation_relation source_cycle=\"idle\" target_action=\"prepare_jump\"/>"
                   "<animation_relation source_cycle=\"idle\" target_cycle=\"jog\"/>"
                   "<animation_relation source_cycle=\"jog\" target_cycle=\"idle\"/>"
                   "<animation_relation source_cycle=\"jog\" target_cycle=\"jog\" target_action=\"kick\"/>"
                   "<animation_relation source_cycle=\"jog\" target_action=\"prepare_jump\"/>"
                   "<animation_relation source_cycle=\"idle\" source_action=\"kick\" target_cycle=\"jog\""
                   " target_action=\"kick\"/>"
                   "<animation_relation source_cycle=\"jog\" source_action=\"kick\" target_cycle=\"idle\""
                   " target_action=\"kick\"/>"
                   "</animation_states></graphs>");
        // The graph file is written before Load, into the same working folder as player.xml.
        Load("<player><localization transform=\"1 0 0  0 0 1  0 -1 0  0 0 15\"/></player>", false);
        // Graphs are looked up by the name attribute given in the file.
        graph = AnimationStateGraphFactory::Instance()->Find("g");
        ASSERT_NE(graph, nullptr);
        // Every test starts in the plain idle state.
        player->animationState = FindAnimationStateByCycle(graph, "idle");
        ASSERT_NE(player->animationState, nullptr);
        controller = new SpherePlayerController(*player);
        player->SetController(controller);
        // ioStatus is global input state. It is cleared here and again in TearDown so that one
        // test's presses never reach the next.
        ioStatus.moveX = ioStatus.moveY = 0;
        ioStatus.kick = ioStatus.jump = InputAction();
    }
    void TearDown() override {
        ioStatus.moveX = ioStatus.moveY = 0;
        ioStatus.kick = ioStatus.jump = InputAction();
        PlayerFixture::TearDown();
        AnimationStateGraphFactory::Destroy();
    }
    // Returns the state the pending relation leads to, or null when nothing was requested, so
    // tests can compare states rather than relations.
    const AnimationState* Pending() const {
        return player->pendingRelation ? player->pendingRelation->target : nullptr;
    }
    AnimationStateGraph* graph = nullptr;
    SpherePlayerController* controller = nullptr;
};

TEST_F(RequestFixture, KickIsEdgeTriggeredAndTakenEvenWhenItMustFinish) {
    ioStatus.kick.pressed = true;
    // A first press asks for the kick over the current idle cycle, even though that relation is
    // marked must_finish.
    controller->Update(player, 1.0f / 60);
    EXPECT_EQ(Pending(), FindAnimationState(graph, "idle", "kick"));
    player->pendingRelation = nullptr;
    ioStatus.kick.pressedLastFrame = true;  // still held
    // With pressedLastFrame set, the press no longer counts. A still stick in idle asks for
    // nothing either, so no relation is pending.
    controller->Update(player, 1.0f / 60);
    EXPECT_EQ(player->pendingRelation, nullptr);
}

TEST_F(RequestFixture, AJumpPressedWithAKickWins) {
    ioStatus.kick.pressed = true;
    ioStatus.jump.pressed = true;
    // When both are pressed in one frame, the prepare_jump request is the one left pending.
    controller->Update(player, 1.0f / 60);
    EXPECT_EQ(Pending(), FindAnimationState(graph, "", "prepare_jump"));
}

// A press lasts a frame: the stick moved or let go in that same frame does
// not take its request's place (the kick would never land, the jump never
// start); the stick's cycle follows in the next frame, over the kick.
TEST_F(RequestFixture, APressIsNotReplacedByTheStickInItsFrame) {
    struct Case {
        const char* from;
        bool kick;  // else the jump
        float stick;
        // pressed is the state expected in the press's frame, and next the one expected a frame
        // later with the key still held.
        AnimationState* pressed;
        const AnimationState* next;  // the next frame, the stick as it is
    };
    AnimationState* idleKick = FindAnimationState(graph, "idle", "kick");
    AnimationState* jogKick = FindAnimationState(graph, "jog", "kick");
    AnimationState* jump = FindAnimationState(graph, "", "prepare_jump");
    // From jog with the stick let go, the kick still goes over jog; a frame later idle follows
    // through the jog-kick to idle-kick relation, and the kick goes on. The jump cases expect
    // nothing next, since no relation leads out of prepare_jump.
    const Case cases[] = {
        {"jog", true, 0, jogKick, idleKick},  // stops and kicks
        {"idle", true, 1, idleKick, jogKick},  // sets off and kicks
        {"jog", false, 0, jump, nullptr},      // stops and jumps
        {"idle", false, 1, jump, nullptr},     // sets off and jumps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.kick ? " kick" : " jump") + " stick " + std::to_string(c.stick));
        player->animationState = FindAnimationStateByCycle(graph, c.from);
        player->pendingRelation = nullptr;
        (c.kick ? ioStatus.kick : ioStatus.jump) = InputAction();
        (c.kick ? ioStatus.kick : ioStatus.jump).pressed = true;
        ioStatus.moveX = c.stick;
        controller->Update(player, 1.0f / 60);
        EXPECT_EQ(Pending(), c.pressed);
        // The graph takes the press; the key is still held in the next frame.
        player->animationState = c.pressed;
        player->pendingRelation = nullptr;
        (c.kick ? ioStatus.kick : ioStatus.jump).pressedLastFrame = true;
        controller->Update(player, 1.0f / 60);
        EXPECT_EQ(Pending(), c.next);
        // Both actions are cleared before the next case.
        ioStatus.kick = ioStatus.jump = InputAction();
    }
}

TEST_F(RequestFixture, TheStickAloneRequestsItsCycle) {
    ioStatus.moveX = 1;
    // From idle, a stick of 1 asks for the jog cycle with no action.
    controller->Update(player, 1.0f / 60);
    EXPECT_EQ(Pending(), FindAnimationState(graph, "jog", ""));
    player->animationState = FindAnimationStateByCycle(graph, "jog");
    ioStatus.moveX = 0;
    controller->Update(player, 1.0f / 60);
    // At rest again in jog, the stick asks for idle.
    EXPECT_EQ(Pending(), FindAnimationState(graph, "idle", ""));
}

TEST_F(RequestFixture, AirborneStickInTheTakeOffDirectionDoesNotMoveAndBackwardsBrakes) {
    player->animationState = FindAnimationState(graph, "", "prepare_jump");
    // In the prepare_jump state the controller moves the player as airborne. The speed of 5 shows
    // that speed alone does not carry the player forward.
    player->speed = 5;
    const float heading = controller->heading;
    ioStatus.moveX = 0;
    ioStatus.moveY = 1;
    const D3DXVECTOR3 start = player->position;
    controller->Update(player, 0.1f);
    const D3DXVECTOR3 still = player->position - start;
    EXPECT_NEAR(D3DXVec3Length(&still), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(controller->heading, heading);  // no turning in the air
    ioStatus.moveY = -1;
    controller->Update(player, 0.1f);
    const D3DXVECTOR3 moved = player->position - start;
    // Backwards brakes at the same 6 per second as MoveAirborne: 0.6 along -front in 0.1 s.
    EXPECT_NEAR(D3DXVec3Dot(&moved, &player->front), -0.6f, 1e-4f);
}

}  // namespace

// The player's motion by graph state: speed limits, the kick window, the
// jump and throw arcs landing on the ground, the sink into the ass, and the
// hit request.
#include "engine/data/DataLocatorManager.h"
#include "support/TestData.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"
#include "engine/input/IOStatus.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A player standing on a planet of radius 15 (no grid) at (2, 0, 0), with
// the player animation and a graph of the states the tests put it in.
class AnimationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Graph "p" needs its three relations: jumping to finish_jump and thrown to finish_jump
        // are what the landing tests expect as the pending relation's target, and jog to hit is
        // what the hit test expects.
        data.Write("xml", "animation_state_graphs.xml",
                   "<graphs><animation_states name=\"p\">"
                   "<animation_state cycle=\"idle\"/><animation_state cycle=\"walk\"/>"
                   "<animation_state cycle=\"jog\"/><animation_state cycle=\"jumping\"/>"
                   "<animation_state cycle=\"idle\" action=\"kick\"/>"
                   "<animation_state action=\"finish_jump\"/><animation_state action=\"hit\"/>"
                   "<animation_state cycle=\"thrown\"/>"
                   "<animation_relation source_cycle=\"jumping\" target_action=\"finish_jump\"/>"
                   "<animation_relation source_cycle=\"thrown\" target_action=\"finish_jump\"/>"
                   "<animation_relation source_cycle=\"jog\" target_action=\"hit\"/>"
                   "</animation_states></graphs>");
        // The player gets a localization transform and an animation controller of type
        // player_animation; the dynamic_cast below fails the setup if the controller built from
        // this is not a PlayerAnimation.
        data.Write("xml", "player.xml",
                   "<player><localization transform=\"1 0 0  0 0.6 0.8  0 -0.8 0.6  2 3 4\"/>"
                   "<animation_controller type=\"player_animation\"/></player>");
        // The files are written and located before Player::Instance and the factory's Find are
        // called, because those are the calls that read them here.
        data.WriteLocation();
        // No height map is loaded, so the tests take the ground to be the radius: a height of 15
        // on the ground and 17.5 at the top of a jump.
        planet.radius = 15;
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 2, 0, 0);
        planet.SetTransform(m);
        // A raw pointer to the fixture's planet; TearDown sets it back to null before the fixture,
        // and so the planet, goes away.
        PlanetManager::Instance()->currentPlanet = &planet;
        player = Player::Instance();
        animation = dynamic_cast<PlayerAnimation*>(player->animationController);
        ASSERT_NE(animation, nullptr);
        graph = AnimationStateGraphFactory::Instance()->Find("p");
        ASSERT_NE(graph, nullptr);
    }
    // Each singleton the test touched is destroyed, so the next test builds the player, graph and
    // collision cache again from its own files.
    void TearDown() override {
        Player::Destroy();
        PlanetManager::Instance()->currentPlanet = nullptr;
        PlanetManager::Destroy();
        AnimationStateGraphFactory::Destroy();
        CollisionShapeCache::Destroy();
        DataLocatorManager::Destroy();
    }
    // Puts the player straight into a graph state without any transition. ASSERT_NE only returns
    // from Enter, so the calling test goes on after this failure.
    void Enter(const char* cycle, const char* action = "") {
        player->animationState = FindAnimationState(graph, cycle, action);
        ASSERT_NE(player->animationState, nullptr) << cycle << "/" << action;
    }
    // Distance from the planet's centre, checked against 15 for "on the ground".
    float Height() const {
        const D3DXVECTOR3 d = player->position - planet.position;
        return D3DXVec3Length(&d);
    }
    TestData data;
    Planet planet;
    Player* player = nullptr;
    PlayerAnimation* animation = nullptr;
    AnimationStateGraph* graph = nullptr;
};

// Each case runs one second at 60 Hz from startSpeed and expects the cycle's limit: 3.5 for walk,
// 7 for jog, 10.5 for jumping. Jumping starts at 0.5 because a jump from rest does not accelerate
// (next test).
TEST_F(AnimationFixture, EachCycleLimitsTheSpeed) {
    struct Case {
        const char* cycle;
        float startSpeed;
        float limit;
    } cases[] = {{"walk", 0, 3.5f}, {"jog", 0, 7}, {"jumping", 0.5f, 10.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        Enter(c.cycle);
        player->speed = c.startSpeed;
        for (int i = 0; i < 60; ++i) {
            animation->Update(player, 1.0f / 60);
        }
        EXPECT_FLOAT_EQ(player->speed, c.limit);
        // Jump radius and phase are zeroed and the player reset, so each case starts clean
        // whatever the order.
        animation->jumpRadius = 0;
        animation->jumpPhase = 0;
        player->Reset();
        player->speed = 0;
    }
}

// A jump frame at speed 0 leaves the speed at 0. Idle from 7 must reach 0 within four 0.05 s
// frames, that is 0.2 s.
TEST_F(AnimationFixture, AJumpFromRestDoesNotAccelerateAndIdleStopsIn0_2Seconds) {
    Enter("jumping");
    animation->Update(player, 1.0f / 60);
    EXPECT_FLOAT_EQ(player->speed, 0);
    Enter("idle");
    player->speed = 7;
    for (int i = 0; i < 4; ++i) {
        animation->Update(player, 0.05f);
    }
    EXPECT_NEAR(player->speed, 0, 1e-5f);
}

TEST_F(AnimationFixture, KickWindowOpensBetweenATenthAndFifteenHundredthsOfASecond) {
    Enter("idle", "kick");
    int framesInWindow = 0;
    for (int i = 0; i < 20; ++i) {
        // kickTime is sampled before the update, so a frame is judged by the time it starts at.
        const float before = animation->kickTime;
        animation->Update(player, 1.0f / 60);
        EXPECT_TRUE(animation->kicking);
        if (before > 0.1f && before < 0.15f) {
            EXPECT_TRUE(animation->kickSoundPlayed) << i;
            ++framesInWindow;
        } else if (before <= 0.1f) {
            EXPECT_FALSE(animation->kickSoundPlayed) << i;
        }
        // Open while this frame's stretch of the kick overlaps 0.1 to 0.15 s.
        EXPECT_FLOAT_EQ(animation->kickStep, 1.0f / 60);
        // For example, the frame from 6/60 to 7/60 s counts as open: it ends past 0.1 even though
        // it starts at 0.1.
        EXPECT_EQ(animation->InKickWindow(), animation->kickTime > 0.1f && before < 0.15f);
    }
    // 7/60 and 8/60, and 9/60 when the sum rounds below 0.15.
    EXPECT_GE(framesInWindow, 2);
    EXPECT_LE(framesInWindow, 3);
    // One update in plain idle clears kicking, kickTime and kickSoundPlayed, so a later kick
    // starts its window from zero.
    Enter("idle");
    animation->Update(player, 1.0f / 60);
    EXPECT_FALSE(animation->kicking);
    EXPECT_FLOAT_EQ(animation->kickTime, 0);
    EXPECT_FALSE(animation->kickSoundPlayed);
}

TEST_F(AnimationFixture, WithSamplesOffTheKickIsSilent) {
    // samplesEnabled is a global; EXPECT failures do not return, so the reset at the end still
    // runs.
    samplesEnabled = false;
    Enter("idle", "kick");
    for (int i = 0; i < 20; ++i) {
        animation->Update(player, 1.0f / 60);
    }
    EXPECT_TRUE(animation->kicking);
    EXPECT_FALSE(animation->kickSoundPlayed);
    samplesEnabled = true;
}

TEST_F(AnimationFixture, JumpRisesAndLandsOnTheRadiusWhereThereIsNoGrid) {
    // Run at 60 and 10 Hz, so the landing must not depend on the frame length.
    for (int rate : {60, 10}) {
        SCOPED_TRACE(rate);
        player->Reset();
        Enter("jumping");
        float highest = 0;
        int frames = 0;
        // Stops at the first frame that requests a relation, with a cap of five seconds of frames.
        while (player->pendingRelation == nullptr && frames < rate * 5) {
            animation->Update(player, 1.0f / rate);
            highest = std::max(highest, Height());
            ++frames;
        }
        ASSERT_NE(player->pendingRelation, nullptr) << "the jump never landed";
        EXPECT_EQ(player->pendingRelation->target, FindAnimationState(graph, "", "finish_jump"));
        // The top of the arc is 2.5 above the radius of 15. The landing puts the player back at
        // 15, with jumpRadius and jumpPhase both 0.
        EXPECT_NEAR(highest, 17.5f, 0.05f);
        EXPECT_NEAR(Height(), 15.0f, 1e-3f);
        EXPECT_FLOAT_EQ(animation->jumpRadius, 0);
        EXPECT_FLOAT_EQ(animation->jumpPhase, 0);
        // Cleared by hand, because nothing here applies the relation and the next rate's loop runs
        // only while it is null.
        player->pendingRelation = nullptr;
    }
}

// Both arcs land with "finish_jump"; only the throw's landing gives the
// player its control back, and only past the top of the arc.
TEST_F(AnimationFixture, AThrowLandsAheadAndHandsBackControlAJumpLeavesTheFlag) {
    struct Case {
        const char* cycle;
        float speed;
        // flagAfter: the jump leaves playerControlOutButAnimFlag set; the throw's landing clears
        // it.
        bool flagAfter;
    } cases[] = {{"jumping", 0, true}, {"thrown", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        player->Reset();
        Enter(c.cycle);
        player->speed = c.speed;
        // The global is set before each arc, and it must stay true on every frame that has not yet
        // landed.
        playerControlOutButAnimFlag = true;
        const D3DXVECTOR3 start = player->position;
        const D3DXVECTOR3 front = player->front;
        int frames = 0;
        while (player->pendingRelation == nullptr && frames < 300) {
            animation->Update(player, 1.0f / 60);
            ++frames;
            if (player->pendingRelation == nullptr) {
                EXPECT_TRUE(playerControlOutButAnimFlag) << "still in the air at frame " << frames;
            }
        }
        ASSERT_NE(player->pendingRelation, nullptr) << "never landed";
        EXPECT_EQ(player->pendingRelation->target, FindAnimationState(graph, "", "finish_jump"));
        // About 36 frames at 60 Hz, that is 0.6 s, for both arcs.
        EXPECT_NEAR(frames, 36, 2) << "the 0.6 s arc, back down to the ground";
        EXPECT_EQ(playerControlOutButAnimFlag, c.flagAfter);
        EXPECT_NEAR(Height(), 15.0f, 1e-3f);
        const D3DXVECTOR3 moved = player->position - start;
        // Only the throw (speed 3) is checked for travel: it must go about 7 × 36 / 60 = 4.2 units
        // along its starting front, even though its speed is 3.
        if (c.speed > 0) {
            // Carried forward at 7 units a second, whatever the speed.
            EXPECT_NEAR(D3DXVec3Dot(&moved, &front), 7.0f * frames / 60, 0.5f);
        }
        // Both cycles must leave throwRadius at 0 after landing.
        EXPECT_FLOAT_EQ(animation->throwRadius, 0);
        player->pendingRelation = nullptr;
    }
}

// Swallowed by the ass: the thrown player goes straight down at 6 units a
// second, with no arc, no forward motion and no landing.
TEST_F(AnimationFixture, DeepIntoTheAssTheThrownPlayerSinksSixUnitsASecond) {
    Enter("thrown");
    // A global that switches the thrown update from the arc to the sink.
    deepPlayerIntoAssFlag = true;
    const D3DXVECTOR3 start = player->position;
    const D3DXVECTOR3 up = player->up;
    const D3DXVECTOR3 front = player->front;
    for (int i = 0; i < 30; ++i) animation->Update(player, 1.0f / 60);
    const D3DXVECTOR3 moved = player->position - start;
    // 30 frames of 1/60 s is 0.5 s; at 6 units a second that is 3 units along -up. A total length
    // of also 3 means there is no sideways part.
    EXPECT_NEAR(D3DXVec3Dot(&moved, &up), -3.0f, 1e-3f);
    EXPECT_NEAR(D3DXVec3Length(&moved), 3.0f, 1e-3f);
    EXPECT_EQ(player->front, front);
    EXPECT_EQ(player->pendingRelation, nullptr);
    EXPECT_FLOAT_EQ(animation->throwRadius, 0);
    const D3DXVECTOR3 sunk = player->position;
    // A zero dt is passed to check that the sink scales with the frame time.
    animation->Update(player, 0);
    EXPECT_EQ(player->position, sunk) << "a frame of no time moves nothing";
}

TEST_F(AnimationFixture, HitRequestsTheHitAndPushesAlongTheDirection) {
    Enter("jog");
    const D3DXVECTOR3 direction = -player->front;
    // Hit is static. It must set the pending relation to the "hit" action, reachable from jog in
    // graph "p", and store the direction it was given.
    PlayerAnimation::Hit(&direction, player, animation);
    ASSERT_NE(player->pendingRelation, nullptr);
    EXPECT_EQ(player->pendingRelation->target, FindAnimationState(graph, "", "hit"));
    EXPECT_EQ(animation->hitDirection, direction);
    // The hit state is entered by hand, since the relation is never applied. One 0.1 s update must
    // move the player 0.4 along the direction (4 units a second), keep it at height 15 and set
    // timeScale to 2.
    Enter("", "hit");
    const D3DXVECTOR3 start = player->position;
    animation->Update(player, 0.1f);
    const D3DXVECTOR3 moved = player->position - start;
    EXPECT_NEAR(D3DXVec3Dot(&moved, &direction), 0.4f, 0.01f);
    EXPECT_NEAR(Height(), 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(player->timeScale, 2);
}

// Sixty seconds of random sticks, walk and jump buttons through the play
// controller; the graph's transitions are applied at once (this player has
// no Cal3D model for the step to apply them). The player stays on or above
// the ground, below the top of a jump, upright and finite.
TEST_F(AnimationFixture, RandomInputNeverLeavesTheSurface) {
    // This overwrites the same file. Destroying the factory makes the next Instance reload it,
    // with graph "r" in place of "p". Jumping has no relations here; the loop below leaves it by
    // hand.
    data.Write("xml", "animation_state_graphs.xml",
               "<graphs><animation_states name=\"r\">"
               "<animation_state cycle=\"idle\"/><animation_state cycle=\"walk\"/>"
               "<animation_state cycle=\"jog\"/><animation_state cycle=\"jumping\"/>"
               "<animation_relation source_cycle=\"idle\" target_cycle=\"walk\"/>"
               "<animation_relation source_cycle=\"idle\" target_cycle=\"jog\"/>"
               "<animation_relation source_cycle=\"walk\" target_cycle=\"idle\"/>"
               "<animation_relation source_cycle=\"walk\" target_cycle=\"jog\"/>"
               "<animation_relation source_cycle=\"jog\" target_cycle=\"idle\"/>"
               "<animation_relation source_cycle=\"jog\" target_cycle=\"walk\"/>"
               "</animation_states></graphs>");
    AnimationStateGraphFactory::Destroy();
    const AnimationStateGraph* random = AnimationStateGraphFactory::Instance()->Find("r");
    ASSERT_NE(random, nullptr);
    // Sixty seconds at each rate: 3600 frames at 60 Hz, 600 at 10 Hz.
    for (int rate : {60, 10}) {
        SCOPED_TRACE(rate);
        player->Reset();
        player->animationState = FindAnimationStateByCycle(random, "idle");
        const float dt = 1.0f / rate;
        for (int frame = 0; frame < 60 * rate; ++frame) {
            // The inputs are re-rolled every half second (every 30 or 5 frames). Each roll gives a
            // 20% chance of a centred stick and a 30% chance of walk_slow.
            if (frame % (rate / 2) == 0) {
                ioStatus.moveX = RandomFloat(-1, 1);
                ioStatus.moveY = RandomFloat(-1, 1);
                if (RandomFloat(0, 1) < 0.2f) ioStatus.moveX = ioStatus.moveY = 0;
                ioStatus.walk_slow.pressed = RandomFloat(0, 1) < 0.3f;
            }
            player->controller->Update(player, dt);
            // The controller's requested transition is applied at once, so the next animation
            // update sees the new cycle.
            if (player->pendingRelation) {
                player->animationState = player->pendingRelation->target;
                player->pendingRelation = nullptr;
            }
            // Now and then a jump, ended by its landing.
            if (frame % (3 * rate) == rate && player->animationState->cycle != "jumping") {
                player->animationState = FindAnimationStateByCycle(random, "jumping");
            }
            animation->Update(player, dt);
            // A landing shows up as a pending relation while jumping; the player goes back to idle
            // by hand.
            if (player->animationState->cycle == "jumping" && player->pendingRelation) {
                player->animationState = FindAnimationStateByCycle(random, "idle");
                player->pendingRelation = nullptr;
            }
            const float h = Height();
            ASSERT_TRUE(std::isfinite(h)) << frame;
            ASSERT_GT(h, 15.0f - 1e-3f) << frame;
            ASSERT_LT(h, 17.5f + 1e-2f) << frame;
            D3DXVECTOR3 normal = player->position - planet.position;
            D3DXVec3Normalize(&normal, &normal);
            // The player's up must match the surface normal, so no mix of controller and arc
            // frames may tip the player.
            ASSERT_NEAR(D3DXVec3Dot(&normal, &player->up), 1.0f, 1e-3f) << frame;
        }
    }
    // ioStatus is global, so the sticks and walk button are centred again for later tests.
    ioStatus.moveX = ioStatus.moveY = 0;
    ioStatus.walk_slow.pressed = false;
}

}  // namespace

// The enemies' animation controller on the iuranus planet: walking speeds
// up and slows down at its own rates, a leap never lands before the top of
// its arc, emerging rises out of the ground, sliding removes the motion
// into a wall, and the dizzy action plays four times faster.
#include "../ai/EnemyScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using enemytest::EnemyScene;

namespace {

class EnemyAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.EnemiesReady());
        enemy = scene.Spawn("malo", scene.AroundPlayer(5, 90));
        ASSERT_NE(enemy, nullptr);
    }
    float Height() const { return Length(enemy->position - scene.planet().position); }
    float Ground() const { return scene.GroundBelow(enemy->position); }

    EnemyScene scene;
    IntelligentObject* enemy = nullptr;
};

TEST_F(EnemyAnimationTest, WalkingAcceleratesAtTwentyAndSlowsAtThirtyFive) {
    scene.Place(*enemy, enemy->position, scene.player().position, EnemyState::Wander, "walk");
    EnemyAnimation& walk = EnemyScene::Animation(*enemy);
    walk.target = scene.player().position;
    struct Case {
        float from, wanted, after;
    };
    for (const Case& c : {Case{0, 10, 2}, Case{0, 1, 1}, Case{5, 1, 1.5f}, Case{1, 0, 0}}) {
        enemy->speed = c.from;
        walk.speed = c.wanted;
        const D3DXVECTOR3 before = enemy->position;
        walk.Update(enemy, 0.1f);
        EXPECT_NEAR(enemy->speed, c.after, 1e-4f) << c.from << " to " << c.wanted;
        EXPECT_NEAR(Length(enemy->position - before), c.after * 0.1f, 0.05f);
        EXPECT_NEAR(Height(), Ground(), 0.3f);
    }
}

// Told to walk to a point straight behind it (as an enemy that has walked
// up to the mouth is told to walk on to the ass), it turns round: it does
// not walk on the way it faces, into what it was to leave. At 60 and at 10
// frames a second.
TEST_F(EnemyAnimationTest, AWalkerWhoseTargetIsStraightBehindTurnsRound) {
    for (int hz : {60, 10}) {
        SCOPED_TRACE(hz);
        const D3DXVECTOR3 ahead = scene.OnGround(enemy->position + enemy->front * 4);
        scene.Place(*enemy, enemy->position, ahead, EnemyState::LeaveMouth, "walk");
        EnemyAnimation& walk = EnemyScene::Animation(*enemy);
        walk.target = scene.OnGround(enemy->position - enemy->front * 6);
        walk.speed = 0.8f;
        enemy->speed = 0.8f;
        const float start = Length(walk.target - enemy->position);
        float farthest = start;
        for (int frame = 0; frame < 3 * hz; ++frame) {
            walk.Update(enemy, 1.0f / static_cast<float>(hz));
            farthest = std::max(farthest, Length(walk.target - enemy->position));
            ASSERT_TRUE(std::isfinite(enemy->front.x) && std::isfinite(enemy->position.x)) << frame;
        }
        EXPECT_LT(farthest, start + 0.8f) << "a short step on before it has turned";
        EXPECT_LT(Length(walk.target - enemy->position), start - 1.0f) << "then on its way to the target";
        EXPECT_GT(Dot(enemy->front, Unit(walk.target - enemy->position)), 0.9f);
    }
}

TEST_F(EnemyAnimationTest, ALeapNeverLandsBeforeTheTopOfItsArcEvenFromBelowTheGround) {
    scene.Place(*enemy, enemy->position, scene.player().position, EnemyState::Leap, "fly_downwards");
    enemy->SetPosition(scene.planet().position + enemy->up * (Ground() - 0.3f));
    EnemyAnimation& leap = EnemyScene::Animation(*enemy);
    leap.jumpDuration = 1;
    leap.jumpTime = 0;
    float landedAt = -1;
    float highest = 0;
    for (int frame = 1; frame <= 120 && landedAt < 0; ++frame) {
        leap.Update(enemy, 1.0f / 60);
        highest = std::max(highest, Height() - Ground());
        if (enemy->pendingRelation && enemy->pendingRelation->target->action == "attack_failed") {
            landedAt = frame / 60.0f;
        }
    }
    EXPECT_GT(landedAt, 0.5f);
    EXPECT_LT(landedAt, 1.2f);
    EXPECT_GT(highest, 0.5f);
    EXPECT_EQ(leap.jumpRadius, 0.0f);
}

TEST_F(EnemyAnimationTest, AShortLeapAtTenHertzStopsAtTheGroundInsteadOfDivingIntoIt) {
    scene.Place(*enemy, enemy->position, scene.player().position, EnemyState::Leap, "fly_downwards");
    EnemyAnimation& leap = EnemyScene::Animation(*enemy);
    leap.jumpDuration = 0.125f;  // a leap at an enemy 0.5 away: 2.5 rad a frame at 10 Hz
    leap.jumpTime = 0;
    bool landed = false;
    for (int frame = 0; frame < 5 && !landed; ++frame) {
        leap.Update(enemy, 0.1f);
        EXPECT_GT(Height(), Ground() - 0.05f) << frame;
        landed = enemy->pendingRelation && enemy->pendingRelation->target->action == "attack_failed";
    }
    EXPECT_TRUE(landed);
}

TEST_F(EnemyAnimationTest, EmergingRisesOutOfTheGroundThenAsksForIdle) {
    ASSERT_EQ(EnemyScene::Cycle(*enemy), "emerge");
    EnemyAnimation& rise = EnemyScene::Animation(*enemy);
    const float start = Height();
    EXPECT_NEAR(start, Ground() - 1, 1e-3f);
    rise.Update(enemy, 1.0f);
    EXPECT_NEAR(Height(), start + 0.18f, 1e-3f);
    for (int i = 0; i < 8 && !enemy->pendingRelation; ++i) rise.Update(enemy, 1.0f);
    ASSERT_NE(enemy->pendingRelation, nullptr);
    EXPECT_EQ(enemy->pendingRelation->target->cycle, "idle");
    EXPECT_GE(Height(), Ground());
}

TEST_F(EnemyAnimationTest, SlidingRemovesTheMotionIntoTheSurfaceAndUsesUpThePush) {
    scene.Place(*enemy, enemy->position, scene.player().position, EnemyState::Idle, "idle");
    EnemyAnimation& slide = EnemyScene::Animation(*enemy);
    const D3DXVECTOR3 start = enemy->position;
    const D3DXVECTOR3 wall = -enemy->front;  // a wall ahead, its normal facing us
    D3DXVECTOR3 push(0, 0, 0);
    slide.Slide(enemy, &wall, &push);
    EXPECT_TRUE(enemytest::Near(enemy->position, start, 1e-4f)) << "no motion, no push: stays";

    enemy->SetPosition(start + enemy->front * 0.2f + enemy->right * 0.1f);  // into the wall and along it
    slide.Slide(enemy, &wall, &push);
    const D3DXVECTOR3 moved = enemy->position - start;
    EXPECT_NEAR(Dot(moved, enemy->front), 0.0f, 0.02f);
    EXPECT_NEAR(Dot(moved, enemy->right), 0.1f, 0.02f);
    EXPECT_NEAR(Height(), Ground(), 1e-3f);

    enemy->previousWorld = enemy->world;
    push = enemy->right * 0.3f;
    const D3DXVECTOR3 before = enemy->position;
    slide.Slide(enemy, &wall, &push);
    EXPECT_NEAR(Length(enemy->position - before), 0.3f, 0.03f);
    EXPECT_TRUE(enemytest::Near(push, D3DXVECTOR3(0, 0, 0)));
}

TEST_F(EnemyAnimationTest, TheDizzyActionPlaysFourTimesFasterAndCyclesAtTheKindsSpeed) {
    scene.Place(*enemy, enemy->position, scene.player().position, EnemyState::Foolished, "idle");
    EnemyAnimation& dizzy = EnemyScene::Animation(*enemy);
    ASSERT_TRUE(RequestAnimation(enemy, "fly_upwards", 0, true));
    dizzy.Update(enemy, 1.0f / 60);
    EXPECT_FLOAT_EQ(enemy->timeScale, enemy->baseTimeScale);
    ASSERT_TRUE(RequestAnimation(enemy, "foolished", 1, true));
    dizzy.Update(enemy, 1.0f / 60);
    EXPECT_EQ(EnemyScene::Action(*enemy), "foolished");
    EXPECT_FLOAT_EQ(enemy->timeScale, 4.0f);
}

}  // namespace

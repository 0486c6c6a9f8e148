// The kick lands in the frame whose stretch of time reaches into the hit
// window, 0.1 to 0.15 s after the kick began, whatever the frame's length:
// on an enemy in front of the player, on a lever and on a canon, at 10, 30
// and 60 frames a second. A small scene: a planet without a grid, a player
// whose graph keeps it kicking, one enemy, one lever and one canon, each
// asked in the order its play state asks it (the enemy before the player's
// animation, the lever and the canon after it).
#include "engine/data/DataLocatorManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "support/TestData.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KickScene : public testing::Test {
protected:
    void SetUp() override {
        data.OwnFolder("xml");
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"iuranus\">"
                   "<planet name=\"iuranus\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"15\"/></planet>"
                   "<planet name=\"boiler\"><localization transform=\"1 0 0 0 1 0 0 0 1 100 0 0\" radius=\"5\"/></planet>"
                   "</planets>");
        // No model steps the graph: a kick, once begun, goes on.
        data.Write("xml", "animation_state_graphs.xml",
                   "<graphs><animation_states name=\"p\"><animation_state cycle=\"jog\"/>"
                   "<animation_state cycle=\"jog\" action=\"kick\"/></animation_states></graphs>");
        data.Write("xml", "player.xml",
                   "<player><localization transform=\"1 0 0  0 0 1  0 -1 0  0 0 15\"/>"
                   "<animation_controller type=\"player_animation\"/><front_kick_effect angle=\"45\" distance=\"1.5\"/>"
                   "</player>");
        data.Write("xml", "iuranus/iuranus_enemies.xml",
                   "<iuranus_enemies><enemy type=\"malo\"/>"
                   "<ai_controller type=\"arachnid_behaviour\" hit_speed=\"6\" vision_distance=\"7\"/></iuranus_enemies>");
        data.Write("xml", "boiler/boiler_levers.xml",
                   "<boiler_levers><lever lever_id=\"1\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 5 0\"/>"
                   "</lever></boiler_levers>");
        data.Write("xml", "boiler/boiler_canons.xml",
                   "<boiler_canons><canon canon_id=\"1\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 5 0\"/>"
                   "</canon></boiler_canons>");
        data.WriteLocation();
        samplesEnabled = false;

        PlanetManager::Instance();
        player = Player::Instance();
        kick = dynamic_cast<PlayerAnimation*>(player->animationController);
        ASSERT_NE(kick, nullptr);
        graph = AnimationStateGraphFactory::Instance()->Find("p");
        ASSERT_NE(graph, nullptr);
        partitioner = PolarAnglesPartitioner::Instance();
        enemies = IuranusEnemyManager::Instance();
        enemies->SpawnEnemy("malo", player->position + player->front);
        ASSERT_EQ(enemies->size(), 1u);
        enemy = enemies->front();
        // On the ground just in front of the player.
        enemy->SetPosition(player->position + player->front);
        partitioner->UpdateAll();
        levers = LeversManager::Instance();
        canons = CanonsManager::Instance();
        ASSERT_TRUE(levers->Find(1) && canons->Find(1));
    }

    // The kick key pressed in a frame of this length: the frames, up to a
    // third of a second, in which each was hit.
    struct Hits {
        int enemy = -1, lever = -1, canon = -1, windowFrames = 0;
    };
    Hits Kick(float dt) {
        player->animationState = FindAnimationState(graph, "jog", "kick");
        enemy->aiController->SetState(EnemyState::Idle);
        Hits hits;
        for (int frame = 0; frame * dt < 0.34f; ++frame) {
            enemies->ApplyPlayerAttack();
            if (hits.enemy < 0 && enemy->aiController->GetState() == EnemyState::Kicked) hits.enemy = frame;
            enemy->aiController->SetState(EnemyState::Idle);
            kick->Update(player, dt);
            hits.windowFrames += kick->InKickWindow();
            levers->Kick(1);
            if (hits.lever < 0 && levers->Find(1)->activated) hits.lever = frame;
            canons->Kick(1);
            if (hits.canon < 0 && canons->Find(1)->activated) hits.canon = frame;
        }
        return hits;
    }

    TestData data;
    Player* player = nullptr;
    PlayerAnimation* kick = nullptr;
    AnimationStateGraph* graph = nullptr;
    PolarAnglesPartitioner* partitioner = nullptr;
    IuranusEnemyManager* enemies = nullptr;
    IntelligentObject* enemy = nullptr;
    LeversManager* levers = nullptr;
    CanonsManager* canons = nullptr;
};

class KickWindow : public KickScene, public testing::WithParamInterface<int> {};

TEST_P(KickWindow, OneKickHitsTheEnemyTheLeverAndTheCanonWhateverTheFrameLength) {
    const float dt = 1.0f / static_cast<float>(GetParam());
    const Hits hits = Kick(dt);
    ASSERT_GE(hits.lever, 0) << "the lever was hit";
    // The lever is asked after the animation: hit in the first frame whose
    // stretch of the kick reaches past 0.1 s.
    const float reached = static_cast<float>(hits.lever + 1) * dt;
    EXPECT_GT(reached, 0.1f - 1e-5f);
    EXPECT_LE(reached - dt, 0.1f + 1e-5f);
    EXPECT_EQ(hits.canon, hits.lever);
    EXPECT_EQ(hits.enemy, hits.lever + 1) << "the enemies are asked before the animation: in the next frame";
    EXPECT_GE(hits.windowFrames, 1);
    // Open for the frames overlapping the 0.05 s, at most one more at each end.
    EXPECT_LE(static_cast<float>(hits.windowFrames) * dt, 0.05f + 2 * dt + 1e-4f) << "and the window closes again";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, KickWindow, testing::Values(10, 30, 60),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Hz"; });

TEST_F(KickScene, AKickThatEndedHitsNothing) {
    Kick(0.05f);
    levers->Reset();
    canons->Reset();
    player->animationState = FindAnimationState(graph, "jog", "");
    for (int frame = 0; frame < 10; ++frame) {
        kick->Update(player, 0.05f);
        enemies->ApplyPlayerAttack();
        levers->Kick(1);
        canons->Kick(1);
    }
    EXPECT_FALSE(kick->kicking);
    EXPECT_FALSE(kick->InKickWindow());
    EXPECT_FALSE(levers->Find(1)->activated);
    EXPECT_FALSE(canons->Find(1)->activated);
    EXPECT_EQ(enemy->aiController->GetState(), EnemyState::Idle);
}

}  // namespace

// The real iuranus mouth on the booted game: an enemy flown into
// "mouth_for_enemies" (over the lips) is eaten once and raises
// "on_iuranus_enemy_eaten" once, and the mouth's "eat" closes half a second
// in.
#include "../player/PlayableScene.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/ai/IPlanetElements.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/UserEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> mouthEvents;
int RecordMouthEvent(const std::string& name) {
    mouthEvents.push_back(name);
    return 1;
}
int Count(const std::string& name) {
    return static_cast<int>(std::count(mouthEvents.begin(), mouthEvents.end(), name));
}

class MouthOnThePlanet : public testing::Test {
protected:
    MouthOnThePlanet() : previous(GetUserEventHook()) {
        mouthEvents.clear();
        SetUserEventHook(RecordMouthEvent);
    }
    ~MouthOnThePlanet() override { SetUserEventHook(previous); }
    UserEventHook previous;
    playtest::PlayableScene scene;
};

TEST_F(MouthOnThePlanet, AnEnemyInTheMouthIsEatenOnceAndTheEatClosesTheMouth) {
    ASSERT_TRUE(scene.Ready());
    IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing();
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(IPlanetElements::Installed(), elements);
    IntelligentObject* mouth = elements->Find("mouth");
    ASSERT_NE(mouth, nullptr);

    enemies->SpawnEnemy("malo", D3DXVECTOR3(10, 0, 0));
    enemies->SpawnEnemy("malo", D3DXVECTOR3(-10, 0, 0));
    ASSERT_EQ(enemies->size(), 2u);
    IntelligentObject* inside = enemies->front();
    IntelligentObject* outside = enemies->back();
    inside->SetPosition(mouth->position + mouth->up * 1.5f);  // a unit over the lips
    enemies->AddScaredEnemy(inside);

    elements->UpdateAI(0.016f);
    EXPECT_EQ(Count("on_iuranus_enemy_eaten"), 1);
    EXPECT_TRUE(enemies->IsEaten(inside));
    EXPECT_FALSE(enemies->IsEaten(outside));
    EXPECT_EQ(inside->aiController->GetState(), EnemyState::Eaten);
    EXPECT_EQ(std::count(enemies->scaredEnemies.begin(), enemies->scaredEnemies.end(), inside), 0);
    for (int i = 0; i < 10; ++i) elements->UpdateAI(0.016f);
    EXPECT_EQ(Count("on_iuranus_enemy_eaten"), 1);

    // anim_mouth(1, "eat"): the mouth closes once, half a second into the eat.
    elements->AnimMouth(1, "eat");
    float t = 0;
    float closedAt = -1;
    while (t < 3.0f) {
        elements->UpdateAnimations(0.02f);
        t += 0.02f;
        if (closedAt < 0 && Count("on_mouth_closed") == 1) closedAt = t;
        if (t > 0.1f && t < 0.12f) {
            ASSERT_NE(mouth->animationState, nullptr);
            EXPECT_EQ(mouth->animationState->action, "eat");
        }
    }
    EXPECT_EQ(Count("on_mouth_closed"), 1);
    EXPECT_NEAR(closedAt, 0.52f, 0.03f);
    // The eat has run out and the mouth is back in its cycle.
    EXPECT_EQ(mouth->animationState->cycle, "idle");
    EXPECT_EQ(mouth->animationState->action, "");

    enemies->KillEnemiesInMouth();
    EXPECT_EQ(enemies->size(), 1u);
}

}  // namespace

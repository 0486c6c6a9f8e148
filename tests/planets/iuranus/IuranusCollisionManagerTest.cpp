// The iuranus contacts on the real player and enemies: a contact always
// pushes the two apart (the one that walked in is held back, the other takes
// the push), pairs are only made in one cell and never with an emerging
// enemy, and an emerging enemy still touches the player.
#include "IuranusPlayScene.h"

#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "world/player/PlayerAnimation.h"
#include "world/objects/IAIController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using iuranustest::PlayScene;

// A mind that only counts the player's touches.
class TouchCounter : public IAIController {
public:
    explicit TouchCounter(int* touches) : touches(touches) {}
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return 0; }
    void SetState(int) override {}
    const std::string& TypeName() const override {
        static const std::string name = "touch_counter";
        return name;
    }
    void OnPlayerContact(IntelligentObject*) override { ++*touches; }
    int* touches;
};

class IuranusCollisions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.Start());
        collisions = IuranusCollisionManager::Instance();
        scene.Stand(*scene.player, scene.player->position);
        PolarAnglesPartitioner::Instance()->UpdateAll();
    }
    // How far ahead an enemy overlaps the player by a tenth of a unit: the
    // side by side overlap, shallower than the enemy's height, so the way
    // out is sideways (a deep overlap is left by stepping over the enemy).
    float SideContactDistance(IntelligentObject& enemy) {
        for (float d = 3.0f; d > 0.2f; d -= 0.01f) {
            scene.Stand(enemy, scene.AheadOfPlayer(d));
            collisions->DetectPlayerContacts();
            const bool touching = !collisions->playerContacts.empty();
            collisions->Clear();
            if (touching) return d - 0.1f;
        }
        return 0;
    }

    PlayScene scene;
    IuranusCollisionManager* collisions = nullptr;
};

struct WalkIn {
    const char* name;
    bool playerWalks;  // else the enemy walks into the standing player
};

class ContactSign : public IuranusCollisions, public testing::WithParamInterface<WalkIn> {};

TEST_P(ContactSign, PushesThePlayerAndTheEnemyApartNeverTogether) {
    Player& player = *scene.player;
    const D3DXVECTOR3 from = player.position;
    IntelligentObject* enemy = scene.Spawn(scene.AheadOfPlayer(0.4f));
    ASSERT_NE(enemy, nullptr);
    const float d = SideContactDistance(*enemy);
    ASSERT_GT(d, 0.2f);
    const D3DXVECTOR3 enemyFrom = scene.AheadOfPlayer(d + 0.3f);
    const D3DXVECTOR3 playerFrom = scene.AheadOfPlayer(-0.3f);
    scene.Stand(*enemy, scene.AheadOfPlayer(d), GetParam().playerWalks ? nullptr : &enemyFrom);
    scene.Stand(player, from, GetParam().playerWalks ? &playerFrom : nullptr);
    const D3DXVECTOR3 playerBefore = player.position;
    const D3DXVECTOR3 enemyBefore = enemy->position;

    collisions->Detect();
    ASSERT_EQ(collisions->playerContacts.size(), 1u);
    EXPECT_EQ(collisions->playerContacts[0].object, enemy);
    collisions->Respond();
    EXPECT_TRUE(collisions->playerContacts.empty());

    EXPECT_GT(Distance(player.position, enemy->position), Distance(playerBefore, enemyBefore) + 0.02f);
    const D3DXVECTOR3 apart = enemyBefore - playerBefore;
    const D3DXVECTOR3 playerMove = player.position - playerBefore;
    const D3DXVECTOR3 enemyMove = enemy->position - enemyBefore;
    EXPECT_LE(D3DXVec3Dot(&playerMove, &apart), 1e-5f);
    EXPECT_GE(D3DXVec3Dot(&enemyMove, &apart), -1e-5f);
    if (GetParam().playerWalks) {
        // The enemy takes what the player lost: it is pushed away.
        EXPECT_GT(D3DXVec3Dot(&enemyMove, &apart), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Walkers, ContactSign,
                         testing::Values(WalkIn{"PlayerWalksIn", true}, WalkIn{"EnemyWalksIn", false}),
                         [](const testing::TestParamInfo<WalkIn>& info) { return info.param.name; });

TEST_F(IuranusCollisions, TwoOverlappingEnemiesInACellSlideApartTheFirstAlongTheNormal) {
    IntelligentObject* a = scene.Spawn(scene.AheadOfPlayer(4.0f));
    IntelligentObject* b = scene.Spawn(scene.AheadOfPlayer(4.3f));
    ASSERT_TRUE(a && b);
    // b side by side with a, overlapping by a tenth; then a walks into b.
    scene.Stand(*a, scene.AheadOfPlayer(4.0f));
    float gap = 3.0f;
    for (; gap > 0.1f; gap -= 0.01f) {
        scene.Stand(*b, scene.AheadOfPlayer(4.0f + gap));
        collisions->DetectObjectPairs();
        const bool touching = !collisions->pairContacts.empty();
        collisions->Clear();
        if (touching) break;
    }
    ASSERT_GT(gap, 0.2f);
    const D3DXVECTOR3 aFrom = scene.AheadOfPlayer(3.7f);
    scene.Stand(*a, scene.AheadOfPlayer(4.0f), &aFrom);
    scene.Stand(*b, scene.AheadOfPlayer(4.0f + gap - 0.1f));
    ASSERT_EQ(a->cell, b->cell);
    const float before = Distance(a->position, b->position);

    collisions->Detect();
    EXPECT_TRUE(collisions->playerContacts.empty());
    ASSERT_EQ(collisions->pairContacts.size(), 1u);
    EXPECT_EQ(collisions->pairContacts[0].first, a);  // created first
    EXPECT_EQ(collisions->pairContacts[0].second, b);
    collisions->Respond();
    EXPECT_TRUE(collisions->pairContacts.empty());
    EXPECT_GT(Distance(a->position, b->position), before + 0.005f);
}

struct Emerging {
    const char* name;
    const char* firstCycle;
    const char* secondCycle;
    size_t pairs;
};

class PairWithEmerging : public IuranusCollisions, public testing::WithParamInterface<Emerging> {};

TEST_P(PairWithEmerging, AnEmergingEnemyMakesNoPair) {
    IntelligentObject* a = scene.Spawn(scene.AheadOfPlayer(4.0f));
    IntelligentObject* b = scene.Spawn(scene.AheadOfPlayer(4.3f));
    ASSERT_TRUE(a && b);
    scene.Stand(*a, scene.AheadOfPlayer(4.0f), nullptr, GetParam().firstCycle);
    scene.Stand(*b, scene.AheadOfPlayer(4.3f), nullptr, GetParam().secondCycle);
    ASSERT_EQ(a->animationState->cycle, GetParam().firstCycle);
    ASSERT_EQ(b->animationState->cycle, GetParam().secondCycle);
    collisions->Detect();
    EXPECT_EQ(collisions->pairContacts.size(), GetParam().pairs);
    collisions->Clear();
}

INSTANTIATE_TEST_SUITE_P(Cycles, PairWithEmerging,
                         testing::Values(Emerging{"NeitherEmerging", "idle", "idle", 1},
                                         Emerging{"FirstEmerging", "emerge", "idle", 0},
                                         Emerging{"SecondEmerging", "idle", "emerge", 0}),
                         [](const testing::TestParamInfo<Emerging>& info) { return info.param.name; });

TEST_F(IuranusCollisions, AnEmergingEnemyStillTouchesThePlayerAndHearsIt) {
    IntelligentObject* enemy = scene.Spawn(scene.AheadOfPlayer(0.4f));
    ASSERT_NE(enemy, nullptr);
    int touches = 0;
    enemy->SetAIController(new TouchCounter(&touches));
    scene.Stand(*enemy, scene.AheadOfPlayer(0.4f), nullptr, "emerge");
    ASSERT_EQ(enemy->animationState->cycle, "emerge");
    collisions->Detect();
    EXPECT_EQ(collisions->playerContacts.size(), 1u);
    collisions->Respond();
    EXPECT_EQ(touches, 1);
}

TEST_F(IuranusCollisions, OverlappingEnemiesInNeighbouringCellsMakeNoPair) {
    // Walk ahead until the cell changes, then put one enemy each side.
    IntelligentObject* a = scene.Spawn(scene.AheadOfPlayer(2.0f));
    IntelligentObject* b = scene.Spawn(scene.AheadOfPlayer(2.0f));
    ASSERT_TRUE(a && b);
    float d = 1.0f;
    scene.Stand(*a, scene.AheadOfPlayer(d));
    const std::array<int, 2> first = a->cell;
    for (; d < 12.0f; d += 0.05f) {
        scene.Stand(*b, scene.AheadOfPlayer(d + 0.05f));
        if (b->cell != first) break;
        scene.Stand(*a, scene.AheadOfPlayer(d + 0.05f));
    }
    ASSERT_NE(a->cell, b->cell);
    ASSERT_LT(Distance(a->position, b->position), 0.2f);
    collisions->Detect();
    EXPECT_TRUE(collisions->pairContacts.empty());
    collisions->Clear();
}

TEST_F(IuranusCollisions, ContactsWithoutACollisionObjectAreNotTested) {
    IntelligentObject* enemy = scene.Spawn(scene.AheadOfPlayer(0.4f));
    ASSERT_NE(enemy, nullptr);
    scene.Stand(*enemy, scene.AheadOfPlayer(0.4f));
    enemy->SetCollisionObject(nullptr);
    collisions->Detect();
    EXPECT_TRUE(collisions->playerContacts.empty());
    EXPECT_TRUE(collisions->pairContacts.empty());
}

// The player's kick reaches an enemy that touches it, whichever side of the
// player the enemy's body meets: a kick shorter than the bodies would only
// hit enemies pressed into the player.
TEST_F(IuranusCollisions, TheKickReachesAnEnemyTouchingThePlayer) {
    IntelligentObject* enemy = scene.Spawn(scene.AheadOfPlayer(2.0f));
    ASSERT_NE(enemy, nullptr);
    float touching = 0;
    for (float d = 3.0f; d > 0.2f && touching == 0; d -= 0.01f) {
        scene.Stand(*enemy, scene.AheadOfPlayer(d));
        collisions->DetectPlayerContacts();
        if (!collisions->playerContacts.empty()) touching = d;
        collisions->Clear();
    }
    ASSERT_GT(touching, 0);
    EXPECT_LT(touching + 0.2f, scene.player->kickDistance) << "touching at " << touching;
}

// The mouth's rim is solid for the player: running at the lips, or being
// knocked at them by hit after hit, it stops at the mouth's radius, and it
// walks away from there freely.
struct IntoTheMouth {
    const char* name;
    bool knocked;  // else it runs in
};

class MouthRim : public IuranusCollisions, public testing::WithParamInterface<IntoTheMouth> {};

TEST_P(MouthRim, ThePlayerStopsAtTheMouthsRim) {
    const IntelligentObject& mouth = *IuranusPlanetElementsManager::Existing()->Find("mouth");
    const float rim = IuranusPlanetElementsManager::Existing()->GetRadius("mouth");
    ASSERT_GT(rim, 0);
    const D3DXVECTOR3 lips = mouth.position;
    scene.PutPlayer(scene.OnGround(lips + D3DXVECTOR3(0, 0, rim + 3)), &lips);
    Player& player = *scene.player;
    auto* animation = dynamic_cast<PlayerAnimation*>(player.animationController);
    const AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find("player");
    float nearest = 1e9f;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        player.previousWorld = player.world;
        if (GetParam().knocked) {
            if (frame % 20 == 0) {
                player.animationState = FindAnimationState(graph, "idle", "");
                const D3DXVECTOR3 towards = Unit(lips - player.position);
                PlayerAnimation::Hit(&towards, &player, animation);
            }
        } else {
            player.animationState = FindAnimationState(graph, "jog", "");
            player.pendingRelation = nullptr;
        }
        animation->Update(&player, 1.0f / 60);
        PolarAnglesPartitioner::Instance()->UpdateAll();
        collisions->Detect();
        collisions->Respond();
        nearest = std::min(nearest, Distance(player.position, lips));
    }
    EXPECT_GT(nearest, rim - 0.15f) << "not on the lips";
    EXPECT_LT(nearest, rim + 0.5f) << "it did come up to the rim";

    // Back out, away from the mouth.
    const D3DXVECTOR3 away = scene.OnGround(player.position + (player.position - lips) * 2);
    scene.PutPlayer(player.position, &away);
    const float before = Distance(player.position, lips);
    for (int frame = 0; frame < 30; ++frame) {
        player.previousWorld = player.world;
        player.animationState = FindAnimationState(graph, "jog", "");
        animation->Update(&player, 1.0f / 60);
        collisions->Detect();
        collisions->Respond();
    }
    EXPECT_GT(Distance(player.position, lips), before + 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Player, MouthRim,
                         testing::Values(IntoTheMouth{"RunningIn", false}, IntoTheMouth{"KnockedIn", true}),
                         [](const testing::TestParamInfo<IntoTheMouth>& info) { return info.param.name; });

}  // namespace

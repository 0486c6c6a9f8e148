// The iuranus enemy manager on the real data: prototypes of three kinds,
// enemies cloned from them with their own collision object, model and mind,
// spawned under the ground at the birth points, eaten enemies deleted only
// once eaten, the kick's reach and cone, the victory dance and the restart,
// and a minute of thirty enemies at a smooth and a choppy frame rate that
// keeps every one on the planet and no place held by the dead.
#include "EnemyScene.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicSphere.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"
#include "world/shadows/BlobShadowRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using enemytest::EnemyScene;

namespace {

class EnemyManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene.EnemiesReady()); }
    EnemyScene scene;
};

TEST_F(EnemyManagerTest, AnEnemyIsAPrototypeCopyWithItsOwnCollisionModelAndMind) {
    for (const char* kind : {"malo", "bueno", "feo"}) {
        IntelligentObject* prototype = scene.enemies().prototypes.at(kind);
        IntelligentObject* enemy = scene.Spawn(kind, scene.AroundPlayer(5, 90));
        ASSERT_NE(enemy, nullptr) << kind;
        EXPECT_EQ(enemy->mesh, prototype->mesh);
        ASSERT_NE(enemy->mesh, nullptr);
        EXPECT_EQ(enemy->shape, prototype->shape);
        ASSERT_NE(enemy->collisionObject, nullptr);
        EXPECT_NE(enemy->collisionObject, prototype->collisionObject);
        ASSERT_NE(enemy->GetCalModel(), nullptr);
        EXPECT_NE(enemy->GetCalModel(), prototype->GetCalModel());
        EXPECT_EQ(enemy->animationState, prototype->animationState);
        EXPECT_EQ(EnemyScene::Cycle(*enemy), "emerge");
        EXPECT_EQ(enemy->materials.size(), 1u);
        EXPECT_GT(enemy->baseTimeScale, 0.0f);

        auto* mind = dynamic_cast<ArachnidBehaviour*>(enemy->aiController);
        auto* model = dynamic_cast<ArachnidBehaviour*>(prototype->aiController);
        ASSERT_TRUE(mind && model);
        EXPECT_NE(mind, model);
        EXPECT_EQ(mind->GetState(), EnemyState::Start);
        EXPECT_EQ(mind->hit_speed, model->hit_speed);
        EXPECT_GT(mind->hit_speed, 0.0f);
        EXPECT_EQ(mind->max_player_attacants, 1);
        EXPECT_NE(enemy->animationController, prototype->animationController);
        ASSERT_NE(dynamic_cast<EnemyAnimation*>(enemy->animationController), nullptr);
        // The mind changes its own copy only.
        mind->SetState(EnemyState::Wander);
        EXPECT_EQ(model->GetState(), EnemyState::Start);
    }
    // Bueno is drawn smaller than feo.
    EXPECT_LT(scene.enemies().prototypes.at("bueno")->mesh->sphereRadius,
              scene.enemies().prototypes.at("feo")->mesh->sphereRadius);
    scene.enemies().SpawnEnemy("nobody", scene.AroundPlayer(5, 0));
    EXPECT_EQ(scene.enemies().size(), 3u);
}

TEST_F(EnemyManagerTest, ASpawnStandsOneBelowTheGroundOnTheSameRadialLine) {
    const D3DXVECTOR3 centre = scene.planet().position;
    for (float scale : {0.2f, 0.9f, 1.0f, 1.5f, 4.0f}) {
        for (const D3DXVECTOR3& direction : {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0.3f, -0.8f, 0.5f)}) {
            const D3DXVECTOR3 up = Unit(direction);
            IntelligentObject* enemy = scene.Spawn("malo", centre + up * (15 * scale));
            ASSERT_NE(enemy, nullptr);
            const float ground = scene.GroundBelow(centre + up * 15);
            EXPECT_TRUE(enemytest::Near(enemy->position, centre + up * (ground - 1), 1e-3f)) << scale;
            EXPECT_TRUE(enemytest::Near(enemy->up, up, 1e-3f));
            EXPECT_NEAR(Dot(enemy->front, up), 0.0f, 1e-4f);
            EXPECT_FALSE(std::isnan(enemy->right.x));
        }
    }
}

TEST_F(EnemyManagerTest, SpawnsAtOnePointFaceEveryWay) {
    // The heading is drawn from the game's generator: twenty spawns at one
    // birth point fill all four quarters of the turn.
    const D3DXVECTOR3 at = scene.AroundPlayer(8, 90);
    int quarters[4] = {};
    D3DXVECTOR3 reference(0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        IntelligentObject* enemy = scene.Spawn("malo", at);
        ASSERT_NE(enemy, nullptr);
        if (i == 0) reference = enemy->front;
        D3DXVECTOR3 across;
        D3DXVec3Cross(&across, &enemy->up, &reference);
        const float a = std::atan2(Dot(enemy->front, across), Dot(enemy->front, reference));
        const int q = static_cast<int>(std::floor((a + 3.1415927f) / (3.1415927f / 2))) % 4;
        ++quarters[q];
    }
    for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[q], 0) << q;
}

// Every eaten enemy was counted when it was eaten: whatever its state now,
// the mouth's closing deletes it, so that none comes back to be eaten (and
// counted) again.
TEST_F(EnemyManagerTest, EveryEatenEnemyIsDeletedOnceAndLeavesEveryList) {
    IntelligentObject* chewing = scene.Spawn("malo", scene.AroundPlayer(6, 0));
    IntelligentObject* eaten = scene.Spawn("feo", scene.AroundPlayer(6, 40));
    IntelligentObject* outside = scene.Spawn("bueno", scene.AroundPlayer(6, 80));
    ASSERT_TRUE(chewing && eaten && outside);
    chewing->aiController->SetState(EnemyState::ReleaseMouthSlot);
    eaten->aiController->SetState(EnemyState::Eaten);
    scene.enemies().AddScaredEnemy(eaten);
    scene.enemies().AddEatenEnemy(chewing);
    scene.enemies().AddEatenEnemy(eaten);
    scene.enemies().AddEatenEnemy(eaten);  // listed twice

    scene.enemies().KillEnemiesInMouth();
    ASSERT_EQ(scene.enemies().size(), 1u);
    EXPECT_EQ(scene.enemies().front(), outside);
    EXPECT_TRUE(scene.enemies().eatenEnemies.empty());
    EXPECT_TRUE(scene.enemies().scaredEnemies.empty());
    EXPECT_EQ(PolarAnglesPartitioner::Existing()->dynamicCells.size(), 1u);

    scene.enemies().KillEnemiesInMouth();  // the list was emptied: nothing dies
    EXPECT_EQ(scene.enemies().size(), 1u);
}

// An eaten enemy waits in the mouth to be swallowed: no kick, expulsion,
// victory dance or restart takes it out again.
TEST_F(EnemyManagerTest, TheKickAndTheMassCommandsLeaveTheEatenAlone) {
    IntelligentObject* eaten = scene.Spawn("malo", scene.AroundPlayer(0.7f, 0));
    IntelligentObject* free = scene.Spawn("malo", scene.AroundPlayer(0.7f, 10));
    ASSERT_TRUE(eaten && free);
    scene.Place(*eaten, scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Eaten, "idle");
    scene.Place(*free, scene.AroundPlayer(0.7f, 10), scene.player().position, EnemyState::Idle, "idle");
    scene.enemies().AddEatenEnemy(eaten);
    scene.KickInsideTheWindow();
    EXPECT_EQ(free->aiController->GetState(), EnemyState::Kicked);
    EXPECT_EQ(eaten->aiController->GetState(), EnemyState::Eaten);
    scene.enemies().AnimEnemiesVictory();
    EXPECT_EQ(free->aiController->GetState(), EnemyState::Victory);
    EXPECT_EQ(eaten->aiController->GetState(), EnemyState::Eaten);
    scene.enemies().ResetEnemiesStates();
    EXPECT_EQ(free->aiController->GetState(), EnemyState::Start);
    EXPECT_EQ(eaten->aiController->GetState(), EnemyState::Eaten);
    scene.enemies().Clear();
}

// The kinds of the emitters owned by the object, in list order.
std::vector<std::string> EffectsOf(const Object* owner) {
    std::vector<std::string> kinds;
    for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
        if (emitter->owner == owner) kinds.push_back(emitter->TypeName());
    }
    return kinds;
}

TEST_F(EnemyManagerTest, AKickFlashesOnTheEnemyItsLandingShowsStarsAndItsEffectsDieWithIt) {
    ParticlesManager::Instance()->Clear();
    scene.player().animationState =
        FindAnimationState(AnimationStateGraphFactory::Instance()->Find("player"), "jog", "");
    IntelligentObject* enemy = scene.Spawn("malo", scene.AroundPlayer(0.7f, 0));
    ASSERT_NE(enemy, nullptr);
    scene.Place(*enemy, scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Idle, "idle");
    scene.KickInsideTheWindow();
    ASSERT_EQ(enemy->aiController->GetState(), EnemyState::Kicked);
    EXPECT_EQ(EffectsOf(enemy), std::vector<std::string>{"enemyHit"});

    bool stars = false;
    for (int frame = 0; frame < 60 * 6 && !stars; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        const std::vector<std::string> effects = EffectsOf(enemy);
        stars = std::find(effects.begin(), effects.end(), "enemyFoolished") != effects.end();
    }
    EXPECT_TRUE(stars);
    scene.enemies().Clear();
    EXPECT_TRUE(ParticlesManager::Instance()->Emitters().empty());
}

TEST_F(EnemyManagerTest, EveryEnemyDrawnQueuesItsShadowInDrawingOrder) {
    for (int i = 0; i < 6; ++i) ASSERT_NE(scene.Spawn("feo", scene.AroundPlayer(3, 60.0f * i)), nullptr);
    // Looking down at the player from above, so that some enemies are in view.
    Player& p = scene.player();
    perspectiveCamera.up = p.front;
    perspectiveCamera.SetLookAt(p.position + p.up * 8.0f, p.position);
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
    BlobShadowRenderer* shadows = BlobShadowRenderer::Instance();
    shadows->counts = {};
    scene.enemies().Render();
    int drawn = 0;
    for (IntelligentObject* e : scene.enemies()) drawn += e->visible ? 1 : 0;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(shadows->counts[0], drawn);
    EXPECT_EQ(shadows->counts[1], 0);
    shadows->counts = {};
}

// The victory dance: every enemy gives up what it holds, jumps for joy
// once and stays on the ground; a restart brings each back to its life.
TEST_F(EnemyManagerTest, TheVictoryDanceJumpsEveryEnemyOnceAndARestartBringsThemBackToLife) {
    std::vector<IntelligentObject*> four;
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 p = scene.AroundPlayer(1.4f, 90.0f * i);  // within bueno's sight
        four.push_back(scene.Spawn("bueno", p));
        ASSERT_NE(four.back(), nullptr);
        scene.Place(*four.back(), p, scene.player().position, EnemyState::Idle);
    }
    scene.enemies().UpdateAI(1.0f / 60);  // they see the player: one takes its one attack place
    auto heldPlaces = [&] {
        int held = 0;
        for (AISlot* slot : scene.player().attackSlots) held += slot->occupant != nullptr;
        return held;
    };
    ASSERT_EQ(heldPlaces(), 1);
    scene.enemies().AddScaredEnemy(four[3]);

    scene.enemies().AnimEnemiesVictory();
    std::vector<float> ground, highest;
    for (IntelligentObject* e : four) {
        ground.push_back(scene.GroundBelow(e->position));
        highest.push_back(0);
    }
    std::vector<int> landings(four.size(), 0);
    std::vector<bool> wasFoolished(four.size(), false);
    for (int frame = 0; frame < 60 * 4; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        for (size_t i = 0; i < four.size(); ++i) {
            highest[i] = std::max(highest[i], Length(four[i]->position - scene.planet().position) - ground[i]);
            const bool foolished = EnemyScene::Action(*four[i]) == "foolished";
            landings[i] += foolished && !wasFoolished[i];
            wasFoolished[i] = foolished;
        }
    }
    for (size_t i = 0; i < four.size(); ++i) {
        EXPECT_EQ(four[i]->aiController->GetState(), EnemyState::Celebrating) << i;
        EXPECT_GT(highest[i], 0.5f) << i << " jumped";
        EXPECT_EQ(landings[i], 1) << i << " once";
        EXPECT_NEAR(Length(four[i]->position - scene.planet().position), scene.GroundBelow(four[i]->position), 0.3f)
            << i << " back on the ground";
    }
    EXPECT_EQ(heldPlaces(), 0);
    EXPECT_TRUE(scene.enemies().scaredEnemies.empty());

    scene.enemies().ResetEnemiesStates();
    for (int frame = 0; frame < 60 * 3; ++frame) scene.EnemyFrame(1.0f / 60);
    for (IntelligentObject* e : four) {
        const int state = e->aiController->GetState();
        EXPECT_TRUE(state != EnemyState::Start && state != EnemyState::Celebrating) << "still at " << state;
    }
    scene.enemies().Clear();
}

// The kick hits what is within its reach and inside its cone, and what is
// very close (under 0.5) anywhere in front of the player. The player's kick
// reaches 2.4 with a cone of 60 degrees each side.
TEST_F(EnemyManagerTest, TheKickHitsWithinItsReachInsideItsConeOrVeryCloseInFront) {
    struct Case {
        const char* what;
        float distance, degrees;
        float halfAngleDegrees;  // 0: the player's own
        bool hit;
    };
    const Case cases[] = {
        {"ahead", 1.0f, 0, 0, true},
        {"inside the cone", 1.0f, 55, 0, true},
        {"outside the cone", 1.0f, 65, 0, false},
        {"inside the reach", 2.3f, 0, 0, true},
        {"beyond the reach", 2.5f, 0, 0, false},
        {"very close, far off the front", 0.4f, 80, 0, true},
        {"close, far off the front", 0.6f, 80, 0, false},
        {"close, far off the front of a wider kick", 0.6f, 80, 85, true},
        {"very close, behind", 0.4f, 100, 0, false},
    };
    Player& player = scene.player();
    const float halfAngle = player.kickHalfAngle;
    ASSERT_NEAR(halfAngle, 60 * 3.1415927f / 180, 1e-6f);
    ASSERT_FLOAT_EQ(player.kickDistance, 2.4f);
    auto kickAt = [&](const D3DXVECTOR3& at) {
        IntelligentObject* enemy = scene.Spawn("malo", at);
        scene.Place(*enemy, at, player.position, EnemyState::Idle);
        enemy->SetPosition(at);  // off the ground: the distance is exact
        PolarAnglesPartitioner::Existing()->UpdateDynamic(enemy);
        scene.KickInsideTheWindow();
        const bool hit = enemy->aiController->GetState() == EnemyState::Kicked;
        scene.enemies().Clear();
        return hit;
    };
    for (const Case& c : cases) {
        player.kickHalfAngle = c.halfAngleDegrees > 0 ? c.halfAngleDegrees * 3.1415927f / 180 : halfAngle;
        const float a = c.degrees * 3.1415927f / 180;
        EXPECT_EQ(kickAt(player.position + (player.front * std::cos(a) + player.right * std::sin(a)) * c.distance),
                  c.hit)
            << c.what;
    }
    player.kickHalfAngle = halfAngle;
    // Exactly at the reach is out of it.
    const D3DXVECTOR3 ahead = player.position + player.front * 1.2f;
    const float d = Length(ahead - player.position);
    player.kickDistance = d;
    EXPECT_FALSE(kickAt(ahead)) << "at the reach";
    player.kickDistance = std::nextafter(d, 2.0f);
    EXPECT_TRUE(kickAt(ahead)) << "just inside it";
    player.kickDistance = 2.4f;
}

// Thirty enemies at the birth points for a minute.
void RunAMinute(EnemyScene& scene, int hz) {
    LogicManager* logic = LogicManager::Existing();
    ASSERT_NE(logic, nullptr);
    std::vector<D3DXVECTOR3> births;
    for (int i = 1; i <= 4; ++i) {
        auto* sphere =
            dynamic_cast<LogicSphere*>(logic->iuranusVolumes.Find("birth_point_" + std::to_string(i)));
        ASSERT_NE(sphere, nullptr) << i;
        births.push_back(sphere->center);
    }
    const char* kinds[] = {"malo", "bueno", "feo"};
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(scene.Spawn(kinds[i % 3], births[i % 4]), nullptr);
    }
    const float dt = 1.0f / static_cast<float>(hz);
    std::set<int> statesSeen;
    for (int frame = 0; frame < 60 * hz; ++frame) {
        scene.EnemyFrame(dt);
        PolarAnglesPartitioner::Existing()->UpdateAll();
        const std::set<Object*> alive(scene.enemies().begin(), scene.enemies().end());
        for (AISlot* slot : scene.player().attackSlots) {
            ASSERT_TRUE(!slot->occupant || alive.count(slot->occupant)) << "frame " << frame;
        }
        for (IntelligentObject* e : scene.enemies()) {
            statesSeen.insert(e->aiController->GetState());
            const float r = Length(e->position - scene.planet().position);
            ASSERT_FALSE(std::isnan(r) || std::isnan(e->front.x) || std::isnan(e->up.y)) << "frame " << frame;
            const float ground = scene.GroundBelow(e->position);
            ASSERT_GT(r, ground - 1.5f) << "sunk at frame " << frame;
            ASSERT_LT(r, ground + 3.0f) << "flew off at frame " << frame;
        }
    }
    EXPECT_EQ(scene.enemies().size(), 30u);
    // They came out of the ground and got on with their lives.
    EXPECT_GT(statesSeen.size(), 3u);
    scene.enemies().Clear();
    for (AISlot* slot : scene.player().attackSlots) EXPECT_EQ(slot->occupant, nullptr);
    EXPECT_TRUE(PolarAnglesPartitioner::Existing()->dynamicCells.empty());
}

TEST_F(EnemyManagerTest, ThirtyEnemiesForAMinuteAtSixtyHertzStayOnThePlanet) { RunAMinute(scene, 60); }
TEST_F(EnemyManagerTest, ThirtyEnemiesForAMinuteAtTenHertzStayOnThePlanet) { RunAMinute(scene, 10); }

}  // namespace

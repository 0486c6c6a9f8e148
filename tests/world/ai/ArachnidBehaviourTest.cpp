// The enemy's mind on the real iuranus scene with the player standing
// still: it notices the player only inside its vision, takes one of the
// player's attack places (never more than the kind allows), prepares and
// leaps, is kicked only inside the kick window and flies off (into the
// mouth when kicked from near enough), frightens the enemies that see it
// scared, pairs up, visits the mouth and the ass, is spat out by them,
// keeps away from the mouth, and leaves every place it holds when it dies.
#include "EnemyScene.h"
#include "engine/sound/SoundManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "platform/bass/BassHarness.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using enemytest::EnemyScene;

namespace {

class ArachnidTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.EnemiesReady());
        samplesEnabled = true;
    }
    void TearDown() override {
        samplesEnabled = true;
        iaEnabled = true;
    }

    // A "malo" standing at p facing the point, in the state.
    IntelligentObject* Enemy(const D3DXVECTOR3& p, const D3DXVECTOR3& facing, int state) {
        IntelligentObject* enemy = scene.Spawn("malo", p);
        if (enemy) scene.Place(*enemy, p, facing, state);
        return enemy;
    }
    int OccupiedAttackSlots() const {
        int n = 0;
        for (AISlot* slot : scene.player().attackSlots) n += slot->occupant != nullptr;
        return n;
    }
    // It never sees the player, but still sees a scared enemy within its
    // vision distance.
    static void Blind(IntelligentObject& enemy) {
        EnemyScene::Behaviour(enemy).vision_radius = 0;
        EnemyScene::Behaviour(enemy).vision_angle = 0;
    }

    EnemyScene scene;
};

// The states an enemy went through, each noted once in a row.
class Trail {
public:
    void Note(const IntelligentObject& enemy) {
        const int state = enemy.aiController->GetState();
        if (states.empty() || states.back() != state) states.push_back(state);
    }
    // The states come in this order, others between them allowed.
    bool Passes(const std::vector<int>& expected) const {
        auto at = states.begin();
        for (int state : expected) {
            at = std::find(at, states.end(), state);
            if (at == states.end()) return false;
            ++at;
        }
        return true;
    }
    std::string Text() const {
        std::string text;
        for (int state : states) text += std::to_string(state) + " ";
        return text;
    }
    std::vector<int> states;
};

TEST_F(ArachnidTest, NoticesThePlayerInsideItsVisionConeOrItsRadiusOnly) {
    // malo: vision distance 1.8, a cone of 70 degrees (35 each side), radius
    // 0.9; a player touching it from behind (1.48 apart) is not noticed.
    const ArachnidTuning& sight = EnemyScene::Behaviour(*scene.enemies().prototypes.at("malo"));
    ASSERT_FLOAT_EQ(sight.vision_distance, 1.8f);
    ASSERT_NEAR(sight.vision_angle, 35 * 3.1415927f / 180, 1e-5f);
    ASSERT_FLOAT_EQ(sight.vision_radius, 0.9f);
    struct Case {
        float distance;
        float degreesOffItsFront;
        bool seen;
    };
    const Case cases[] = {{1.5f, 0, true},    {1.5f, 30, true},  {1.5f, 40, false}, {1.5f, 180, false},
                          {1.48f, 90, false}, {0.7f, 180, true}, {1.7f, 10, true},  {2.0f, 0, false}};
    for (const Case& c : cases) {
        const D3DXVECTOR3 p = scene.AroundPlayer(c.distance, 0);
        // Facing away from the player by the case's angle, about its up axis.
        const D3DXVECTOR3 toPlayer = scene.player().position - p;
        const D3DXVECTOR3 up = Unit(p - scene.planet().position);
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &up, c.degreesOffItsFront * 3.1415927f / 180.0f);
        D3DXVECTOR3 look;
        D3DXVec3TransformNormal(&look, &toPlayer, &turn);
        IntelligentObject* enemy = Enemy(p, p + look, EnemyState::Idle);
        ASSERT_NE(enemy, nullptr);
        enemy->aiController->Update(enemy, 1.0f / 60);
        const int state = enemy->aiController->GetState();
        if (c.seen) {
            EXPECT_EQ(state, EnemyState::Approach) << c.distance << " " << c.degreesOffItsFront;
            ASSERT_FALSE(scene.player().attackSlots.empty());
            EXPECT_EQ(scene.player().attackSlots[0]->occupant, enemy);
        } else {
            EXPECT_LT(state, EnemyState::TakeAttackSlot) << c.distance << " " << c.degreesOffItsFront;
            EXPECT_EQ(OccupiedAttackSlots(), 0);
        }
        scene.enemies().Clear();
        EXPECT_EQ(OccupiedAttackSlots(), 0) << "a dead enemy left its attack place taken";
    }
}

TEST_F(ArachnidTest, TakesAFreeAttackPlaceButNeverMoreThanTheKindAllows) {
    std::vector<IntelligentObject*> five;
    for (int i = 0; i < 5; ++i) {
        const D3DXVECTOR3 p = scene.AroundPlayer(1.0f, 72.0f * i);
        five.push_back(Enemy(p, scene.player().position, EnemyState::Idle));
        ASSERT_NE(five.back(), nullptr);
    }
    scene.enemies().UpdateAI(1.0f / 60);
    std::set<Object*> holders;
    int waiting = 0;
    for (IntelligentObject* enemy : five) {
        const int state = enemy->aiController->GetState();
        if (state == EnemyState::Approach || state == EnemyState::PrepareAttack) {
            EXPECT_EQ(scene.player().AttackSlotAt(EnemyScene::Behaviour(*enemy).slotIndex)->occupant, enemy);
            holders.insert(enemy);
        } else {
            EXPECT_EQ(state, EnemyState::WaitForSlot);
            EXPECT_EQ(EnemyScene::Behaviour(*enemy).slotOwner, nullptr);
            ++waiting;
        }
    }
    // malo takes one place at most: one attacker at a time.
    const int most = EnemyScene::Behaviour(*five.front()).max_player_attacants;
    ASSERT_EQ(most, 1);
    EXPECT_EQ(static_cast<int>(holders.size()), most);
    EXPECT_EQ(waiting, 5 - most);
    EXPECT_EQ(static_cast<int>(scene.player().attackSlots.size()), most);

    // One holder dies: its place is free for the next enemy that sees the player.
    IntelligentObject* dying = static_cast<IntelligentObject*>(*holders.begin());
    const int freed = EnemyScene::Behaviour(*dying).slotIndex;
    scene.Kill(dying);
    EXPECT_EQ(scene.player().AttackSlotAt(freed)->occupant, nullptr);
}

TEST_F(ArachnidTest, ACopyHoldsNoPlaceSoItsDeathLeavesTheOriginalsPlace) {
    IntelligentObject* enemy = Enemy(scene.AroundPlayer(1.0f, 0), scene.player().position, EnemyState::Idle);
    ASSERT_NE(enemy, nullptr);
    enemy->aiController->Update(enemy, 1.0f / 60);
    ASSERT_EQ(scene.player().attackSlots.at(0)->occupant, enemy);
    {
        IntelligentObject copy(*enemy);
        auto* mind = dynamic_cast<ArachnidBehaviour*>(copy.aiController);
        ASSERT_NE(mind, nullptr);
        EXPECT_EQ(mind->slotOwner, nullptr);
        EXPECT_EQ(mind->GetState(), enemy->aiController->GetState());
    }
    EXPECT_EQ(scene.player().attackSlots.at(0)->occupant, enemy);
}

TEST_F(ArachnidTest, ApproachesPreparesAndLeapsAtThePlayerThenWandersAfterAMiss) {
    IntelligentObject* enemy = Enemy(scene.AroundPlayer(1.7f, 0), scene.player().position, EnemyState::Idle);
    ASSERT_NE(enemy, nullptr);
    std::vector<int> states;
    bool flewAtThePlayer = false;
    float nearest = 100;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        const int state = enemy->aiController->GetState();
        if (states.empty() || states.back() != state) states.push_back(state);
        flewAtThePlayer |= EnemyScene::Cycle(*enemy) == "fly_downwards";
        nearest = std::min(nearest, Length(enemy->position - scene.player().position));
        if (state == EnemyState::Wander && flewAtThePlayer) break;
    }
    auto seen = [&](int s) { return std::find(states.begin(), states.end(), s) != states.end(); };
    EXPECT_TRUE(seen(EnemyState::Approach));
    EXPECT_TRUE(seen(EnemyState::PrepareAttack));
    EXPECT_TRUE(seen(EnemyState::Leap));
    EXPECT_TRUE(flewAtThePlayer);
    EXPECT_LT(nearest, 1.5f);
    // No collision manager reports the touch here: the leap misses, lands
    // with "attack_failed" and the enemy goes back to wandering.
    EXPECT_EQ(states.back(), EnemyState::Wander);
    EXPECT_EQ(OccupiedAttackSlots(), 0);
}

TEST_F(ArachnidTest, TouchingThePlayerLandsTheAttackOnlyDuringTheLeap) {
    for (int state : {static_cast<int>(EnemyState::Idle), static_cast<int>(EnemyState::PrepareAttack),
                      static_cast<int>(EnemyState::Leap)}) {
        IntelligentObject* enemy = Enemy(scene.AroundPlayer(0.8f, 0), scene.player().position, state);
        ASSERT_NE(enemy, nullptr);
        scene.Place(*enemy, enemy->position, scene.player().position, state, "fly_downwards");
        enemy->aiController->OnPlayerContact(enemy);
        if (state == EnemyState::Leap) {
            EXPECT_EQ(enemy->aiController->GetState(), EnemyState::Foolished);
            ASSERT_NE(enemy->pendingRelation, nullptr);
            EXPECT_EQ(enemy->pendingRelation->target->cycle, "attack_ok");
            EXPECT_EQ(EnemyScene::Behaviour(*enemy).attackChannel, 0u);
            ASSERT_NE(scene.player().pendingRelation, nullptr);
            EXPECT_EQ(scene.player().pendingRelation->target->action, "hit");
        } else {
            EXPECT_EQ(enemy->aiController->GetState(), state);
            EXPECT_EQ(enemy->pendingRelation, nullptr);
        }
        scene.enemies().Clear();
    }
}

TEST_F(ArachnidTest, IsKickedOnlyInsideTheKickWindowAndFliesOffScared) {
    PlayerAnimation& kick = scene.animation();
    struct Case {
        float kickTime;
        bool hit;
    };
    for (const Case& c : {Case{0.09f, false}, Case{0.12f, true}, Case{0.14f, true}, Case{0.16f, false}}) {
        IntelligentObject* enemy = Enemy(scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Idle);
        ASSERT_NE(enemy, nullptr);
        kick.kicking = true;
        kick.kickTime = c.kickTime;
        scene.enemies().ApplyPlayerAttack();
        EXPECT_EQ(enemy->aiController->GetState() == EnemyState::Kicked, c.hit) << c.kickTime;
        scene.enemies().Clear();
    }
    // Never while starting up (state 0) or already flying.
    kick.kickTime = 0.12f;
    IntelligentObject* starting = Enemy(scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Start);
    IntelligentObject* flying = Enemy(scene.AroundPlayer(0.6f, 5), scene.player().position, EnemyState::Idle);
    ASSERT_TRUE(starting && flying);
    scene.Place(*flying, flying->position, scene.player().position, EnemyState::Idle, "fly_upwards");
    scene.enemies().ApplyPlayerAttack();
    EXPECT_EQ(starting->aiController->GetState(), EnemyState::Start);
    EXPECT_EQ(flying->aiController->GetState(), EnemyState::Idle);
    scene.enemies().Clear();

    // A hit enemy flies off ahead of the player, lands dizzy and runs away.
    scene.player().animationState = FindAnimationState(
        AnimationStateGraphFactory::Instance()->Find("player"), "jog", "");
    IntelligentObject* enemy = Enemy(scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Idle);
    ASSERT_NE(enemy, nullptr);
    scene.enemies().UpdateAI(1.0f / 60);  // the kick, then state 25 runs
    kick.kicking = false;
    EXPECT_EQ(enemy->aiController->GetState(), EnemyState::Foolished);
    float farthest = 0;
    bool flew = false;
    bool ranAway = false;
    for (int frame = 0; frame < 60 * 6 && !ranAway; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        flew |= EnemyScene::Cycle(*enemy) == "fly_upwards";
        farthest = std::max(farthest, Length(enemy->position - scene.player().position));
        ranAway = enemy->aiController->GetState() == EnemyState::RunAway;
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(farthest, 2.5f);  // hit_speed 6 x 0.8 for a jogging kick
    EXPECT_TRUE(ranAway);
}

TEST_F(ArachnidTest, KeepsAwayFromTheMouthAndDodgesItOnTheWayToThePlayer) {
    enemytest::StandInElements elements;
    const D3DXVECTOR3 mouthAt = scene.AroundPlayer(6.0f, 180);
    elements.mouth->SetTransform(scene.player().world);
    elements.mouth->SetPosition(mouthAt);
    elements.ass->SetPosition(scene.AroundPlayer(6.0f, 90));

    // Wandering within reach of the mouth: it turns to walk to the ass.
    IntelligentObject* wanderer = Enemy(mouthAt + scene.player().right * 1.5f, mouthAt, EnemyState::Wander);
    ASSERT_NE(wanderer, nullptr);
    EnemyScene::Behaviour(*wanderer).wanderDuration = 5;
    EnemyScene::Behaviour(*wanderer).vision_distance = 0;  // blind to the player here
    EnemyScene::Behaviour(*wanderer).vision_radius = 0;
    wanderer->aiController->Update(wanderer, 1.0f / 60);
    EXPECT_EQ(wanderer->aiController->GetState(), EnemyState::LeaveMouth);
    wanderer->aiController->Update(wanderer, 1.0f / 60);
    EXPECT_TRUE(enemytest::Near(EnemyScene::Animation(*wanderer).target, elements.ass->position));
    EXPECT_FLOAT_EQ(EnemyScene::Animation(*wanderer).speed, 0.8f);

    // Approaching from the mouth's side (nearer the mouth than the player): the dodge.
    IntelligentObject* attacker = Enemy(scene.AroundPlayer(1.6f, 180), scene.player().position, EnemyState::Idle);
    ASSERT_NE(attacker, nullptr);
    attacker->aiController->Update(attacker, 1.0f / 60);
    ASSERT_EQ(attacker->aiController->GetState(), EnemyState::Approach);
    attacker->aiController->Update(attacker, 1.0f / 60);
    EXPECT_EQ(attacker->aiController->GetState(), EnemyState::DodgeMouth);
    attacker->aiController->Update(attacker, 1.0f / 60);
    EXPECT_EQ(attacker->aiController->GetState(), EnemyState::Approach);
    const D3DXVECTOR3 away = EnemyScene::Animation(*attacker).target - attacker->position;
    EXPECT_GT(Dot(away, attacker->position - mouthAt), 0.0f) << "the dodge walks away from the mouth";
    scene.enemies().Clear();
}

TEST_F(ArachnidTest, ADeadEnemyLeavesItsMouthPlaceAndItsPartner) {
    enemytest::StandInElements elements;
    elements.mouth->SetPosition(scene.AroundPlayer(8.0f, 180));
    IAISlotController& mouthPlaces = *dynamic_cast<IAISlotController*>(elements.mouth->aiController);
    IntelligentObject* eater = Enemy(elements.mouth->position + scene.player().right, elements.mouth->position,
                                     EnemyState::WaitNearMouth);
    IntelligentObject* a = Enemy(scene.AroundPlayer(9.0f, 90), scene.player().position, EnemyState::SeekPartner);
    IntelligentObject* b = Enemy(scene.AroundPlayer(9.5f, 90), scene.player().position, EnemyState::Wander);
    ASSERT_TRUE(eater && a && b);
    for (IntelligentObject* e : {eater, a, b}) {
        EnemyScene::Behaviour(*e).vision_distance = 0;
        EnemyScene::Behaviour(*e).vision_radius = 0;
    }
    EnemyScene::Behaviour(*eater).timer.Arm(0);  // its wait is over
    eater->aiController->Update(eater, 1.0f / 60);
    ASSERT_EQ(eater->aiController->GetState(), EnemyState::GoToMouthSlot);
    EXPECT_EQ(mouthPlaces.SlotAt(0)->occupant, eater);

    a->aiController->Update(a, 1.0f / 60);
    ASSERT_EQ(a->aiController->GetState(), EnemyState::GoToPartner);
    EXPECT_EQ(EnemyScene::Behaviour(*a).slotOwner, b);
    EXPECT_EQ(EnemyScene::Behaviour(*b).slotOwner, a);
    EXPECT_EQ(b->aiController->GetState(), EnemyState::GoToPartner);

    scene.Kill(a);
    EXPECT_EQ(EnemyScene::Behaviour(*b).slotOwner, nullptr);
    EXPECT_EQ(b->aiController->GetState(), EnemyState::Wander);

    scene.enemies().Clear();
    EXPECT_EQ(mouthPlaces.SlotAt(0)->occupant, nullptr);
    EXPECT_EQ(mouthPlaces.SlotAt(0)->taken, -1);
}

// A leap that has come down next to the player (its landing action playing)
// lands no attack: the enemy could not play "attack_ok" from there and
// would wait in state 26 for the "scared" cycle for ever. It goes back to
// wandering once the landing is over.
TEST_F(ArachnidTest, ALeapThatHasComeDownTouchesThePlayerWithoutAHit) {
    IntelligentObject* enemy = Enemy(scene.AroundPlayer(0.8f, 0), scene.player().position, EnemyState::Leap);
    ASSERT_NE(enemy, nullptr);
    enemy->animationState = FindAnimationState(EnemyScene::Graph(), "", "attack_failed");
    ASSERT_NE(enemy->animationState, nullptr);
    enemy->aiController->OnPlayerContact(enemy);
    EXPECT_EQ(enemy->aiController->GetState(), EnemyState::Leap);
    EXPECT_EQ(scene.player().pendingRelation, nullptr) << "no hit";
    for (int frame = 0; frame < 3 * 60 && enemy->aiController->GetState() == EnemyState::Leap; ++frame) {
        scene.EnemyFrame(1.0f / 60);
    }
    EXPECT_EQ(enemy->aiController->GetState(), EnemyState::Wander);
    scene.enemies().Clear();
}

// Restarted (state 0, as a Continue restarts every enemy) in the middle of
// whatever it did, an enemy comes back to life: back to idle, its places
// given up, then on with its life.
TEST_F(ArachnidTest, ARestartedEnemyComesBackToLifeWhateverItWasDoing) {
    struct Case {
        const char* cycle;
        int state;
    };
    const Case cases[] = {{"idle", EnemyState::Idle},           {"walk", EnemyState::GoToMouth},
                          {"walk", EnemyState::Approach},        {"together", EnemyState::Together},
                          {"scared", EnemyState::RunAway},       {"prepare_attack", EnemyState::PrepareAttack},
                          {"fly_upwards", EnemyState::Foolished}, {"fly_downwards", EnemyState::Leap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        IntelligentObject* enemy = Enemy(scene.AroundPlayer(6.0f, 90), scene.AroundPlayer(9.0f, 90), c.state);
        ASSERT_NE(enemy, nullptr);
        scene.Place(*enemy, enemy->position, scene.AroundPlayer(9.0f, 90), c.state, c.cycle);
        EnemyScene::Animation(*enemy).target = scene.AroundPlayer(9.0f, 90);
        EnemyScene::Animation(*enemy).speed = 1;
        EnemyScene::Behaviour(*enemy).vision_distance = 0;  // blind to the player here
        EnemyScene::Behaviour(*enemy).vision_radius = 0;
        if (c.state == EnemyState::Approach || c.state == EnemyState::PrepareAttack) {
            AISlot* slot = scene.player().GetFreeAttackSlot(3);
            slot->occupant = enemy;
            slot->taken = 1;
            EnemyScene::Behaviour(*enemy).slotOwner = &scene.player();
            EnemyScene::Behaviour(*enemy).slotIndex = scene.player().IndexOfAttackSlot(slot);
            EnemyScene::Behaviour(*enemy).slotKind = 3;
        }
        scene.enemies().ResetEnemiesStates();
        ASSERT_EQ(enemy->aiController->GetState(), EnemyState::Start);
        int frame = 0;
        for (; frame < 5 * 60 && enemy->aiController->GetState() == EnemyState::Start; ++frame) {
            scene.EnemyFrame(1.0f / 60);
        }
        EXPECT_NE(enemy->aiController->GetState(), EnemyState::Start) << "still restarting after 5 s";
        EXPECT_EQ(OccupiedAttackSlots(), 0) << "its attack place given up";
        scene.enemies().Clear();
    }
}

// Eaten, it is in the mouth: it sees nobody and fears nothing.
TEST_F(ArachnidTest, AnEatenEnemyLooksAtNothing) {
    IntelligentObject* eaten = Enemy(scene.AroundPlayer(1.0f, 0), scene.player().position, EnemyState::Eaten);
    IntelligentObject* scared = Enemy(scene.AroundPlayer(2.0f, 0), scene.player().position, EnemyState::RunAway);
    ASSERT_TRUE(eaten && scared);
    scene.enemies().AddScaredEnemy(scared);
    for (int frame = 0; frame < 60; ++frame) eaten->aiController->Update(eaten, 1.0f / 60);
    EXPECT_EQ(eaten->aiController->GetState(), EnemyState::Eaten);
    EXPECT_EQ(OccupiedAttackSlots(), 0);
    scene.enemies().Clear();
}

// A kicked enemy that lands scared frightens every enemy that is looking
// about (states 1 to 18) within its vision distance: they run away too.
// One farther off, or dancing its victory, carries on.
TEST_F(ArachnidTest, AKickedEnemyFrightensTheWatchfulEnemiesWithinItsSight) {
    struct Bystander {
        const char* what;
        float distance, degrees;  // from the player, off its front
        int state;
        bool frightened;
    };
    // The kicked one lands about four units ahead of the player; malo sees 1.8 far.
    const Bystander bystanders[] = {{"idling ahead on the right", 3.5f, 20, EnemyState::Idle, true},
                                    {"on its way to the ass, ahead on the left", 3.5f, -20, EnemyState::GoToAss, true},
                                    {"idling far behind", 14, 180, EnemyState::Idle, false},
                                    {"idling ahead, out of its sight", 3.0f, 45, EnemyState::Idle, false},
                                    {"dancing its victory ahead on the right", 4.0f, 15, EnemyState::Celebrating, false}};
    IntelligentObject* kicked = Enemy(scene.AroundPlayer(0.7f, 0), scene.player().position, EnemyState::Idle);
    ASSERT_NE(kicked, nullptr);
    std::vector<IntelligentObject*> others;
    for (const Bystander& b : bystanders) {
        const D3DXVECTOR3 p = scene.AroundPlayer(b.distance, b.degrees);
        others.push_back(Enemy(p, p + (p - scene.player().position), b.state));
        ASSERT_NE(others.back(), nullptr) << b.what;
        Blind(*others.back());
    }
    scene.KickInsideTheWindow();
    ASSERT_EQ(kicked->aiController->GetState(), EnemyState::Kicked);
    std::vector<bool> ranAway(others.size(), false);
    int after = -1;  // frames since the kicked one began its own run-away
    for (int frame = 0; frame < 60 * 6 && after < 10; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        for (size_t i = 0; i < others.size(); ++i) {
            ranAway[i] = ranAway[i] || others[i]->aiController->GetState() == EnemyState::RunAway;
        }
        if (after >= 0 || kicked->aiController->GetState() == EnemyState::RunAway) ++after;
    }
    ASSERT_GE(after, 0) << "the kicked one landed scared and ran away";
    for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(ranAway[i], bystanders[i].frightened) << bystanders[i].what;
    EXPECT_TRUE(scene.enemies().scaredEnemies.empty()) << "each leaves the scared list as its run-away starts";
    scene.enemies().Clear();
}

// Two enemies pair up, walk to each other's side and stand "together";
// the first whose time is up sends its partner wandering and chooses
// again, and neither keeps the other.
TEST_F(ArachnidTest, PartnersStandTogetherUntilTheFirstWhoseTimeIsUpSendsTheOtherWandering) {
    IntelligentObject* seeker = Enemy(scene.AroundPlayer(9.0f, 90), scene.player().position, EnemyState::SeekPartner);
    IntelligentObject* found = Enemy(scene.AroundPlayer(10.5f, 95), scene.player().position, EnemyState::Wander);
    ASSERT_TRUE(seeker && found);
    Blind(*seeker);
    Blind(*found);
    ArachnidBehaviour& a = EnemyScene::Behaviour(*seeker);
    ArachnidBehaviour& b = EnemyScene::Behaviour(*found);
    auto together = [](const IntelligentObject& e) { return e.aiController->GetState() == EnemyState::Together; };
    int framesTogether = 0;
    int framesInTheCycle = 0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        scene.EnemyFrame(1.0f / 60);
        if (together(*seeker) && together(*found)) {
            ++framesTogether;
            framesInTheCycle += EnemyScene::Cycle(*seeker) == "together" && EnemyScene::Cycle(*found) == "together";
            ASSERT_EQ(a.slotOwner, found);
            ASSERT_EQ(b.slotOwner, seeker);
        } else if (framesTogether > 0) {
            break;  // the first one's time is up
        }
    }
    ASSERT_GT(framesTogether, 0) << "they met";
    // Each draws 2.5 to 4 s; the shorter ends it.
    EXPECT_GE(framesTogether, 60 * 2.5 - 1);
    EXPECT_LE(framesTogether, 60 * 4 + 1);
    EXPECT_GT(framesInTheCycle, 60 * 2) << "both show it";
    // The one whose time was up chooses again; the other was sent wandering
    // (and, a wander just over, may already idle).
    const bool seekerEnded = seeker->aiController->GetState() == EnemyState::ChooseIdle;
    const int left = (seekerEnded ? found : seeker)->aiController->GetState();
    EXPECT_TRUE(seekerEnded || found->aiController->GetState() == EnemyState::ChooseIdle);
    EXPECT_TRUE(left == EnemyState::Wander || left == EnemyState::Idle) << "sent wandering, not " << left;
    EXPECT_EQ(a.slotOwner, nullptr);
    EXPECT_EQ(b.slotOwner, nullptr);
    scene.enemies().Clear();
}

// Kicked at the planet's mouth, an enemy flies over the lips and is eaten
// when it starts close enough for the player's pace and the kick points
// near enough at the mouth's middle (its rim is 2.5 from the middle; the
// spiders visit it 3.5 from the middle): from the spiders' places at any
// pace, even 30 degrees off, and a unit farther out from standing.
TEST_F(ArachnidTest, AKickDrivesTheEnemyIntoTheMouthFromCloseEnoughAndStraightEnough) {
    struct Case {
        const char* what;
        const char* cycle;
        float fromMiddle;   // where the enemy stands
        float degreesOff;   // the kick's angle off the line to the middle
        bool eaten;
    };
    const Case cases[] = {
        {"jogging, from the mouth's places, straight", "jog", 3.5f, 0, true},
        {"jogging, from the mouth's places, 30 degrees off", "jog", 3.5f, 30, true},
        {"jogging, from the mouth's places, 60 degrees off", "jog", 3.5f, 60, false},
        {"jogging, away from the mouth", "jog", 3.5f, 180, false},
        {"jogging, from three units off the places, straight", "jog", 6.5f, 0, true},
        {"jogging, from three units off the places, 30 degrees off", "jog", 6.5f, 30, false},
        {"walking, from a unit off the places, 20 degrees off", "walk", 4.5f, 20, true},
        {"walking, from two units off the places", "walk", 5.5f, 0, true},
        {"walking, from three units off the places", "walk", 6.5f, 0, false},
        {"standing, from the mouth's places, 30 degrees off", "idle", 3.5f, 30, true},
        {"standing, from a unit off the places", "idle", 4.5f, 0, true},
        {"standing, from a unit and a half off the places", "idle", 5.0f, 0, false},
    };
    IuranusPlanetElementsManager* elements = IuranusPlanetElementsManager::Existing();
    ASSERT_NE(elements, nullptr);
    const IntelligentObject& mouth = *elements->Find("mouth");
    ASSERT_FLOAT_EQ(elements->GetRadius("mouth"), 2.5f);
    const AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find("player");
    Player& player = scene.player();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const D3DXVECTOR3 at = scene.OnGround(mouth.position + mouth.right * c.fromMiddle);
        const float a = c.degreesOff * 3.1415927f / 180;
        const D3DXVECTOR3 kick = -mouth.right * std::cos(a) + mouth.front * std::sin(a);
        // The player 0.7 behind the enemy, facing it.
        const D3DXVECTOR3 from = scene.OnGround(at - kick * 0.7f);
        const D3DXVECTOR3 up = Unit(from - scene.planet().position);
        D3DXVECTOR3 ahead = at - from;
        ahead = Unit(ahead - up * Dot(ahead, up));
        D3DXMATRIX m = WithAxes(player.world, Unit(Cross(up, ahead)), up, ahead);
        m._41 = from.x, m._42 = from.y, m._43 = from.z;
        player.SetTransform(m);
        scene.planet().GetPolarAngles(from, player.longitude, player.latitude);
        player.animationState = FindAnimationState(graph, c.cycle, "");
        IntelligentObject* enemy = Enemy(at, mouth.position, EnemyState::Idle);
        ASSERT_NE(enemy, nullptr);
        Blind(*enemy);
        PolarAnglesPartitioner::Existing()->UpdateAll();
        scene.KickInsideTheWindow();
        ASSERT_EQ(enemy->aiController->GetState(), EnemyState::Kicked);
        bool eaten = false;
        for (int frame = 0; frame < 2 * 60 && !eaten; ++frame) {
            scene.EnemyFrame(1.0f / 60);
            elements->UpdateAI(1.0f / 60);
            eaten = scene.enemies().IsEaten(enemy);
        }
        EXPECT_EQ(eaten, c.eaten);
        scene.enemies().Clear();
    }
}

// An enemy visits the mouth or the ass: walks up, waits, takes one of its
// places, idles there, gives the place up and goes on its way.
TEST_F(ArachnidTest, VisitsTheMouthAndTheAssThroughOneOfTheirPlaces) {
    struct Visit {
        const char* element;
        int from;
        std::vector<int> states;
        int atPlace;
    };
    const Visit visits[] = {
        {"mouth", EnemyState::GoToMouth,
         {EnemyState::GoToMouth, EnemyState::WaitNearMouth, EnemyState::GoToMouthSlot, EnemyState::AtMouthSlot,
          EnemyState::ReleaseMouthSlot, EnemyState::LeaveMouth, EnemyState::Wander},
         EnemyState::AtMouthSlot},
        {"ass", EnemyState::GoToAss,
         {EnemyState::GoToAss, EnemyState::WaitNearAss, EnemyState::GoToAssSlot, EnemyState::AtAssSlot,
          EnemyState::ReleaseAssSlot, EnemyState::Wander},
         EnemyState::AtAssSlot},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.element);
        enemytest::StandInElements elements;
        elements.mouth->SetPosition(scene.AroundPlayer(6.0f, 180));
        elements.ass->SetPosition(scene.AroundPlayer(6.0f, 90));
        IntelligentObject& element = *elements.Find(v.element);
        IAISlotController& places = *dynamic_cast<IAISlotController*>(element.aiController);
        IntelligentObject* enemy = Enemy(scene.AroundPlayer(1.0f, 0), element.position, v.from);
        ASSERT_NE(enemy, nullptr);
        Blind(*enemy);
        Trail trail;
        bool heldThePlace = false;
        for (int frame = 0; frame < 60 * 40 && !trail.Passes(v.states); ++frame) {
            scene.EnemyFrame(1.0f / 60);
            trail.Note(*enemy);
            if (enemy->aiController->GetState() == v.atPlace) {
                heldThePlace = heldThePlace || places.SlotAt(0)->occupant == enemy;
                EXPECT_LT(Length(enemy->position - element.position), 2.1f) << "at the place";
            }
        }
        EXPECT_TRUE(trail.Passes(v.states)) << trail.Text();
        EXPECT_TRUE(heldThePlace);
        EXPECT_EQ(places.SlotAt(0)->occupant, nullptr) << "given up";
        EXPECT_EQ(places.SlotAt(0)->taken, -1);
        scene.enemies().Clear();
    }
}

// The scripts' expulsions spit the enemies round the mouth or the ass out:
// each flies off away from the element and lands dizzy (a dust puff only
// out of the ass), then runs away; one spat out by the mouth heads back to
// it, and of those the first alone cries "enemy_running_away_from_mouth".
TEST_F(ArachnidTest, ExpelledEnemiesFlyOffAndRunAwayAndThoseFromTheMouthComeBack) {
    struct Expulsion {
        const char* element;
        void (IuranusEnemyManager::*command)();
        int expelled;
        bool dust;
        int afterwards;
        int mouthCries;
    };
    const Expulsion expulsions[] = {
        {"mouth", &IuranusEnemyManager::ExpelEnemiesAroundMouth, EnemyState::ExpelledFromMouth, false,
         EnemyState::GoToMouth, 1},
        {"ass", &IuranusEnemyManager::ExpelEnemiesAroundAss, EnemyState::ExpelledFromAss, true, EnemyState::Wander,
         0},
    };
    SoundManager* sound = SoundManager::Existing();
    ASSERT_NE(sound, nullptr);
    const HSAMPLE mouthCry = sound->samples.at("enemy_running_away_from_mouth");
    for (const Expulsion& x : expulsions) {
        SCOPED_TRACE(x.element);
        const IntelligentObject* element = IPlanetElements::Installed()->Find(x.element);
        ASSERT_NE(element, nullptr);
        std::vector<IntelligentObject*> two;
        for (const D3DXVECTOR3& side : {element->right, -element->front}) {
            const D3DXVECTOR3 p = element->position + side * 4.5f;
            two.push_back(Enemy(p, element->position, EnemyState::Wander));
            ASSERT_NE(two.back(), nullptr);
            Blind(*two.back());
        }
        (scene.enemies().*x.command)();
        struct Seen {
            float before = 0, farthest = 0;
            bool dust = false;
            int afterwards = -1;  // the state its run-away ended in
        };
        std::vector<Seen> seen(two.size());
        for (size_t i = 0; i < two.size(); ++i) {
            ASSERT_EQ(two[i]->aiController->GetState(), x.expelled);
            seen[i].before = seen[i].farthest = Length(two[i]->position - element->position);
        }
        const int criesBefore = BassHarness_ActiveVoices(mouthCry);
        int mostCries = criesBefore;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            std::vector<bool> ranAway;
            for (IntelligentObject* enemy : two) {
                ranAway.push_back(enemy->aiController->GetState() == EnemyState::RunAway);
            }
            scene.EnemyFrame(1.0f / 60);
            mostCries = std::max(mostCries, BassHarness_ActiveVoices(mouthCry));
            for (size_t i = 0; i < two.size(); ++i) {
                IntelligentObject* enemy = two[i];
                seen[i].farthest = std::max(seen[i].farthest, Length(enemy->position - element->position));
                for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
                    seen[i].dust |= emitter->owner == enemy && emitter->TypeName() == "enemyFoolished";
                }
                if (seen[i].afterwards < 0 && ranAway[i] && enemy->aiController->GetState() != EnemyState::RunAway) {
                    seen[i].afterwards = enemy->aiController->GetState();
                }
            }
        }
        for (size_t i = 0; i < two.size(); ++i) {
            EXPECT_GT(seen[i].farthest, seen[i].before + 2.0f) << "flew off, away from the " << x.element;
            EXPECT_EQ(seen[i].dust, x.dust);
            EXPECT_EQ(seen[i].afterwards, x.afterwards);
            EXPECT_FALSE(EnemyScene::Behaviour(*two[i]).expelledFromMouth);
            EXPECT_FALSE(EnemyScene::Animation(*two[i]).expelledFromMouth);
        }
        EXPECT_EQ(mostCries - criesBefore, x.mouthCries);
        scene.enemies().Clear();
        ParticlesManager::Instance()->Clear();
    }
}

}  // namespace

// The manager of the effects started during play: which names make which
// kind with which owner, each effect's whole life at 60 and 10 frames a
// second, and owners that go before their effects.
#include "ParticleTestKit.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/EffectCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/TextureCache.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using particletest::FixedStateAI;
using particletest::OwnerInState;

// Every name AddEmitter accepts. The final size check counts one emitter per entry.
const char* const kPlayKinds[] = {
    "enemyFoolished", "finishJump",           "playerRun",     "playerHit",    "player_burned",
    "enemyHit",       "fire_platform",        "fire_platform_base", "boiler_fire", "boiler_fire_platform",
    "killed_boiler",  "lava_bubbles",         "temporal_lava_bubbles",
};

class Particles : public testing::Test {
protected:
    // The manager is a singleton. TearDown destroys it and the caches, so each test starts with an
    // empty emitter list.
    void SetUp() override { manager = ParticlesManager::Instance(); }
    void TearDown() override {
        ParticlesManager::Destroy();
        QuadBatchCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        DataLocatorManager::Destroy();
    }
    // Copies the manager's emitter pointers into a vector, so whole lists and their order can be
    // compared with EXPECT_EQ.
    std::vector<ParticleEmitter*> List() const { return {manager->Emitters().begin(), manager->Emitters().end()}; }

    ParticlesManager* manager = nullptr;
};

TEST_F(Particles, EveryPlayKindNameMakesThatKind) {
    Object owner;
    for (const char* kind : kPlayKinds) {
        // With the third argument false, the emitter points at the given owner itself, does not
        // own it, and is appended at the back of the list.
        ParticleEmitter* emitter = manager->AddEmitter(kind, &owner, false, true);
        ASSERT_NE(emitter, nullptr) << kind;
        EXPECT_EQ(emitter->TypeName(), kind);
        EXPECT_EQ(emitter->owner, &owner);
        EXPECT_FALSE(emitter->ownsOwner);
        EXPECT_EQ(List().back(), emitter);
    }
    EXPECT_EQ(manager->Emitters().size(), std::size(kPlayKinds));
}

TEST_F(Particles, OtherNamesAndMissingOwnersMakeNothing) {
    Object owner;
    // Kinds that exist as classes but are not in the play list, the empty name, wrong case and a
    // trailing space all give nullptr. The same holds for a null owner below.
    for (const char* kind : {"initJump", "birthPoint", "mouth", "ass", "", "PlayerHit", "playerHit "}) {
        EXPECT_EQ(manager->AddEmitter(kind, &owner, true, true), nullptr) << kind;
    }
    EXPECT_EQ(manager->AddEmitter("playerHit", nullptr, false, true), nullptr);
    EXPECT_TRUE(manager->Emitters().empty());
}

TEST_F(Particles, DetachedEffectStaysWhereTheOwnerWas) {
    auto owner = std::make_unique<Object>();
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 3, 4, 5);
    owner->SetTransform(m);
    // With the third argument true, the emitter owns a copy of the owner. The copy keeps the
    // position it had when added, (3, 4, 5), while the attached flash follows the original to (-7,
    // 0, 0).
    ParticleEmitter* ring = manager->AddEmitter("finishJump", owner.get(), true, true);
    ParticleEmitter* flash = manager->AddEmitter("playerHit", owner.get(), false, true);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(ring->ownsOwner);
    ASSERT_NE(ring->owner, owner.get());
    EXPECT_EQ(ring->owner->position, D3DXVECTOR3(3, 4, 5));
    D3DXMatrixTranslation(&m, -7, 0, 0);
    owner->SetTransform(m);
    EXPECT_EQ(ring->owner->position, D3DXVECTOR3(3, 4, 5));
    EXPECT_EQ(flash->owner->position, D3DXVECTOR3(-7, 0, 0));
    // The owner goes: its flash goes with it, the ring stays on its copy.
    owner.reset();
    ASSERT_EQ(List(), std::vector<ParticleEmitter*>{ring});
    manager->Update(0.1f);
    EXPECT_EQ(ring->owner->position, D3DXVECTOR3(3, 4, 5));
}

TEST_F(Particles, RemoveOwnerTakesAllItsEffectsAndKeepsTheOthersInOrder) {
    Object a;
    Object b;
    ParticleEmitter* first = manager->AddEmitter("enemyHit", &b, false, true);
    manager->AddEmitter("enemyFoolished", &a, false, true);
    ParticleEmitter* middle = manager->AddEmitter("enemyFoolished", &b, false, true);
    manager->AddEmitter("enemyHit", &a, false, true);
    ParticleEmitter* last = manager->AddEmitter("finishJump", &a, true, true);
    // Both attached emitters of a go, and the detached finishJump stays because its owner is a
    // copy. b's emitters keep their order. A second RemoveOwner and a second Clear change nothing.
    manager->RemoveOwner(&a);
    EXPECT_EQ(List(), (std::vector<ParticleEmitter*>{first, middle, last}));
    manager->RemoveOwner(&a);
    EXPECT_EQ(manager->Emitters().size(), 3u);
    manager->Clear();
    EXPECT_TRUE(manager->Emitters().empty());
    manager->Clear();
}

// Deleting an intelligent owner (an enemy, a platform) that still has
// effects takes them out of the list: nothing is left pointing at it.
TEST_F(Particles, DyingOwnerTakesItsEffectsAlong) {
    // Deleting the owner removes the two attached emitters. The detached bubbles survive and end
    // within 200 frames, about 3.3 s.
    IntelligentObject* enemy = OwnerInState(0);
    manager->AddEmitter("enemyFoolished", enemy, false, true);
    manager->AddEmitter("fire_platform", enemy, false, true);
    manager->AddEmitter("temporal_lava_bubbles", enemy, true, true);
    delete enemy;
    ASSERT_EQ(manager->Emitters().size(), 1u);
    EXPECT_EQ(manager->Emitters().front()->TypeName(), "temporal_lava_bubbles");
    for (int i = 0; i < 200; ++i) manager->Update(1.0f / 60);
    EXPECT_TRUE(manager->Emitters().empty());
}

// A playerHit flash at 10 Hz: the particle goes in the third update and the
// emitter in the fourth.
TEST_F(Particles, EmptyEffectIsDeletedAtTheNextUpdate) {
    Object owner;
    ParticleEmitter* flash = manager->AddEmitter("playerHit", &owner, false, true);
    manager->Update(0.1f);
    manager->Update(0.1f);
    manager->Update(0.1f);
    ASSERT_EQ(List(), std::vector<ParticleEmitter*>{flash});
    EXPECT_EQ(flash->count, 0);
    manager->Update(0.1f);
    EXPECT_TRUE(manager->Emitters().empty());
}

struct LifeCase {
    const char* kind;
    bool detach;
    float restsAt;  // the owner's AI goes to state 1 then (flames, embers)
    float endsBy;   // seconds; the list is empty by then
    int cap;        // most particles at once
};

const LifeCase kLives[] = {
    {"finishJump", true, 0, 1.2f, 10},
    {"playerHit", false, 0, 0.5f, 1},
    {"enemyHit", false, 0, 0.5f, 1},
    {"enemyFoolished", false, 0, 1.7f, 6},
    {"player_burned", false, 0, 1.7f, 50},
    {"temporal_lava_bubbles", true, 0, 2.4f, 9},
    {"fire_platform", false, 2, 5.5f, 50},
    {"boiler_fire_platform", false, 2, 5.0f, 25},
    {"killed_boiler", false, 2, 5.5f, 50},
    {"boiler_fire", false, 2, 5.5f, 50},
    {"fire_platform_base", false, 2, 2.8f, 50},
};

// Each life case runs at 60 and at 10 updates a second.
class EffectLife : public Particles, public testing::WithParamInterface<std::tuple<LifeCase, int>> {};

TEST_P(EffectLife, NeverPassesItsCapAndEndsInTime) {
    const auto& [life, rate] = GetParam();
    std::unique_ptr<IntelligentObject> owner(OwnerInState(0));
    ParticleEmitter* emitter = manager->AddEmitter(life.kind, owner.get(), life.detach, true);
    ASSERT_NE(emitter, nullptr);
    const float dt = 1.0f / static_cast<float>(rate);
    float t = 0;
    int most = 0;
    // The 30 s guard turns an effect that never ends into a failure instead of a hang.
    while (!manager->Emitters().empty() && t < 30) {
        // From restsAt on, the owner's AI is in state 1, which lets flame and ember kinds stop
        // spawning.
        if (life.restsAt > 0 && t >= life.restsAt) {
            static_cast<FixedStateAI*>(owner->aiController)->state = 1;
        }
        manager->Update(dt);
        t += dt;
        if (!manager->Emitters().empty()) {
            // After every update the count field must match the particle vector, and it must never
            // pass the case's cap.
            ASSERT_EQ(emitter->count, static_cast<int>(emitter->particles.size()));
            most = std::max(most, emitter->count);
            ASSERT_LE(emitter->count, life.cap) << "at " << t << " s";
        }
    }
    EXPECT_TRUE(manager->Emitters().empty()) << "still running at " << t << " s";
    // Ending is allowed up to two frames after endsBy.
    EXPECT_LE(t, life.endsBy + 2 * dt);
    EXPECT_GE(most, 1);
}

// A name such as "fireXplatformAt60": underscores become 'X', followed by the rate.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectLife, testing::Combine(testing::ValuesIn(kLives), testing::Values(60, 10)),
                         [](const testing::TestParamInfo<std::tuple<LifeCase, int>>& info) {
                             std::string name = std::get<0>(info.param).kind;
                             for (char& ch : name) {
                                 if (ch == '_') ch = 'X';
                             }
                             return name + "At" + std::to_string(std::get<1>(info.param));
                         });

// Lava bubbles on the boiler never end and stay within 17.
TEST_F(Particles, EndlessBubblesKeepUnderTheirCap) {
    // Ten seconds at 60 Hz. The emitter stays in the list and never passes 17, which is 9 live
    // plus one burst of 8. A peak above 8 shows that bursts overlap.
    Object owner;
    ParticleEmitter* bubbles = manager->AddEmitter("lava_bubbles", &owner, false, true);
    int most = 0;
    for (int i = 0; i < 600; ++i) {
        manager->Update(1.0f / 60);
        ASSERT_LE(bubbles->count, 17);
        most = std::max(most, bubbles->count);
    }
    EXPECT_EQ(List(), std::vector<ParticleEmitter*>{bubbles});
    EXPECT_GT(bubbles->count, 0);
    EXPECT_GT(most, 8);  // bursts overlap
}

}  // namespace

// The shadow queue: which batch and slot each enemy's shadow takes, what its
// record carries, what is dropped, and that every Render empties the queue.
#include "engine/app/GameConfig.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/EffectCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/TextureCache.h"
#include "support/TestData.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/PlanetManager.h"
#include "world/shadows/BlobShadowRenderer.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class BlobShadows : public testing::Test {
protected:
    void SetUp() override {
        // An empty planets list is written. The planet used is the fixture's own radius-15 one,
        // made current by hand with no transform.
        data.Write("xml", "planets.xml", "<planets/>");
        data.WriteLocation();
        planet.radius = 15;
        PlanetManager::Instance()->currentPlanet = &planet;
        shadows = BlobShadowRenderer::Instance();
        // Each queued shadow copies these axes unless a test changes them.
        enemy.front = D3DXVECTOR3(0, 0, 1);
        enemy.right = D3DXVECTOR3(1, 0, 0);
    }
    void TearDown() override {
        // One test lowers the global quality, so it is set back to "high" before the singletons
        // are destroyed.
        gameConfig.quality = "high";
        BlobShadowRenderer::Destroy();
        PlanetManager::Instance()->currentPlanet = nullptr;
        PlanetManager::Destroy();
        QuadBatchCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        DataLocatorManager::Destroy();
    }
    // Queues the same enemy under each index from first to last, inclusive. The index alone
    // chooses the batch and the slot.
    void QueueRun(int first, int last) {
        for (int i = first; i <= last; ++i) shadows->Queue(enemy, i);
    }

    TestData data;
    Planet planet;
    AnimatedObject enemy;
    BlobShadowRenderer* shadows = nullptr;
};

TEST_F(BlobShadows, ConsecutiveEnemiesFillTheBatchesInTurn) {
    const struct {
        int enemies;
        // Index i goes to batch i / 50. So 51 enemies fill batch 0 and put one in batch 1, 120
        // give {50, 50, 20, 0}, and 200 fill all four.
        std::array<int, 4> counts;
    } cases[] = {{3, {3, 0, 0, 0}}, {50, {50, 0, 0, 0}}, {51, {50, 1, 0, 0}}, {120, {50, 50, 20, 0}},
                 {200, {50, 50, 50, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemies);
        QueueRun(0, c.enemies - 1);
        EXPECT_EQ(shadows->counts, c.counts);
        // Render empties every batch, so each case starts from zero.
        shadows->Render();
        EXPECT_EQ(shadows->counts, (std::array<int, 4>{0, 0, 0, 0}));
    }
}

TEST_F(BlobShadows, IndicesPastTheBatchesAreDropped) {
    QueueRun(0, 50);
    // The four batches hold indices 0 to 199. Indices of 200 and above, and all negative ones, are
    // dropped and change no count.
    for (int index : {200, 201, 1000, -1, -50}) shadows->Queue(enemy, index);
    EXPECT_EQ(shadows->counts, (std::array<int, 4>{50, 1, 0, 0}));
    // Nothing was written beside the slots either.
    EXPECT_FLOAT_EQ(shadows->records[3][49].size, 0);
}

TEST_F(BlobShadows, RecordCarriesTheAxesTheGroundAndTheSize) {
    enemy.front = D3DXVECTOR3(0, 0.6f, 0.8f);
    enemy.right = D3DXVECTOR3(1, 0, 0);
    QueueRun(0, 50);
    // Index 50 is the first slot of batch 1.
    const ShadowRecord& r = shadows->records[1][0];
    EXPECT_EQ(r.front, enemy.front);
    EXPECT_EQ(r.right, enemy.right);
    EXPECT_FLOAT_EQ(r.size, 0.5f);
    // No height grid: the ground is the radius.
    EXPECT_FLOAT_EQ(r.groundRadius, 15.1f);
}

TEST_F(BlobShadows, LowQualitiesQueueNothing) {
    // Neither low nor minimum queues anything, while medium queues all eleven.
    for (const char* quality : {"low", "minimum"}) {
        gameConfig.quality = quality;
        QueueRun(0, 10);
        EXPECT_EQ(shadows->counts, (std::array<int, 4>{0, 0, 0, 0})) << quality;
    }
    gameConfig.quality = "medium";
    QueueRun(0, 10);
    EXPECT_EQ(shadows->counts[0], 11);
}

// Without a planet nothing can be placed: nothing is queued, and a queue
// filled before the planet went is still emptied by Render.
TEST_F(BlobShadows, NoPlanetQueuesNothingAndRenderStillEmpties) {
    QueueRun(0, 4);
    PlanetManager::Instance()->currentPlanet = nullptr;
    // Once no planet is current, these five are dropped, leaving the five queued before.
    QueueRun(5, 9);
    EXPECT_EQ(shadows->counts[0], 5);
    shadows->Render();
    EXPECT_EQ(shadows->counts[0], 0);
    // Render also resets the record's size, not only the counts.
    EXPECT_FLOAT_EQ(shadows->records[0][0].size, 0);
}

}  // namespace

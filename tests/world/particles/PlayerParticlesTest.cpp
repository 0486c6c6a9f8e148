// The player's own effects: puffs while it jogs (left where they were
// made), a flash that follows it when hit, a dust ring where it lands, and
// none left behind when the player goes.
#include "engine/data/DataLocatorManager.h"
#include "engine/render/EffectCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/TextureCache.h"
#include "support/TestData.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"
#include "world/particles/PlayerRunParticles.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Each test gets freshly built singletons. The data gives graph "p" the relation from the jumping
// cycle to the finish_jump action, which the landing test waits for. The player.xml localization
// row puts the player at (0, 15, 0), on the radius-15 surface, and the jog test measures its run
// from that point.
class PlayerParticles : public testing::Test {
protected:
    void SetUp() override {
        data.Write("xml", "animation_state_graphs.xml",
                   "<graphs><animation_states name=\"p\">"
                   "<animation_state cycle=\"idle\"/><animation_state cycle=\"jog\"/>"
                   "<animation_state cycle=\"jumping\"/><animation_state action=\"hit\"/>"
                   "<animation_state action=\"finish_jump\"/>"
                   "<animation_relation source_cycle=\"jumping\" target_action=\"finish_jump\"/>"
                   "</animation_states></graphs>");
        data.Write("xml", "player.xml",
                   "<player><localization transform=\"1 0 0  0 1 0  0 0 1  0 15 0\"/>"
                   "<animation_controller type=\"player_animation\"/></player>");
        data.WriteLocation();
        planet.radius = 15;
        // The tests measure positions against this planet, so it is made current before the player
        // and particle singletons are first taken.
        PlanetManager::Instance()->currentPlanet = &planet;
        particles = ParticlesManager::Instance();
        player = Player::Instance();
        // The player_animation controller type from player.xml must give a PlayerAnimation.
        // Otherwise the cast yields nullptr and the assertion ends SetUp before any test uses it.
        animation = dynamic_cast<PlayerAnimation*>(player->animationController);
        ASSERT_NE(animation, nullptr);
        graph = AnimationStateGraphFactory::Instance()->Find("p");
        ASSERT_NE(graph, nullptr);
    }
    // Player goes first: the last test shows that destroying it removes the emitters it owns from
    // the manager, so the manager must still exist then. currentPlanet is cleared before
    // PlanetManager goes because it points at this fixture's planet, which dies with the fixture.
    void TearDown() override {
        Player::Destroy();
        ParticlesManager::Destroy();
        PlanetManager::Instance()->currentPlanet = nullptr;
        PlanetManager::Destroy();
        AnimationStateGraphFactory::Destroy();
        CollisionShapeCache::Destroy();
        QuadBatchCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        DataLocatorManager::Destroy();
    }
    // Sets the state directly, with no transition. An empty cycle with an action picks an action
    // state, as in Enter("", "hit").
    void Enter(const char* cycle, const char* action = "") {
        player->animationState = FindAnimationState(graph, cycle, action);
        ASSERT_NE(player->animationState, nullptr);
    }
    // One frame as a play state runs it: the player, then the particles.
    void Frame(float dt) {
        animation->Update(player, dt);
        particles->Update(dt);
    }
    // Takes a copy, so the tests can index and search it while later updates change the manager's
    // own list.
    std::vector<ParticleEmitter*> Emitters() const {
        return {particles->Emitters().begin(), particles->Emitters().end()};
    }

    TestData data;
    Planet planet;
    ParticlesManager* particles = nullptr;
    Player* player = nullptr;
    PlayerAnimation* animation = nullptr;
    AnimationStateGraph* graph = nullptr;
};

TEST_F(PlayerParticles, JoggingLeavesPuffsBehindAndStopsForGoodWhenItEnds) {
    Enter("jog");
    Frame(1.0f / 60);
    ASSERT_EQ(Emitters().size(), 1u);
    ParticleEmitter* run = Emitters()[0];
    EXPECT_EQ(run->TypeName(), "playerRun");
    EXPECT_EQ(run->owner, player);
    // False: the puffs stay where they were made in world space and do not move with the player.
    EXPECT_FALSE(run->followOwner);
    // Made in world space behind the feet, half a unit up.
    const D3DXVECTOR3 first = run->particles.front().position;
    const D3DXVECTOR3 fromCentre = first - planet.position;
    // Feet at radius 15 put a puff made half a unit up about 15.5 from the centre; 15.2 leaves a
    // margin and still rules out a puff at or under the surface.
    EXPECT_GT(D3DXVec3Length(&fromCentre), 15.2f);
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(1.0f / 60);
        // Over one second (60 frames of 1/60) the count stays at or under 50, and reaching 2 shows
        // more than one puff was emitted.
        most = std::max(most, run->count);
        ASSERT_LE(run->count, 50);
    }
    EXPECT_EQ(Emitters().size(), 1u);  // one emitter for the whole jog
    EXPECT_GE(most, 2);
    // The player ran on; the first puffs were left where they were made.
    const D3DXVECTOR3 ran = player->position - D3DXVECTOR3(0, 15, 0);
    EXPECT_GT(D3DXVec3Length(&ran), 1.0f);

    Enter("idle");
    Frame(1.0f / 60);
    // Leaving the jog sets the old emitter's interval to 100, far longer than the frames that
    // follow, so it emits no further puff.
    EXPECT_FLOAT_EQ(static_cast<PlayerRunParticles*>(run)->emitInterval, 100);
    // Jogging again starts a new emitter; the old one makes no new puff.
    Enter("jog");
    Frame(1.0f / 60);
    EXPECT_EQ(Emitters().back()->TypeName(), "playerRun");
    EXPECT_NE(Emitters().back(), run);
    // Runs for up to 30 frames, stopping once the manager has dropped the old emitter. Until then
    // every puff has aged past 0, so none was newly made this frame.
    for (int i = 0; i < 30; ++i) {
        Frame(1.0f / 60);
        const std::vector<ParticleEmitter*> now = Emitters();
        if (std::find(now.begin(), now.end(), run) == now.end()) break;
        for (const Particle& p : run->particles) EXPECT_GT(p.age, 0.0f);
    }
}

TEST_F(PlayerParticles, HitFlashFollowsThePlayer) {
    Enter("", "hit");
    Frame(0.01f);
    Frame(0.01f);
    ASSERT_EQ(Emitters().size(), 1u);
    ParticleEmitter* flash = Emitters()[0];
    EXPECT_EQ(flash->TypeName(), "playerHit");
    EXPECT_EQ(flash->owner, player);
    // True: unlike the run puffs, the flash moves with the player.
    EXPECT_TRUE(flash->followOwner);
}

TEST_F(PlayerParticles, LandingLeavesADetachedRingWhereThePlayerCameDown) {
    Enter("jumping");
    player->speed = 3;
    int frames = 0;
    // Runs for up to 300 frames (5 s at 1/60) until landing sets the jumping to finish_jump
    // relation as pending.
    while (player->pendingRelation == nullptr && frames < 300) {
        Frame(1.0f / 60);
        ++frames;
    }
    ASSERT_NE(player->pendingRelation, nullptr) << "the jump never landed";
    ASSERT_EQ(Emitters().size(), 1u);
    ParticleEmitter* ring = Emitters()[0];
    EXPECT_EQ(ring->TypeName(), "finishJump");
    // The ring's owner is an object of its own, made at the landing point, rather than the player.
    EXPECT_TRUE(ring->ownsOwner);
    ASSERT_NE(ring->owner, player);
    const D3DXVECTOR3 landed = player->position;
    EXPECT_EQ(ring->owner->position, landed);
    // Clearing the pending relation and jogging lets the player move on, so the check below can
    // show the ring staying at the landing point.
    player->pendingRelation = nullptr;
    Enter("jog");
    for (int i = 0; i < 20; ++i) Frame(1.0f / 60);
    EXPECT_EQ(ring->owner->position, landed);
    EXPECT_NE(player->position, landed);
}

// Builds three emitters: a run emitter, a hit emitter and a finishJump emitter added with the
// player as owner.
TEST_F(PlayerParticles, PlayerThatGoesTakesItsEffectsAlong) {
    Enter("jog");
    Frame(0.05f);
    Enter("", "hit");
    Frame(0.05f);
    particles->AddEmitter("finishJump", player, true, true);
    ASSERT_EQ(Emitters().size(), 3u);
    Player::Destroy();
    player = nullptr;
    // Of the three, only the finishJump emitter outlives the player. Sixty more updates (one
    // second at 1/60) later it has run out and the list is empty.
    ASSERT_EQ(Emitters().size(), 1u);
    EXPECT_EQ(Emitters()[0]->TypeName(), "finishJump");
    for (int i = 0; i < 60; ++i) particles->Update(1.0f / 60);
    EXPECT_TRUE(particles->Emitters().empty());
}

// "initJump" at take-off is no kind: nothing is made.
TEST_F(PlayerParticles, TakeOffMakesNothing) {
    // One frame of the jumping cycle is enough, since take-off does its work on entering.
    Enter("jumping");
    Frame(1.0f / 60);
    EXPECT_TRUE(particles->Emitters().empty());
}

}  // namespace

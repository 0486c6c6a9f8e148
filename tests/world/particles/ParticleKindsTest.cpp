// Each particle kind on its own: what its first particles are made of, and
// the frame-by-frame rules that shape and end it.
#include "ParticleTestKit.h"
#include "world/particles/AssParticles.h"
#include "world/particles/BirthPointsParticles.h"
#include "world/particles/BoilerFireParticles.h"
#include "world/particles/BoilerFirePlatformParticles.h"
#include "world/particles/EnemyFoolishedParticles.h"
#include "world/particles/EnemyHitParticles.h"
#include "world/particles/FinishJumpParticles.h"
#include "world/particles/FirePlatformBaseParticles.h"
#include "world/particles/FirePlatformParticles.h"
#include "world/particles/KilledBoilerParticles.h"
#include "world/particles/LavaBubblesParticles.h"
#include "world/particles/MouthParticles.h"
#include "world/particles/PlayerBurnedParticles.h"
#include "world/particles/PlayerHitParticles.h"
#include "world/particles/TemporalLavaBubblesParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using particletest::OwnerInState;

// Tolerance for positions and angles that are built from sine and cosine. The atan2 checks further
// down use the looser 1e-3.
constexpr float kEps = 1e-4f;

// Distance from the emitter's local y axis, with height ignored. A ring particle at angle a and
// radius r gives r whatever its y.
float Radius(const Particle& p) { return std::hypot(p.position.x, p.position.z); }

// One row of the parameterised spawn test. name must equal the emitter's TypeName, and it also
// becomes the test's name.
struct SpawnCase {
    const char* name;
    // Returns a newly allocated emitter. The test wraps it in a unique_ptr, so the caller owns it.
    std::function<ParticleEmitter*()> make;
    // The exact number of particles Start must create. It is compared with both particles.size()
    // and the count field.
    size_t count;
    // Checks particle i of a fresh emitter (and the emitter itself).
    std::function<void(const ParticleEmitter&, const Particle&, size_t i)> check;
};

// Builds a factory, so each of the twenty rounds gets a fresh, default-constructed emitter with
// new random draws.
template <class Kind>
std::function<ParticleEmitter*()> MakeKind() {
    return [] { return new Kind; };
}

// Particle i of n is evenly spaced on a circle in the y plane, and param holds its angle. For
// example, i = 2, n = 8 gives a = π/2, so x ≈ 0 and z ≈ radius.
void ExpectRing(const Particle& p, size_t i, size_t n, float radius, float y) {
    const float a = static_cast<float>(i) * 2 * D3DX_PI / static_cast<float>(n);
    EXPECT_NEAR(p.param, a, kEps);
    EXPECT_NEAR(p.position.x, std::cos(a) * radius, kEps);
    EXPECT_NEAR(p.position.y, y, kEps);
    EXPECT_NEAR(p.position.z, std::sin(a) * radius, kEps);
}

// The eight-particle burst ring at radius 0.3 shared by three kinds that differ only in height.
// The interval is read through BurstRingParticles, so each kind passed here is treated as one.
void ExpectBurst(const ParticleEmitter& e, const Particle& p, size_t i, float y) {
    ExpectRing(p, i, 8, 0.3f, y);
    EXPECT_GE(p.size, 0.3f);
    EXPECT_LE(p.size, 1.0f);
    EXPECT_GE(p.lifetime, 0.7f);
    EXPECT_LE(p.lifetime, 1.3f);
    const float interval = static_cast<const BurstRingParticles&>(e).emitInterval;
    EXPECT_GE(interval, 0.2f);
    EXPECT_LE(interval, 0.5f);
}

// u is the height above the flame's foot at y = -2.3 and runs 0..2. The cone widens 0.33 per unit,
// green rises and alpha falls with u. At u = 1: |x|, |z| ≤ 0.33, colour.y = 0.5, colour.w = 0.57.
void ExpectFlameAtFoot(const Particle& p, float lifetime) {
    const float u = p.position.y + 2.3f;
    EXPECT_GE(u, -kEps);
    EXPECT_LE(u, 2 + kEps);
    EXPECT_LE(std::fabs(p.position.x), 0.33f * u + kEps);
    EXPECT_LE(std::fabs(p.position.z), 0.33f * u + kEps);
    EXPECT_NEAR(p.colour.y, 0.5f * u, kEps);
    EXPECT_NEAR(p.colour.w, 1 - 0.43f * u, kEps);
    EXPECT_FLOAT_EQ(p.lifetime, lifetime);
}

// A flame cone starting at y = 0, with the height and spread given per kind. Red stays at 1, green
// is 0.5·u, and param is drawn from 0..4.
void ExpectFlameFromOrigin(const Particle& p, float height, float spread) {
    const float u = p.position.y;
    EXPECT_GE(u, 0);
    EXPECT_LE(u, height + kEps);
    EXPECT_LE(std::fabs(p.position.x), spread * u + kEps);
    EXPECT_LE(std::fabs(p.position.z), spread * u + kEps);
    EXPECT_NEAR(p.colour.x, 1, kEps);
    EXPECT_NEAR(p.colour.y, 0.5f * u, kEps);
    EXPECT_GE(p.param, 0);
    EXPECT_LE(p.param, 4);
    EXPECT_FLOAT_EQ(p.lifetime, 2.5f);
}

// Names are the kinds' TypeNames. Underscores are kept here and replaced only in the generated
// test names.
const SpawnCase kSpawnCases[] = {
    {"finishJump", MakeKind<FinishJumpParticles>(), 10,
     [](const ParticleEmitter&, const Particle& p, size_t i) {
         ExpectRing(p, i, 10, 0.3f, 0);
         EXPECT_GE(p.size, 0.3f);
         EXPECT_LE(p.size, 1.0f);
         EXPECT_FLOAT_EQ(p.lifetime, 0.7f);
     }},
    {"playerHit", MakeKind<PlayerHitParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) {
         EXPECT_FLOAT_EQ(p.position.y, 1.5f);
         EXPECT_FLOAT_EQ(p.lifetime, 0.15f);
         EXPECT_FLOAT_EQ(p.size, 1);
     }},
    {"enemyHit", MakeKind<EnemyHitParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) {
         EXPECT_FLOAT_EQ(p.position.y, 1.0f);
         EXPECT_FLOAT_EQ(p.lifetime, 0.15f);
     }},
    {"enemyFoolished", MakeKind<EnemyFoolishedParticles>(), 6,
     [](const ParticleEmitter&, const Particle& p, size_t i) {
         // Six stars 60° (π/3) apart on a circle of 0.5 at height 1.
         const float a = static_cast<float>(i) * D3DX_PI / 3;
         EXPECT_NEAR(p.position.x, 0.5f * std::cos(a), kEps);
         EXPECT_FLOAT_EQ(p.position.y, 1);
         EXPECT_NEAR(p.position.z, 0.5f * std::sin(a), kEps);
         EXPECT_FLOAT_EQ(p.size, 0.2f);
         EXPECT_FLOAT_EQ(p.lifetime, 1.2f);
     }},
    {"birthPoint", MakeKind<BirthPointsParticles>(), 8,
     [](const ParticleEmitter& e, const Particle& p, size_t i) { ExpectBurst(e, p, i, 0.2f); }},
    {"lava_bubbles", MakeKind<LavaBubblesParticles>(), 8,
     [](const ParticleEmitter& e, const Particle& p, size_t i) { ExpectBurst(e, p, i, 1.0f); }},
    {"temporal_lava_bubbles", MakeKind<TemporalLavaBubblesParticles>(), 8,
     [](const ParticleEmitter& e, const Particle& p, size_t i) { ExpectBurst(e, p, i, 1.5f); }},
    {"fire_platform_base", MakeKind<FirePlatformBaseParticles>(), 10,
     [](const ParticleEmitter& e, const Particle& p, size_t i) {
         // param holds the evenly spaced angle, but the radius is drawn from 1..1.5. So the
         // direction is checked through atan2 rather than by exact x and z.
         const float a = static_cast<float>(i) * 2 * D3DX_PI / 10;
         EXPECT_NEAR(p.param, a, kEps);
         EXPECT_GE(Radius(p), 1.0f - kEps);
         EXPECT_LE(Radius(p), 1.5f + kEps);
         // remainder wraps the difference into [-π, π], so an atan2 result near -π still matches
         // an expected angle near π.
         EXPECT_NEAR(std::remainder(std::atan2(p.position.z, p.position.x) - a, 2 * D3DX_PI), 0, 1e-3f);
         EXPECT_FLOAT_EQ(p.position.y, -2.3f);
         EXPECT_GE(p.lifetime, 0.7f);
         EXPECT_LE(p.lifetime, 1.3f);
         const float interval = static_cast<const FirePlatformBaseParticles&>(e).emitInterval;
         EXPECT_GE(interval, 0.2f);
         EXPECT_LE(interval, 0.5f);
     }},
    {"fire_platform", MakeKind<FirePlatformParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) { ExpectFlameAtFoot(p, 2.5f); }},
    {"boiler_fire_platform", MakeKind<BoilerFirePlatformParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) { ExpectFlameAtFoot(p, 2.0f); }},
    {"killed_boiler", MakeKind<KilledBoilerParticles>(), 5,
     [](const ParticleEmitter&, const Particle& p, size_t) { ExpectFlameFromOrigin(p, 2, 0.25f); }},
    {"boiler_fire", MakeKind<BoilerFireParticles>(), 5,
     [](const ParticleEmitter&, const Particle& p, size_t) { ExpectFlameFromOrigin(p, 4, 0.15f); }},
    {"mouth", MakeKind<MouthParticles>(), 40,
     [](const ParticleEmitter&, const Particle& p, size_t i) {
         // Forty particles form four elliptic rings of ten, and ring j = 1..4 has semi-axes 0.2·j
         // by 0.3·j. For example, i = 23 gives j = 3 and a = 3·2π/10.
         const float j = static_cast<float>(i / 10 + 1);
         const float a = static_cast<float>(i % 10) * 2 * D3DX_PI / 10;
         EXPECT_NEAR(p.position.x, std::cos(a) * 0.2f * j, kEps);
         EXPECT_NEAR(p.position.z, std::sin(a) * 0.3f * j, kEps);
         // Each component of base is drawn within [-0.5, 0.5].
         for (float b : {p.base.x, p.base.y, p.base.z}) {
             EXPECT_GE(b, -0.5f);
             EXPECT_LE(b, 0.5f);
         }
         EXPECT_FLOAT_EQ(p.size, 0.5f);
         EXPECT_FLOAT_EQ(p.lifetime, 70.7f);
     }},
    {"ass", MakeKind<AssParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) {
         EXPECT_LE(std::fabs(p.position.x), 0.2f + kEps);
         EXPECT_GE(p.position.y, 0);
         EXPECT_LE(p.position.y, 1);
         EXPECT_LE(std::fabs(p.position.z), 0.2f + kEps);
         for (float b : {p.base.x, p.base.y, p.base.z}) {
             EXPECT_GE(b, -0.5f);
             EXPECT_LE(b, 0.5f);
         }
         EXPECT_FLOAT_EQ(p.lifetime, 2.5f);
     }},
    {"player_burned", MakeKind<PlayerBurnedParticles>(), 1,
     [](const ParticleEmitter&, const Particle& p, size_t) {
         // A single particle at the local origin. Only param is random, within ±0.2.
         EXPECT_EQ(p.position, D3DXVECTOR3(0, 0, 0));
         EXPECT_FLOAT_EQ(p.size, 0.3f);
         EXPECT_FLOAT_EQ(p.lifetime, 0.4f);
         EXPECT_GE(p.param, -0.2f);
         EXPECT_LE(p.param, 0.2f);
     }},
};

class SpawnParameters : public testing::TestWithParam<SpawnCase> {};

// Twenty fresh emitters of the kind, so that the random draws cover their
// ranges; each first particle is checked against the kind's rules.
TEST_P(SpawnParameters, FirstParticlesKeepToTheKindsRanges) {
    const SpawnCase& c = GetParam();
    // Some kinds read their owner's AI, so an owner in state 0 is given. It is declared before the
    // loop and outlives every emitter made in it.
    std::unique_ptr<Object> owner(OwnerInState(0));
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<ParticleEmitter> emitter(c.make());
        EXPECT_EQ(emitter->TypeName(), c.name);
        emitter->owner = owner.get();
        emitter->Start();
        // This is an ASSERT, not an EXPECT, because the loop below indexes particles up to
        // c.count.
        ASSERT_EQ(emitter->particles.size(), c.count);
        EXPECT_EQ(emitter->count, static_cast<int>(c.count));
        for (size_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(emitter->particles[i].age, 0);
            c.check(*emitter, emitter->particles[i], i);
        }
    }
}

// Test names take each case's name with '_' replaced by 'X', so "lava_bubbles" becomes
// "lavaXbubbles".
INSTANTIATE_TEST_SUITE_P(Kinds, SpawnParameters, testing::ValuesIn(kSpawnCases),
                         [](const testing::TestParamInfo<SpawnCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == '_') ch = 'X';
                             }
                             return name;
                         });

TEST(ParticleKinds, FinishJumpRingWidensAtOneUnitASecondThenGoes) {
    FinishJumpParticles ring;
    ring.Start();
    // Before any update the ring sits at 0.3 and y = 0. The first 0.25 s update lifts it to 0.2
    // without widening it. Each later update widens it by 0.25: 0.55, then 0.8. At 0.75 s, past
    // the 0.7 lifetime, all ten are still counted; the next update empties the ring.
    const float expected[] = {0.3f, 0.3f, 0.55f, 0.8f};
    for (int update = 0; update < 4; ++update) {
        if (update > 0) {
            ring.Update(0.25f);
        }
        ASSERT_EQ(ring.count, 10);
        for (const Particle& p : ring.particles) {
            EXPECT_NEAR(Radius(p), expected[update], kEps);
            EXPECT_FLOAT_EQ(p.position.y, update == 0 ? 0.0f : 0.2f);
        }
    }
    ring.Update(0.25f);
    EXPECT_EQ(ring.count, 0);
}

TEST(ParticleKinds, FoolishedStarsTurnFasterOneAfterTheOther) {
    EnemyFoolishedParticles stars;
    stars.Start();
    stars.Update(0.1f);
    ASSERT_EQ(stars.count, 6);
    for (size_t k = 0; k < 6; ++k) {
        const float start = static_cast<float>(k) * D3DX_PI / 3;
        const float turned = std::atan2(stars.particles[k].position.z, stars.particles[k].position.x);
        // Star k turns at k·2.5·π/3 rad/s, so after 0.1 s star 2 is 0.5·π/3 ≈ 0.524 rad past its
        // start and star 0 has not moved.
        const float expected = start + 0.1f * static_cast<float>(k) * 2.5f * D3DX_PI / 3;
        EXPECT_NEAR(std::remainder(turned - expected, 2 * D3DX_PI), 0, 1e-3f) << k;
    }
}

TEST(ParticleKinds, FlashGoesInTheThirdUpdateAtTenHertz) {
    PlayerHitParticles flash;
    flash.Start();
    // The 0.15 s flash is still counted at 0.1 s and 0.2 s, and gone at 0.3 s.
    flash.Update(0.1f);
    EXPECT_EQ(flash.count, 1);
    flash.Update(0.1f);
    EXPECT_EQ(flash.count, 1);
    flash.Update(0.1f);
    EXPECT_EQ(flash.count, 0);
}

// A burst comes only when its eight fit under the cap: 9 + 8 = 17 does,
// 10 + 8 does not.
TEST(ParticleKinds, LavaBubblesBurstOnlyUnderTheirCap) {
    for (int live : {9, 10}) {
        SCOPED_TRACE(live);
        LavaBubblesParticles bubbles;
        // Live particles are preloaded with a lifetime of 10 so none expire during the update. An
        // interval of 0.01 below dt = 0.02 makes a burst due.
        bubbles.particles.resize(static_cast<size_t>(live));
        for (Particle& p : bubbles.particles) p.lifetime = 10;
        bubbles.emitInterval = 0.01f;
        bubbles.Update(0.02f);
        EXPECT_EQ(bubbles.count, live == 9 ? 17 : 10);
    }
}

TEST(ParticleKinds, BirthPointBurstPastFiftyIsSkippedWhole) {
    BirthPointsParticles smoke;
    // 43 + 8 = 51 passes the cap of 50, so no particle of the burst is added. 42 + 8 = 50 is
    // allowed, so the cap is inclusive.
    smoke.particles.resize(43);
    for (Particle& p : smoke.particles) p.lifetime = 10;
    smoke.emitInterval = 0.01f;
    smoke.Update(0.02f);
    EXPECT_EQ(smoke.count, 43);
    smoke.particles.resize(42);
    // The interval is set again so that the second update is as surely due for a burst as the
    // first.
    smoke.emitInterval = 0.01f;
    smoke.Update(0.02f);
    EXPECT_EQ(smoke.count, 50);
}

TEST(ParticleKinds, TemporalBubblesAllGoOnceTheirTimeIsUp) {
    TemporalLavaBubblesParticles bubbles;
    bubbles.Start();
    // Start, then 1.45 s plus the 0.1 s update gives 1.55 s, past the kind's time. The old
    // particles go and a fresh burst of age 0 appears. With the interval at 100 no further burst
    // comes, and the next update removes even that burst.
    bubbles.elapsed = 1.45f;
    bubbles.emitInterval = 0.01f;
    bubbles.Update(0.1f);  // 1.55 s: every particle goes, a new burst comes
    ASSERT_EQ(bubbles.count, 8);
    for (const Particle& p : bubbles.particles) EXPECT_FLOAT_EQ(p.age, 0);
    bubbles.emitInterval = 100;
    bubbles.Update(0.1f);
    EXPECT_EQ(bubbles.count, 0);
}

TEST(ParticleKinds, FlamesOfARestingPlatformBurnOutWithoutNewOnes) {
    // An AI in state 1 is the resting owner whose flames must stop.
    std::unique_ptr<IntelligentObject> owner(OwnerInState(1));
    FirePlatformParticles flames;
    flames.owner = owner.get();
    flames.Start();
    int updates = 0;
    // The 1000-update guard turns an endless effect into a failure instead of a hang.
    while (flames.count > 0 && updates < 1000) {
        flames.Update(1.0f / 60);
        EXPECT_LE(flames.count, 1);
        ++updates;
    }
    EXPECT_EQ(flames.count, 0);
    // The 2.5 s lifetime at 60 updates a second, plus two updates of slack, gives at most 152
    // updates.
    EXPECT_LE(updates, 2.5f * 60 + 2);
    // Once the owner rests, the interval is pushed to 100 so no new flame is due.
    EXPECT_FLOAT_EQ(flames.emitInterval, 100);
}

// Only an intelligent owner with an AI in state 1 counts as resting: a plain
// object or one without a controller keeps the flames coming.
TEST(ParticleKinds, OnlyAnAIInStateOneStopsTheFlames) {
    std::unique_ptr<Object> plain(new Object);
    std::unique_ptr<IntelligentObject> mindless(new IntelligentObject);
    std::unique_ptr<IntelligentObject> firing(OwnerInState(0));
    std::unique_ptr<IntelligentObject> resting(OwnerInState(1));
    const struct {
        Object* owner;
        bool stops;
    } cases[] = {{plain.get(), false}, {mindless.get(), false}, {firing.get(), false}, {resting.get(), true}};
    for (const auto& c : cases) {
        FirePlatformBaseParticles embers;
        embers.owner = c.owner;
        embers.Start();
        // The first tiny update keeps all ten. Only for the resting owner does the second one
        // leave none.
        embers.Update(0.01f);
        EXPECT_EQ(embers.count, 10);
        embers.Update(0.01f);
        EXPECT_EQ(embers.count == 0, c.stops);
    }
}

TEST(ParticleKinds, MouthCloudIsGoneAfterItsLifetime) {
    MouthParticles cloud;
    cloud.Start();
    // 707 updates of 0.1 s is about 70.7 s, the lifetime, and all 40 are still counted. Height
    // follows base.y·sin(2·age) - 5.
    for (int i = 0; i < 707; ++i) cloud.Update(0.1f);
    EXPECT_EQ(cloud.count, 40);
    for (const Particle& p : cloud.particles) {
        const float s = std::sin(2 * p.age);
        EXPECT_NEAR(p.position.y, p.base.y * s - 5, 1e-3f);
    }
    cloud.Update(0.1f);  // ages past 70.7 now
    cloud.Update(0.1f);
    EXPECT_EQ(cloud.count, 0);
}

TEST(ParticleKinds, BurnedPlayerSmokeEndsAfterItsActiveTime) {
    PlayerBurnedParticles smoke;
    smoke.Start();
    float t = 0;
    // About seventeen 0.05 s updates up to 0.85 s, each leaving at least one particle.
    while (t < 0.85f) {
        smoke.Update(0.05f);
        t += 0.05f;
        EXPECT_GE(smoke.count, 1);
    }
    for (const Particle& p : smoke.particles) {
        EXPECT_LT(p.position.z, 0.0f + kEps);  // rising along -z of the owner
        EXPECT_LT(p.colour.w, 1.0f + kEps);
    }
    // After that active time the smoke must empty within four updates (0.2 s). The 100-update
    // guard stops a hang.
    int updates = 0;
    while (smoke.count > 0 && updates < 100) {
        smoke.Update(0.05f);
        ++updates;
    }
    EXPECT_EQ(smoke.count, 0);
    EXPECT_LE(updates, 4);
}

TEST(ParticleKinds, AssStreamDriftsAgainstTheOwnersUp) {
    Object owner;
    AssParticles smell;
    smell.owner = &owner;
    smell.Start();
    // Kept to show that drifting along the owner's up leaves the local height unchanged.
    const float startY = smell.particles[0].position.y;
    smell.Update(0.5f);
    // The owner's up is world +z by default: the puff moves down z by
    // 1.0..1.2 x dt and keeps its height.
    EXPECT_NEAR(smell.particles[0].position.y, startY, kEps);
    // Ten seconds at 60 updates a second. The stream stays at 46 particles or fewer and still has
    // more than one at the end.
    for (int i = 0; i < 600; ++i) {
        smell.Update(1.0f / 60);
        ASSERT_LE(smell.count, 46);
    }
    EXPECT_GT(smell.count, 1);
}

}  // namespace

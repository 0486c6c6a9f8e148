// The fire platforms: the reader's behaviours and placements, lighting and
// putting out, a sequenced platform's own cycle at two frame rates, and the
// real data.
#include "boiler/BoilerTestKit.h"
#include "world/ai/FixedFirePlatformBehaviour.h"
#include "world/ai/SequencedFirePlatformBehaviour.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace boilertest;

std::string Platform(int id, const std::string& localization, const std::string& controller) {
    return "<fire_platform platform_id=\"" + std::to_string(id) + "\">" + localization + controller + "</fire_platform>";
}

class FirePlatformsTest : public BoilerFixture {
protected:
    FirePlatformsManager* Read(const std::string& platforms) {
        OwnXml();
        Xml("boiler/boiler_fire_platforms.xml", "<fire_platforms>" + platforms + "</fire_platforms>");
        return FirePlatformsManager::Instance();
    }
    static int State(const IntelligentObject* anchor) { return anchor->aiController->GetState(); }
};

const std::string kFixed = "<ai_controller platform_type=\"fixed\" particle_type=\"fire_platform\"/>";

TEST_F(FirePlatformsTest, PlatformTypesGiveTheirBehavioursAtRest) {
    FirePlatformsManager* platforms =
        Read(Platform(1, "", kFixed) +
             Platform(2, "", "<ai_controller platform_type=\"sequenced\" particle_type=\"boiler_fire_platform\""
                             " seq_fire_time=\"1.5\" seq_stop_time=\"2.5\"/>") +
             Platform(3, "", "<ai_controller platform_type=\"rotating\" particle_type=\"fire_platform\"/>") +
             Platform(4, "", ""));
    ASSERT_EQ(platforms->size(), 4u);
    auto* fixed = dynamic_cast<FixedFirePlatformBehaviour*>(platforms->Find(1)->aiController);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->state, 1);
    EXPECT_EQ(fixed->particleKind, "fire_platform");
    auto* sequenced = dynamic_cast<SequencedFirePlatformBehaviour*>(platforms->Find(2)->aiController);
    ASSERT_NE(sequenced, nullptr);
    EXPECT_EQ(sequenced->state, 1);
    EXPECT_EQ(sequenced->fireTime, 1.5f);
    EXPECT_EQ(sequenced->restTime, 2.5f);
    EXPECT_EQ(sequenced->particleKind, "boiler_fire_platform");
    // Unknown types and missing controllers: no behaviour, treated as absent.
    for (int id : {3, 4, 99}) {
        SCOPED_TRACE(id);
        if (id != 99) {
            EXPECT_EQ(platforms->Find(id)->aiController, nullptr);
        }
        platforms->StartFiring(id);
        platforms->StopFiring(id);
        EXPECT_FALSE(platforms->IsFiring(id));
    }
}

TEST_F(FirePlatformsTest, PlacementMovesOntoTheRadiusUnlessUseMatrixOrAlreadyUpright) {
    // The turned boiler (centre (10, 0, 0), radius 5); positions are offsets
    // from the centre and the file's axes are kept as written.
    FirePlatformsManager* platforms = Read(
        Platform(1, "<localization transform=\"1 0 0  0 1 0  0 0 1  8 0 0\"/>", kFixed) +
        Platform(2, "<localization use_matrix=\"true\" transform=\"1 0 0  0 1 0  0 0 1  8 0 0\"/>", kFixed) +
        Platform(3, "<localization transform=\"1 0 0  0 1 0  0 0 1  0 9 0\"/>", kFixed));
    const IntelligentObject* moved = platforms->Find(1);
    EXPECT_TRUE(Near(moved->position, D3DXVECTOR3(15, 0, 0)));
    EXPECT_TRUE(Near(moved->up, D3DXVECTOR3(1, 0, 0)));
    EXPECT_NEAR(Dot(moved->right, moved->up), 0, 1e-5f);
    const IntelligentObject* asWritten = platforms->Find(2);
    EXPECT_TRUE(Near(asWritten->position, D3DXVECTOR3(18, 0, 0)));
    EXPECT_TRUE(Near(asWritten->up, D3DXVECTOR3(0, 1, 0)));
    // Up already the surface normal: kept, off the radius.
    const IntelligentObject* upright = platforms->Find(3);
    EXPECT_TRUE(Near(upright->position, D3DXVECTOR3(10, 9, 0)));
    for (const IntelligentObject* anchor : {moved, asWritten, upright}) {
        EXPECT_EQ(anchor->mesh, nullptr);
        EXPECT_EQ(anchor->collisionObject, nullptr);
    }
}

TEST_F(FirePlatformsTest, AFixedPlatformLightsOnceAndGoesOutOnStop) {
    FirePlatformsManager* platforms = Read(Platform(7, "", kFixed));
    EXPECT_FALSE(platforms->IsFiring(7));
    platforms->StartFiring(7);
    EXPECT_TRUE(platforms->IsFiring(7));
    platforms->StartFiring(7);
    EXPECT_TRUE(platforms->IsFiring(7));
    // Its own updates change nothing.
    platforms->Update(5.0f);
    EXPECT_TRUE(platforms->IsFiring(7));
    platforms->StopFiring(7);
    EXPECT_FALSE(platforms->IsFiring(7));
    platforms->StartFiring(7);
    EXPECT_TRUE(platforms->IsFiring(7));
}

// The kinds of the manager's emitters, each with whether it follows `owner`.
std::vector<std::pair<std::string, bool>> Emitters(const Object* owner) {
    std::vector<std::pair<std::string, bool>> kinds;
    for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
        kinds.push_back({emitter->TypeName(), emitter->owner == owner});
    }
    return kinds;
}

// Platform 5 is started and stopped, its twin 6 left alone. A stop finds
// the rest it last ran already run out: the next update lights it again,
// for a whole burn with flames of its own.
TEST_F(FirePlatformsTest, ASequencedPlatformIgnoresStartsAndAStopPutsItOutForOneUpdateOnly) {
    const std::string sequenced =
        "<ai_controller platform_type=\"sequenced\" particle_type=\"fire_platform\" seq_fire_time=\"1\""
        " seq_stop_time=\"0.5\"/>";
    FirePlatformsManager* platforms = Read(Platform(5, "", sequenced) + Platform(6, "", sequenced));
    ParticlesManager::Instance();
    const auto flames = [&] {
        const auto kinds = Emitters(platforms->Find(5));
        return std::count_if(kinds.begin(), kinds.end(), [](const auto& kind) { return kind.second; });
    };
    // Resting: neither a start nor a stop changes its cycle.
    for (int frame = 0; frame < 20 && !platforms->IsFiring(6); ++frame) {
        platforms->StartFiring(5);
        platforms->StopFiring(5);
        platforms->Update(0.1f);
        ASSERT_EQ(platforms->IsFiring(5), platforms->IsFiring(6)) << "frame " << frame;
    }
    ASSERT_TRUE(platforms->IsFiring(6));
    platforms->Update(0.1f);
    ASSERT_EQ(flames(), 1);
    // Burning: a start changes nothing, a stop lasts one update.
    platforms->StartFiring(5);
    EXPECT_TRUE(platforms->IsFiring(5));
    EXPECT_EQ(flames(), 1);
    platforms->StopFiring(5);
    EXPECT_FALSE(platforms->IsFiring(5));
    platforms->Update(0.1f);
    EXPECT_TRUE(platforms->IsFiring(5)) << "lit again by its next update";
    platforms->Update(0.1f);
    EXPECT_EQ(flames(), 2) << "with flames of its own";
    // A whole new burn: it outlasts the twin's, whose timer was armed two
    // updates before its own.
    int outlasts = 0;
    for (int frame = 0; frame < 40 && platforms->IsFiring(5); ++frame) {
        platforms->Update(0.1f);
        outlasts += platforms->IsFiring(5) && !platforms->IsFiring(6);
    }
    EXPECT_FALSE(platforms->IsFiring(5));
    EXPECT_EQ(outlasts, 2);
    ParticlesManager::Destroy();
}

TEST_F(FirePlatformsTest, LightingAPlatformStartsItsFlamesOnTheAnchor) {
    using Kinds = std::vector<std::pair<std::string, bool>>;
    FirePlatformsManager* platforms =
        Read(Platform(1, "", kFixed) +
             Platform(2, "", "<ai_controller platform_type=\"fixed\" particle_type=\"boiler_fire_platform\"/>") +
             Platform(3, "", "<ai_controller platform_type=\"sequenced\" particle_type=\"fire_platform\""
                             " seq_fire_time=\"1\" seq_stop_time=\"0\"/>"));
    ParticlesManager::Instance();
    // A fire_platform flame brings its base; lighting a lit platform adds nothing.
    platforms->StartFiring(1);
    platforms->StartFiring(1);
    EXPECT_EQ(Emitters(platforms->Find(1)), (Kinds{{"fire_platform", true}, {"fire_platform_base", true}}));
    ParticlesManager::Instance()->Clear();
    platforms->StartFiring(2);
    EXPECT_EQ(Emitters(platforms->Find(2)), (Kinds{{"boiler_fire_platform", true}}));
    ParticlesManager::Instance()->Clear();
    // A sequenced platform lights itself once on entering its burning
    // state: with no rest it burns from its second update, its flames
    // start on the third.
    platforms->Update(0.1f);
    EXPECT_FALSE(platforms->IsFiring(3));
    platforms->Update(0.1f);
    EXPECT_TRUE(platforms->IsFiring(3));
    EXPECT_EQ(Emitters(platforms->Find(3)), Kinds{});
    for (int frame = 0; frame < 3; ++frame) {
        platforms->Update(0.1f);
    }
    ASSERT_TRUE(platforms->IsFiring(3));
    EXPECT_EQ(Emitters(platforms->Find(3)), (Kinds{{"fire_platform", true}}));
    ParticlesManager::Destroy();
}

// Every switch of a sequenced platform, as frame counts, over `seconds` of
// frames at `hz`.
std::vector<int> Switches(FirePlatformsManager& platforms, int id, int hz, float seconds) {
    std::vector<int> frames;
    bool firing = platforms.IsFiring(id);
    const int count = static_cast<int>(std::lround(seconds * static_cast<float>(hz)));
    for (int frame = 1; frame <= count; ++frame) {
        platforms.Update(1.0f / static_cast<float>(hz));
        if (platforms.IsFiring(id) != firing) {
            firing = !firing;
            frames.push_back(frame);
        }
    }
    return frames;
}

TEST_F(FirePlatformsTest, ASequencedPlatformRestsThenBurnsInTurnAtSixtyAndTenHertz) {
    // Each phase takes its time plus the frame that arms it and the frame
    // that sees it run out: between T + 2 dt and T + 3 dt, at any rate.
    FirePlatformsManager* platforms = Read(Platform(
        2, "", "<ai_controller platform_type=\"sequenced\" particle_type=\"fire_platform\" seq_fire_time=\"1.5\" seq_stop_time=\"2.5\"/>"));
    for (int hz : {60, 10}) {
        SCOPED_TRACE(hz);
        platforms->Find(2)->SetAIController(new SequencedFirePlatformBehaviour(1.5f, 2.5f));
        const float dt = 1.0f / static_cast<float>(hz);
        const std::vector<int> switches = Switches(*platforms, 2, hz, 20.0f);
        ASSERT_GE(switches.size(), 8u);
        int previous = 0;
        for (size_t i = 0; i < switches.size(); ++i) {
            const float phase = i % 2 == 0 ? 2.5f : 1.5f;  // resting before even switches
            const float span = static_cast<float>(switches[i] - previous) * dt;
            EXPECT_GE(span, phase + 2 * dt - 1e-4f) << "switch " << i;
            EXPECT_LE(span, phase + 3 * dt + 1e-4f) << "switch " << i;
            previous = switches[i];
        }
        // Burning after every odd number of switches.
        EXPECT_EQ(platforms->IsFiring(2), switches.size() % 2 == 1);
    }
}

TEST_F(FirePlatformsTest, TheRealPlatformsAreTheZonesTheSequencedRunAndTheBossZonesAboveTheGround) {
    BuiltData();
    FirePlatformsManager* platforms = FirePlatformsManager::Instance();
    const Planet* boiler = Boiler();
    ASSERT_NE(boiler, nullptr);
    std::set<int> fixed, sequenced;
    for (const auto& [id, anchor] : *platforms) {
        SCOPED_TRACE(id);
        ASSERT_NE(anchor->aiController, nullptr);
        if (dynamic_cast<SequencedFirePlatformBehaviour*>(anchor->aiController)) {
            sequenced.insert(id);
        } else if (dynamic_cast<FixedFirePlatformBehaviour*>(anchor->aiController)) {
            fixed.insert(id);
        }
        if (id <= 24 || id >= 30) {
            // On the ground the anchor stands as high above it as its flames
            // start below it, so that they rise from the ground.
            EXPECT_NEAR(Length(anchor->position - boiler->position), boiler->radius + 2.3f, 1e-3f);
        } else {
            // The boss's furnace and zone 3's mini boiler, down in the lava.
            EXPECT_LT(Length(anchor->position - boiler->position), 23.0f);
        }
        EXPECT_NEAR(Dot(anchor->up, Unit(anchor->position - boiler->position)), 1.0f, 1e-4f);
        EXPECT_FALSE(platforms->IsFiring(id));
    }
    std::set<int> zones;
    // Three path zones, four boss zones, the furnace's fire and smoke, the
    // mini boiler's smoke.
    for (int id = 1; id <= 27; ++id) zones.insert(id);
    EXPECT_EQ(fixed, zones);
    EXPECT_EQ(sequenced, (std::set<int>{30, 31, 32, 33}));
    // The run flares in turn along the path: each platform starts burning
    // after the one before it.
    std::map<int, int> firstBurn;
    for (int frame = 1; frame <= 60 * 5; ++frame) {
        platforms->Update(1.0f / 60.0f);
        for (int id : sequenced) {
            if (platforms->IsFiring(id)) firstBurn.emplace(id, frame);
        }
    }
    ASSERT_EQ(firstBurn.size(), sequenced.size());
    for (int id = 31; id <= 33; ++id) {
        EXPECT_GT(firstBurn[id], firstBurn[id - 1]) << id;
    }
}

}  // namespace

// The boiler boss's mind over recorded fire platforms: the zones' turns each
// period, a zone's platforms one per interval, hits (idle, burning, the last
// one), the destruction event, the reset and the copy.
#include "support/TestData.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/ai/IFirePlatforms.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/UserEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Fire platforms that remember what was lit and the order of every call.
class RecordedPlatforms : public IFirePlatforms {
public:
    RecordedPlatforms() { Install(this); }
    ~RecordedPlatforms() override { Install(nullptr); }
    void StartFiring(int id) override {
        calls.push_back(id);
        lit.insert(id);
    }
    void StopFiring(int id) override {
        calls.push_back(-id);
        lit.erase(id);
    }
    std::vector<int> calls;  // +id lit, -id put out
    std::set<int> lit;
};

std::vector<std::string> raised;
int RecordEvent(const std::string& name) {
    raised.push_back(name);
    return 0;
}

// Zone i: main platform 10 i, then 10 i + 1, 10 i + 2.
std::map<int, FlameZone*> Zones(const std::vector<int>& ids, int numPlatforms = 2, float interval = 0.25f) {
    std::map<int, FlameZone*> zones;
    for (int id : ids) {
        auto* zone = new FlameZone;
        zone->id = id;
        zone->mainPlatformId = 10 * id;
        zone->platformIds = {10 * id + 1, 10 * id + 2};
        zone->numPlatforms = numPlatforms;
        zone->flamesInterval = interval;
        zones[id] = zone;
    }
    return zones;
}

std::set<int> PlatformsOf(const std::vector<int>& zones) {
    std::set<int> ids;
    for (int zone : zones) {
        ids.insert({10 * zone, 10 * zone + 1, 10 * zone + 2});
    }
    return ids;
}

// An exact binary frame time, so countdowns end on known frames.
constexpr float kDt = 0.0625f;

class BoilerBehaviourTest : public testing::Test {
protected:
    void SetUp() override {
        raised.clear();
        SetUserEventHook(RecordEvent);
    }
    void TearDown() override { SetUserEventHook(nullptr); }

    static void Run(BoilerBehaviour& boss, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            boss.Update(nullptr, kDt);
        }
    }
    // Updates until the turn passes to another zone, then lets the zones
    // finish their phases.
    static void RunToNextTurn(BoilerBehaviour& boss) {
        const int zone = boss.currentZone;
        for (int frame = 0; frame < 1000 && boss.currentZone == zone; ++frame) {
            boss.Update(nullptr, kDt);
        }
        Run(boss, 1.5f);
    }

    RecordedPlatforms platforms;
};

TEST_F(BoilerBehaviourTest, EachPeriodTheCurrentZoneGoesOutAndTheOtherIdleZonesIgnite) {
    BoilerBehaviour boss(Zones({1, 2, 3, 4}), 3.0f, 4);
    Run(boss, 2.0f);
    EXPECT_TRUE(platforms.lit.empty()) << "off: nothing burns";
    boss.state = 1;
    Run(boss, 1.5f);
    EXPECT_EQ(platforms.lit, PlatformsOf({2, 3, 4}));
    // The zone whose turn it is is the safe one; the one safe before burns again.
    for (int turn : {2, 3, 4, 1, 2}) {
        SCOPED_TRACE(turn);
        RunToNextTurn(boss);
        ASSERT_EQ(boss.currentZone, turn);
        std::vector<int> others;
        for (int zone = 1; zone <= 4; ++zone) {
            if (zone != turn) others.push_back(zone);
        }
        EXPECT_EQ(platforms.lit, PlatformsOf(others));
        EXPECT_EQ(boss.flameZones[turn]->state, 0);
    }
    EXPECT_TRUE(raised.empty());
}

TEST_F(BoilerBehaviourTest, AZoneLightsItsMainPlatformFirstThenOnePerIntervalAndGoesOutTheSameWay) {
    // Only zone 2: the first turn belongs to the missing zone 1, so zone 2 ignites.
    BoilerBehaviour boss(Zones({2}), 100.0f, 4);
    boss.state = 1;
    std::vector<std::pair<int, int>> frames;  // (frame, call)
    auto runFrames = [&](int from, int to) {
        for (int frame = from; frame <= to; ++frame) {
            const size_t before = platforms.calls.size();
            boss.Update(nullptr, kDt);
            for (size_t i = before; i < platforms.calls.size(); ++i) frames.push_back({frame, platforms.calls[i]});
        }
    };
    // Frame 1 takes the turn, frame 2 lights the main platform; each next one
    // after the interval plus the frame that sees it run out. Then it stays lit.
    runFrames(1, 40);
    EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{{2, 20}, {7, 21}, {12, 22}}));
    // A hit while burning: it goes out in the same order, then is done.
    frames.clear();
    boss.HitZone(2);
    EXPECT_EQ(boss.flameZones[2]->state, 2);
    runFrames(41, 80);
    EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{{41, -20}, {46, -21}, {51, -22}}));
    EXPECT_EQ(boss.flameZones[2]->state, 3);
    EXPECT_FALSE(boss.flameZones[2]->hit);
    EXPECT_TRUE(platforms.lit.empty());
}

TEST_F(BoilerBehaviourTest, AZoneThatGoesOutUnhitIsIdleAgainAndIgnitesAtTheNextTurn) {
    BoilerBehaviour boss(Zones({1, 2}), 2.0f, 4);
    boss.state = 1;
    Run(boss, 1.0f);
    EXPECT_EQ(platforms.lit, PlatformsOf({2}));
    RunToNextTurn(boss);  // zone 2's turn: it goes out, zone 1 ignites
    EXPECT_EQ(boss.flameZones[2]->state, 0);
    EXPECT_EQ(platforms.lit, PlatformsOf({1}));
    // The turns of the missing zones 3 and 4 pass in one update each, so
    // the next period already belongs to zone 1.
    RunToNextTurn(boss);
    EXPECT_EQ(boss.currentZone, 1);
    EXPECT_EQ(platforms.lit, PlatformsOf({2}));
}

TEST_F(BoilerBehaviourTest, AZoneHitWhileIdleIsDoneAtOnceAndItsTurnTakesOneUpdate) {
    BoilerBehaviour boss(Zones({1, 2, 3, 4}), 2.0f, 4);
    boss.HitZone(2);
    EXPECT_EQ(boss.flameZones[2]->state, 3);
    EXPECT_EQ(boss.hits, 1);
    EXPECT_FALSE(boss.lastZone);
    boss.state = 1;
    Run(boss, 1.5f);
    EXPECT_EQ(platforms.lit, PlatformsOf({3, 4})) << "a done zone does not ignite";
    // The update that passes the turn to zone 2 does nothing else; the next
    // one gives it to zone 3.
    std::vector<int> turns;
    for (int frame = 0; frame < 100; ++frame) {
        boss.Update(nullptr, kDt);
        if (turns.empty() || turns.back() != boss.currentZone) turns.push_back(boss.currentZone);
        if (boss.currentZone == 3) break;
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 3}));
    Run(boss, 1.5f);
    EXPECT_EQ(platforms.lit, PlatformsOf({1, 4}));
    EXPECT_EQ(boss.flameZones[2]->state, 3);
}

TEST_F(BoilerBehaviourTest, WithOneHitLeftEachTurnOnlyTogglesTheCurrentZone) {
    BoilerBehaviour boss(Zones({1, 2, 3, 4}), 4.0f, 2);
    boss.state = 1;
    Run(boss, 1.0f);
    boss.HitZone(3);  // burning: it goes out, then is done
    EXPECT_TRUE(boss.lastZone);
    Run(boss, 1.5f);
    EXPECT_EQ(platforms.lit, PlatformsOf({2, 4}));
    // Zone 2 out; zone 3 passed over; zone 4 out; 1 and 2 lit again one by one.
    const std::vector<std::pair<int, std::vector<int>>> turns = {
        {2, {4}}, {4, {}}, {1, {1}}, {2, {1, 2}}, {4, {1, 2, 4}}};
    for (const auto& [zone, burning] : turns) {
        SCOPED_TRACE(zone);
        RunToNextTurn(boss);
        ASSERT_EQ(boss.currentZone, zone);
        EXPECT_EQ(platforms.lit, PlatformsOf(burning));
    }
    EXPECT_TRUE(raised.empty());
}

TEST_F(BoilerBehaviourTest, TheLastHitDestroysTheBossAndRaisesTheEventOnce) {
    BoilerBehaviour boss(Zones({1, 2, 3, 4}), 2.0f, 4);
    boss.state = 1;
    Run(boss, 1.0f);
    for (int zone : {4, 1, 3}) {
        boss.HitZone(zone);
        Run(boss, 0.2f);
    }
    EXPECT_TRUE(boss.lastZone);
    EXPECT_TRUE(raised.empty());
    boss.HitZone(2);
    EXPECT_EQ(boss.state, 2);
    EXPECT_EQ(raised, (std::vector<std::string>{"boiler_destroyed"}));
    // Destroyed: the zones are no longer stepped and keep their platforms.
    const std::set<int> burning = platforms.lit;
    const size_t calls = platforms.calls.size();
    Run(boss, 10.0f);
    EXPECT_EQ(platforms.calls.size(), calls);
    EXPECT_EQ(platforms.lit, burning);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(BoilerBehaviourTest, AfterTheDestructionAHitOnAMissingZoneRaisesTheEventAgainUntilARealHitPassesTheCount) {
    BoilerBehaviour boss(Zones({1, 2}), 2.0f, 2);
    struct Call {
        int zone;
        int hits;
        size_t events;
    };
    // A missing zone counts no hit; whenever the hits equal the count the
    // event is raised, and a further real hit passes the count.
    const std::vector<Call> calls = {{7, 0, 0}, {1, 1, 0}, {2, 2, 1}, {9, 2, 2}, {0, 2, 3}, {1, 3, 3}, {9, 3, 3}};
    for (const Call& call : calls) {
        SCOPED_TRACE(call.zone);
        boss.HitZone(call.zone);
        EXPECT_EQ(boss.hits, call.hits);
        EXPECT_EQ(raised.size(), call.events);
    }
    EXPECT_EQ(boss.state, 2);
}

TEST_F(BoilerBehaviourTest, APhaseWalksNumPlatformsOfTheListNeverPastIt) {
    struct Case {
        int numPlatforms;
        std::set<int> lit;
    };
    for (const Case& c : {Case{0, {20}}, Case{1, {20, 21}}, Case{2, {20, 21, 22}}, Case{5, {20, 21, 22}}}) {
        SCOPED_TRACE(c.numPlatforms);
        platforms.lit.clear();
        BoilerBehaviour boss(Zones({2}, c.numPlatforms), 100.0f, 4);
        boss.state = 1;
        Run(boss, 3.0f);
        EXPECT_EQ(platforms.lit, c.lit);
        EXPECT_EQ(boss.flameZones[2]->step, std::min(c.numPlatforms, 2));
        boss.HitZone(2);
        Run(boss, 3.0f);
        EXPECT_TRUE(platforms.lit.empty());
        EXPECT_EQ(boss.flameZones[2]->state, 3);
    }
}

TEST_F(BoilerBehaviourTest, StartZoneStartsTheBossAndIgnitesOnlyAnIdleZone) {
    BoilerBehaviour boss(Zones({1, 2}), 50.0f, 4);
    boss.StartZone(1);
    EXPECT_EQ(boss.state, 1);
    EXPECT_EQ(boss.flameZones[1]->state, 1);
    // The first turn is zone 1's: it goes out again at once, zone 2 ignites.
    Run(boss, 1.5f);
    EXPECT_EQ(boss.flameZones[1]->state, 0);
    EXPECT_EQ(platforms.lit, PlatformsOf({2}));
    // Starting a burning zone leaves its phase where it is.
    boss.HitZone(1);  // done; hits 1
    boss.StartZone(2);
    boss.StartZone(1);
    EXPECT_EQ(boss.flameZones[2]->step, 2);
    EXPECT_EQ(boss.flameZones[1]->state, 3);
    // A destroyed boss is not restarted by a zone start.
    boss.state = 2;
    boss.StartZone(2);
    EXPECT_EQ(boss.state, 2);
}

TEST_F(BoilerBehaviourTest, AnUnknownStateTurnsOffAtTheNextUpdate) {
    BoilerBehaviour boss(Zones({1, 2}), 2.0f, 4);
    for (int forced : {-1, 3, 17}) {
        boss.SetState(forced);
        EXPECT_EQ(boss.GetState(), forced);
        boss.Update(nullptr, kDt);
        EXPECT_EQ(boss.GetState(), 0);
    }
    EXPECT_TRUE(platforms.calls.empty());
}

TEST_F(BoilerBehaviourTest, ResetPutsEveryPlatformOutAndStartsTheFightAfresh) {
    TestData data;
    data.Write("xml", "static_2d_objects.xml",
               "<static_2d_objects><static_2d_object id=\"1\"/><static_2d_object id=\"3\"/>"
               "<static_2d_object id=\"5\"/></static_2d_objects>");
    data.WriteLocation();
    Static2DObjectManager* scenery = Static2DObjectManager::Instance();
    for (int id : {1, 3, 5}) scenery->Find(id)->visible = false;

    BoilerBehaviour boss(Zones({1, 2}), 2.0f, 2);
    boss.state = 1;
    Run(boss, 1.0f);
    boss.HitZone(2);
    RunToNextTurn(boss);
    platforms.calls.clear();
    boss.Reset();
    // Each zone's platforms then its main platform, then 17 to 27.
    std::vector<int> expected = {-11, -12, -10, -21, -22, -20};
    for (int id = 17; id <= 27; ++id) expected.push_back(-id);
    EXPECT_EQ(platforms.calls, expected);
    EXPECT_TRUE(platforms.lit.empty());
    EXPECT_EQ(boss.state, 0);
    EXPECT_EQ(boss.currentZone, 1);
    EXPECT_EQ(boss.hits, 0);
    EXPECT_FALSE(boss.lastZone);
    for (const auto& [id, zone] : boss.flameZones) {
        EXPECT_EQ(zone->state, 0);
        EXPECT_EQ(zone->step, 0);
        EXPECT_FALSE(zone->hit);
        EXPECT_TRUE(zone->firstStep);
    }
    EXPECT_TRUE(scenery->Find(1)->visible);
    EXPECT_TRUE(scenery->Find(3)->visible);
    EXPECT_FALSE(scenery->Find(5)->visible);
    // Started again, it plays as new.
    boss.state = 1;
    Run(boss, 1.5f);
    EXPECT_EQ(platforms.lit, PlatformsOf({2}));
    Static2DObjectManager::Destroy();
}

TEST_F(BoilerBehaviourTest, ACopyOwnsZonesOfItsOwn) {
    auto boss = std::make_unique<BoilerBehaviour>(Zones({1, 2}), 2.0f, 2);
    boss->state = 1;
    Run(*boss, 1.0f);
    std::unique_ptr<IAIController> copy(AIControllerClones::Clone(*boss));
    auto* clone = dynamic_cast<BoilerBehaviour*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->state, 1);
    EXPECT_EQ(clone->flameZones.size(), 2u);
    EXPECT_NE(clone->flameZones[2], boss->flameZones[2]);
    EXPECT_EQ(clone->flameZones[2]->step, boss->flameZones[2]->step);
    boss.reset();
    clone->HitZone(1);
    clone->HitZone(2);
    EXPECT_EQ(clone->state, 2);
    EXPECT_EQ(raised.size(), 1u);
}

}  // namespace

// The boiler's bosses: which zones reach which boss, the boss's parts, the
// scripts' commands by name, and the real boss fighting over the real fire
// platforms until it is destroyed.
#include "boiler/BoilerTestKit.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/BoilerAnimation.h"

#include <cal3d/loader.h>

#include <set>
#include <vector>

namespace {

using namespace boilertest;

std::vector<std::string> raised;
int RecordEvent(const std::string& name) {
    raised.push_back(name);
    return 0;
}

std::string Zone(int id, int main, const std::vector<int>& platforms, int count = -1, const char* interval = "0.5") {
    std::string text = "<flame_zone id=\"" + std::to_string(id) + "\" boiler_fire_plat_id=\"" + std::to_string(main) +
                       "\" num_flame_platforms=\"" + std::to_string(count < 0 ? platforms.size() : count) +
                       "\" flames_interval=\"" + interval + "\">";
    for (int platform : platforms) {
        text += "<flame_platform id=\"" + std::to_string(platform) + "\"/>";
    }
    return text + "</flame_zone>";
}

class BoilerEnemiesTest : public BoilerFixture {
protected:
    void SetUp() override {
        raised.clear();
        SetUserEventHook(RecordEvent);
    }

    BoilerEnemyManager* Read(const std::string& body) {
        if (xmlFolder.empty()) {
            OwnXml();
        }
        Xml("boiler/boiler_enemies.xml", "<boiler_enemies>" + body + "</boiler_enemies>");
        return BoilerEnemyManager::Instance();
    }
    // Each zone of the boss as (id, main, count, platforms).
    static std::vector<std::tuple<int, int, int, std::vector<int>>> ZonesOf(const BoilerBehaviour* boss) {
        std::vector<std::tuple<int, int, int, std::vector<int>>> zones;
        for (const auto& [id, zone] : boss->flameZones) {
            zones.emplace_back(id, zone->mainPlatformId, zone->numPlatforms, zone->platformIds);
        }
        return zones;
    }
    using Zones = std::vector<std::tuple<int, int, int, std::vector<int>>>;
};

TEST_F(BoilerEnemiesTest, AZoneReachesTheBossWhoseControllerEndsAfterIt) {
    BoilerEnemyManager* bosses = Read(
        Zone(1, 13, {14, 15}) + "<flame_platform id=\"99\"/>" +  // outside any zone: ignored
        "<boiler_enemy name=\"first\">"
        "<ai_controller type=\"boiler_behaviour\" next_flame_start_time=\"8\" num_flame_zones=\"3\">" +
        Zone(2, 16, {17}) + Zone(2, 19, {20, 21}, 1) +  // the later zone 2 wins
        "</ai_controller></boiler_enemy>"
        "<boiler_enemy name=\"second\"><ai_controller type=\"anything\">" + Zone(4, 22, {}) + "</ai_controller>" +
        Zone(3, 30, {31}) + "<ai_controller type=\"other\"/></boiler_enemy>" + Zone(1, 40, {41}));
    ASSERT_EQ(bosses->size(), 2u);
    const BoilerBehaviour* first = bosses->FindBehaviour("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZonesOf(first), (Zones{{1, 13, 2, {14, 15}}, {2, 19, 1, {20, 21}}}));
    EXPECT_EQ(first->flameZones.at(1)->flamesInterval, 0.5f);
    EXPECT_EQ(first->period, 8.0f);
    EXPECT_EQ(first->zonesToDestroy, 3);
    EXPECT_EQ(first->state, 0);
    EXPECT_EQ(first->currentZone, 1);
    // Each of the second boss's controllers, of any type, builds a behaviour
    // from the zones since the one before (the last one stays); the start
    // time went back to 0, the zone count did not.
    const BoilerBehaviour* second = bosses->FindBehaviour("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZonesOf(second), (Zones{{3, 30, 1, {31}}}));
    EXPECT_EQ(second->period, 0.0f);
    EXPECT_EQ(second->zonesToDestroy, 3);
    // A zone after the last controller belongs to no boss.
    ASSERT_EQ(bosses->pendingZones.size(), 1u);
    EXPECT_EQ(bosses->pendingZones.at(1)->mainPlatformId, 40);
}

TEST_F(BoilerEnemiesTest, TheBossIsPlacedOnTheBoilerWithItsAnimationAndItsModel) {
    // A real core model and graph from the built data.
    CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
    OwnXml();
    data.CopyBuilt("xml", "xml", "cal_core_models.xml");
    data.CopyBuilt("xml", "xml", "animation_state_graphs.xml");
    BoilerEnemyManager* bosses = Read(
        "<boiler_enemy name=\"boiler\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 2 0\"/>"
        "<mesh type=\"cal3d\" name=\"arachnid\" graph=\"arachnid\" initial_cycle=\"idle\" initial_action=\"\"/>"
        "<animation_controller type=\"boiler_animation\"/></boiler_enemy>"
        "<boiler_enemy name=\"bare\"><mesh type=\"cal3d\" name=\"no_such_model\"/>"
        "<mesh type=\"custom\" name=\"box.mesh\"/><animation_controller type=\"enemy_animation\"/></boiler_enemy>");
    const IntelligentObject* boss = bosses->Find("boiler");
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(Near(boss->position, D3DXVECTOR3(10, 2, 0)));
    EXPECT_NE(dynamic_cast<BoilerAnimation*>(boss->animationController), nullptr);
    ASSERT_NE(boss->calModel, nullptr);
    EXPECT_NE(boss->mesh, nullptr);
    ASSERT_NE(boss->animationState, nullptr);
    EXPECT_EQ(boss->animationState->cycle, "idle");
    EXPECT_EQ(boss->aiController, nullptr);
    // An unknown core model, another mesh type, another controller type: nothing.
    const IntelligentObject* bare = bosses->Find("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->calModel, nullptr);
    EXPECT_EQ(bare->mesh, nullptr);
    EXPECT_EQ(bare->animationController, nullptr);
    // A boss without a behaviour is passed over by every command.
    bosses->StartBossSequence("boiler");
    bosses->StartBossFlameZone("boiler", 1);
    bosses->KillBossZone("boiler", 1);
    bosses->ResetBosses();
    bosses->UpdateAI(0.1f);
    EXPECT_TRUE(raised.empty());
}

TEST_F(BoilerEnemiesTest, CommandsReachOnlyTheNamedBoss) {
    const std::string controller =
        "<ai_controller type=\"boiler_behaviour\" next_flame_start_time=\"2\" num_flame_zones=\"1\">";
    BoilerEnemyManager* bosses =
        Read("<boiler_enemy name=\"a\">" + controller + Zone(1, 1, {}) + "</ai_controller></boiler_enemy>" +
             "<boiler_enemy name=\"b\">" + controller + Zone(1, 2, {}) + "</ai_controller></boiler_enemy>");
    BoilerBehaviour* a = bosses->FindBehaviour("a");
    BoilerBehaviour* b = bosses->FindBehaviour("b");
    ASSERT_TRUE(a && b);
    for (const char* unknown : {"", "c", "A"}) {
        bosses->StartBossSequence(unknown);
        bosses->StartBossFlameZone(unknown, 1);
        bosses->KillBossZone(unknown, 1);
    }
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 0);
    EXPECT_TRUE(raised.empty());

    bosses->StartBossFlameZone("b", 1);
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(b->flameZones.at(1)->state, 1);
    EXPECT_EQ(a->state, 0);
    // The sequence starts only a boss that is off.
    bosses->StartBossSequence("a");
    EXPECT_EQ(a->state, 1);
    a->state = 2;
    bosses->StartBossSequence("a");
    EXPECT_EQ(a->state, 2);
    bosses->KillBossZone("b", 1);
    EXPECT_EQ(b->state, 2);
    EXPECT_EQ(raised, (std::vector<std::string>{"boiler_destroyed"}));
    EXPECT_EQ(a->hits, 0);
    bosses->ResetBosses();
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(b->hits, 0);
}

TEST_F(BoilerEnemiesTest, AFileCutShortInsideAZoneLosesOnlyThatZone) {
    OwnXml();
    Xml("boiler/boiler_enemies.xml",
        "<boiler_enemies><boiler_enemy name=\"boiler\"><ai_controller type=\"boiler_behaviour\">" + Zone(1, 1, {}) +
            "<flame_zone id=\"2\"><flame_platform id=\"5\"/>");
    BoilerEnemyManager* bosses = BoilerEnemyManager::Instance();
    EXPECT_TRUE(bosses->empty());
    EXPECT_EQ(bosses->pendingZones.size(), 1u);
    BoilerEnemyManager::Destroy();  // the open zone and the filed one go with it
}

// The real boss over the real fire platforms, at 60 Hz.
class RealBossTest : public BoilerEnemiesTest {
protected:
    void SetUp() override {
        BoilerEnemiesTest::SetUp();
        CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
        BuiltData();
        platforms = FirePlatformsManager::Instance();
        bosses = BoilerEnemyManager::Instance();
        boss = bosses->FindBehaviour("boiler");
        ASSERT_NE(boss, nullptr);
    }
    void Run(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            platforms->Update(1.0f / 60.0f);
            bosses->UpdateAI(1.0f / 60.0f);
        }
    }
    std::set<int> Burning() const {
        std::set<int> ids;
        for (int id = 13; id <= 24; ++id) {
            if (platforms->IsFiring(id)) ids.insert(id);
        }
        return ids;
    }
    static std::set<int> ZonePlatforms(const std::vector<int>& zones) {
        std::set<int> ids;
        for (int zone : zones) {
            for (int i = 0; i < 3; ++i) ids.insert(10 + 3 * zone + i);  // 13-15, 16-18, 19-21, 22-24
        }
        return ids;
    }
    // Runs until the turn passes, then a few seconds for the zones' phases.
    void NextTurn() {
        const int zone = boss->currentZone;
        for (int frame = 0; frame < 60 * 60 && boss->currentZone == zone; ++frame) {
            platforms->Update(1.0f / 60.0f);
            bosses->UpdateAI(1.0f / 60.0f);
        }
        Run(2.0f);
    }

    FirePlatformsManager* platforms = nullptr;
    BoilerEnemyManager* bosses = nullptr;
    BoilerBehaviour* boss = nullptr;
};

TEST_F(RealBossTest, TheDataGivesTheBossItsModelAndFourZonesOfThreePlatformsEach) {
    const IntelligentObject* body = bosses->Find("boiler");
    EXPECT_NE(body->calModel, nullptr);
    EXPECT_NE(body->mesh, nullptr);
    ASSERT_NE(body->animationState, nullptr);
    EXPECT_EQ(body->animationState->cycle, "idle");
    EXPECT_NE(dynamic_cast<BoilerAnimation*>(body->animationController), nullptr);
    EXPECT_EQ(body->materials.size(), 1u);
    // Each zone's spot (13, 16, 19, 22) last: it goes out last and lights
    // last, after the zone's other two grates.
    EXPECT_EQ(ZonesOf(boss), (Zones{{1, 14, 2, {15, 13}}, {2, 17, 2, {18, 16}}, {3, 20, 2, {21, 19}},
                                    {4, 23, 2, {24, 22}}}));
    EXPECT_GT(boss->period, 3.0f) << "time for a zone to light and go out within a turn";
    EXPECT_EQ(boss->zonesToDestroy, 4);
    for (const auto& [id, zone] : boss->flameZones) {
        for (int platform : zone->platformIds) EXPECT_NE(platforms->Find(platform), nullptr) << platform;
        EXPECT_NE(platforms->Find(zone->mainPlatformId), nullptr);
    }
    EXPECT_TRUE(bosses->pendingZones.empty());
}

TEST_F(RealBossTest, TheZonesTakeTurnsUntilTheFourthKillDestroysTheBossOnce) {
    bosses->StartBossSequence("boiler");
    Run(2.0f);
    EXPECT_EQ(Burning(), ZonePlatforms({2, 3, 4}));
    NextTurn();
    EXPECT_EQ(Burning(), ZonePlatforms({1, 3, 4}));
    // The scripts kill the zones as the player reaches them: the safe one
    // first, then burning ones.
    bosses->KillBossZone("boiler", 2);
    Run(1.0f);
    bosses->KillBossZone("boiler", 3);
    Run(2.0f);
    EXPECT_EQ(Burning(), ZonePlatforms({1, 4}));
    bosses->KillBossZone("boiler", 1);
    EXPECT_TRUE(boss->lastZone);
    // One zone left: each turn only toggles it.
    Run(2.0f);
    EXPECT_EQ(Burning(), ZonePlatforms({4}));
    EXPECT_TRUE(raised.empty());
    NextTurn();
    EXPECT_EQ(boss->currentZone, 4);
    EXPECT_TRUE(Burning().empty());
    bosses->KillBossZone("boiler", 4);
    EXPECT_EQ(raised, (std::vector<std::string>{"boiler_destroyed"}));
    EXPECT_EQ(boss->state, 2);
    Run(20.0f);
    EXPECT_EQ(raised.size(), 1u);
    // A script's later call for no zone raises it again.
    bosses->KillBossZone("boiler", 0);
    EXPECT_EQ(raised.size(), 2u);
    // The restart puts every boss platform out and the boss off.
    bosses->KillBossZone("boiler", 4);
    bosses->ResetBosses();
    EXPECT_TRUE(Burning().empty());
    EXPECT_EQ(boss->state, 0);
    bosses->StartBossSequence("boiler");
    Run(2.0f);
    EXPECT_EQ(Burning(), ZonePlatforms({2, 3, 4}));
}

}  // namespace

// The iuranus rules on a fixture of their own: the parameters file, the cap
// the quality sets, spawning at the birth points with its timer chain, the
// eaten count with its check-point and victory events, and the victory
// rule at the ass. Every event script notes its name.
#include "../logic/LogicTestKit.h"

#include "engine/app/GameConfig.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using logictest::Notes;

// The seven user events the iuranus logic can raise. SetUp writes one script per name under
// user_events/, so Notes() lists, in firing order, which of them a call raised.
const char* const kIuranusEvents[] = {
    "on_iuranus_checkpoint_1_achieved",      "on_iuranus_checkpoint_2_achieved", "on_iuranus_checkpoint_3_achieved",
    "on_iuranus_victory_condition_achieved", "on_player_in_ass",                 "on_iuranus_victory_achieved",
    "on_iuranus_victory_not_achieved",
};

// Wraps attributes into a single logic element, e.g. Logic("a=\"1\"") gives "<iuranus_logic><logic
// a=\"1\"/></iuranus_logic>".
std::string Logic(const std::string& attributes) {
    return "<iuranus_logic><logic " + attributes + "/></iuranus_logic>";
}

// A planet of radius 10 named iuranus with three birth points, the three
// enemy kinds (bare prototypes), and the event scripts.
class IuranusRules : public logictest::LogicFixture {
protected:
    // Writes the planet, enemy kinds, volumes and event scripts. It leaves the parameters file to
    // Start, so each test picks its own before the logic is first built.
    void SetUp() override {
        LogicFixture::SetUp();
        Xml("planets.xml",
            "<planets initial_planet=\"iuranus\"><planet name=\"iuranus\">"
            "<localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"10\"/></planet></planets>");
        Xml("iuranus/iuranus_enemies.xml",
            "<iuranus_enemies><enemy type=\"malo\"/><enemy type=\"bueno\"/><enemy type=\"feo\"/></iuranus_enemies>");
        // Each birth point sits on the radius-10 surface along a different axis, so a spawn's
        // direction alone tells which point it used.
        Xml("iuranus/iuranus_logic_volumes.xml",
            "<logic_volumes>"
            "<volume type=\"sphere\" name=\"birth_point_1\" center=\"10 0 0\" radius=\"1\"/>"
            "<volume type=\"sphere\" name=\"birth_point_2\" center=\"0 10 0\" radius=\"1\"/>"
            "<volume type=\"sphere\" name=\"birth_point_3\" center=\"0 0 10\" radius=\"1\"/>"
            "</logic_volumes>");
        for (const char* event : kIuranusEvents) Script(std::string("user_events/") + event + ".lua", logictest::Noting(event));
        // Made current here so the logic built later spawns on this planet.
        PlanetManager::Instance()->SetCurrentPlanet("iuranus");
    }
    void TearDown() override {
        // Both singletons go before the base teardown, so no count, enemy or check point carries
        // into the next test.
        IuranusPlanetLogic::Destroy();
        IuranusEnemyManager::Destroy();
        LogicFixture::TearDown();
    }
    // The parameters file has to exist before Instance first builds the logic, because
    // construction is where it is read (see the Destroy and rebuild at 108-110 and 138-139).
    IuranusPlanetLogic& Start(const std::string& parameters) {
        Xml("iuranus/iuranus_logic_parameters.xml", parameters);
        StartLua();
        return *IuranusPlanetLogic::Instance();
    }
    // Timers in the manager's order. The spawn tests count the "create_iuranus_enemy" entries to
    // follow the timer chain.
    static std::vector<std::string> TimerNames() {
        std::vector<std::string> names;
        for (const Timer* timer : TimerManager::Instance()->timers) names.push_back(timer->name);
        return names;
    }
    // The manager's size includes eaten enemies until KillEnemiesInMouth removes them, as the test
    // at 196-200 shows.
    static size_t Enemies() { return IuranusEnemyManager::Instance()->size(); }
    // As the mouth and its scripts count an enemy off: eaten, counted off,
    // then swallowed (deleted).
    static void Swallow(IuranusPlanetLogic& logic, int count) {
        IuranusEnemyManager* enemies = IuranusEnemyManager::Instance();
        for (int i = 0; i < count; ++i) {
            // Takes the newest enemy each time, so count must not exceed the enemies the manager
            // holds.
            enemies->AddEatenEnemy(enemies->back());
            enemies->KillEnemiesInMouth();
            --logic.enemiesInScreen;
        }
    }
};

// Check points come out as percent times the victory count, truncated. In the first case
// 0.33*20=6.6 gives 6, 0.5*20 gives 10 and 0.75*20 gives 15.
TEST_F(IuranusRules, ReadsTheParametersAndWorksOutTheCheckPoints) {
    struct Case {
        const char* what;
        std::string file;
        int birthPoints, forVictory, total, initial;
        float interval;
        int check1, check2, check3;
        float recovery;
    } cases[] = {
        {"all given",
         Logic("num_birth_points=\"3\" num_enemies_eaten_for_victory=\"20\" total_enemies_in_screen=\"10\" "
               "initial_enemies_in_screen=\"4\" interval_enemies_creation=\"2.5\" check_point_percent_1=\"0.33\" "
               "check_point_percent_2=\"0.5\" check_point_percent_3=\"0.75\" fail_victory_check_point_recovery=\"0.4\""),
         3, 20, 10, 4, 2.5f, 6, 10, 15, 0.4f},
        {"missing attributes read 0", Logic("num_enemies_eaten_for_victory=\"8\" check_point_percent_2=\"0.5\""), 0, 8,
         0, 0, 0, 0, 4, 0, 0},
        {"a second logic element reads everything again",
         "<x><logic num_birth_points=\"5\" total_enemies_in_screen=\"9\"/><other num_birth_points=\"7\"/>"
         "<logic num_enemies_eaten_for_victory=\"4\" check_point_percent_1=\"0.5\"/></x>",
         0, 4, 0, 0, 0, 2, 0, 0, 0},
        {"no file", "", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"check points past the int range stop at its ends",
         Logic("num_enemies_eaten_for_victory=\"10\" check_point_percent_1=\"1e30\" "
               "check_point_percent_2=\"-1e30\" check_point_percent_3=\"nan\""),
         0, 10, 0, 0, 0, 2147483647, -2147483647 - 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroying the logic and removing the file makes each case build the logic afresh from
        // its own file alone.
        IuranusPlanetLogic::Destroy();
        std::filesystem::remove(xmlFolder + "iuranus/iuranus_logic_parameters.xml");
        // With an empty file string the parameters file is absent, so the logic is built with no
        // Start and every value reads 0.
        IuranusPlanetLogic& logic = c.file.empty() ? *IuranusPlanetLogic::Instance() : Start(c.file);
        EXPECT_EQ(logic.numBirthPoints, c.birthPoints);
        EXPECT_EQ(logic.numEnemiesEatenForVictory, c.forVictory);
        EXPECT_EQ(logic.totalEnemiesInScreen, c.total);
        EXPECT_EQ(logic.effectiveTotalEnemies, c.total) << "quality high";
        EXPECT_EQ(logic.initialEnemiesInScreen, c.initial);
        EXPECT_FLOAT_EQ(logic.intervalEnemiesCreation, c.interval);
        EXPECT_EQ(logic.checkPoint1, c.check1);
        EXPECT_EQ(logic.checkPoint2, c.check2);
        EXPECT_EQ(logic.checkPoint3, c.check3);
        EXPECT_FLOAT_EQ(logic.failVictoryCheckPointRecovery, c.recovery);
        // A freshly built logic has counted nothing on the planet and nothing eaten.
        EXPECT_EQ(logic.enemiesInScreen + logic.enemiesEaten, 0);
    }
}

TEST_F(IuranusRules, TheQualityDividesTheCap) {
    const struct {
        const char* quality;
        int cap;
    } cases[] = {{"high", 10}, {"medium", 5}, {"low", 3}, {"ultra", 3}, {"minimum", 2}};
    IuranusPlanetLogic& logic = Start(Logic("total_enemies_in_screen=\"10\""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        gameConfig.quality = c.quality;
        logic.ApplyQuality();
        EXPECT_EQ(logic.effectiveTotalEnemies, c.cap) << "an unknown quality keeps the cap it had";
    }
    gameConfig.quality = "medium";
    // After Destroy, Instance reads the file again and applies "medium" at once: 10 becomes 5
    // without an ApplyQuality call.
    IuranusPlanetLogic::Destroy();
    EXPECT_EQ(IuranusPlanetLogic::Instance()->effectiveTotalEnemies, 5) << "read under the live quality";
}

TEST_F(IuranusRules, EachSpawnStandsAtABirthPointAndStartsTheChainUpToTheCap) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"3\" total_enemies_in_screen=\"40\" "
                                            "interval_enemies_creation=\"1.5\""));
    const D3DXVECTOR3 points[] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    int used[3] = {0, 0, 0};
    for (int i = 0; i < 40; ++i) {
        logic.CreateEnemy();
        ASSERT_EQ(Enemies(), static_cast<size_t>(i + 1));
        // Spawned 1.0 under the ground of the radial line through the point.
        D3DXVECTOR3 out = IuranusEnemyManager::Instance()->back()->position;
        D3DXVec3Normalize(&out, &out);
        int at = -1;
        for (int p = 0; p < 3; ++p) {
            // The dot of a unit vector with a length-10 point is 10·cosθ. Above 9.99, cosθ exceeds
            // 0.999, which puts the enemy on that point's radial line.
            if (D3DXVec3Dot(&out, &points[p]) > 9.99f) at = p;
        }
        ASSERT_NE(at, -1) << "spawned away from every birth point";
        ++used[at];
    }
    // Every point must be chosen more than 4 times in 40 spawns, so the choice spreads over all
    // three.
    for (int p = 0; p < 3; ++p) EXPECT_GT(used[p], 4) << "birth point " << p + 1;
    EXPECT_EQ(logic.enemiesInScreen, 40);
    // Each successful spawn adds one timer, and the first carries the 1.5 interval read from the
    // file.
    EXPECT_EQ(TimerNames(), std::vector<std::string>(40, "create_iuranus_enemy"));
    EXPECT_FLOAT_EQ(TimerManager::Instance()->timers.front()->duration, 1.5f);
    // At the cap: nothing, not even the timer, so the chain stops.
    logic.CreateEnemy();
    EXPECT_EQ(Enemies(), 40u);
    EXPECT_EQ(TimerNames().size(), 40u);
}

TEST_F(IuranusRules, LoweringTheQualityStopsSpawningUntilTheCountDropsBelowTheNewCap) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"3\" total_enemies_in_screen=\"10\""));
    // 8 spawned under cap 10. "low" then cuts the cap to 3, below the count.
    for (int i = 0; i < 8; ++i) logic.CreateEnemy();
    gameConfig.quality = "low";
    logic.ApplyQuality();
    // Cleared so that any timer seen later comes from the CreateEnemy calls below.
    TimerManager::Instance()->Clear();
    Swallow(logic, 5);
    EXPECT_EQ(logic.enemiesInScreen, 3);
    // 3 on the planet meets the cap of 3, so neither an enemy nor a timer is added.
    logic.CreateEnemy();
    EXPECT_EQ(Enemies(), 3u);
    EXPECT_TRUE(TimerNames().empty());
    // One swallowed leaves 2, so this spawn brings the count back to 3 and stops there.
    Swallow(logic, 1);
    logic.CreateEnemy();
    EXPECT_EQ(Enemies(), 3u);
    EXPECT_EQ(logic.enemiesInScreen, 3);
}

// The mouth counts an enemy off when it eats it and swallows it a moment
// later: meanwhile the planet still holds it, and no enemy is spawned past
// the cap. The chain waits for the room and goes on.
TEST_F(IuranusRules, EnemiesEatenButNotYetSwallowedStillFillTheCap) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"3\" total_enemies_in_screen=\"4\" "
                                            "initial_enemies_in_screen=\"4\""));
    logic.CreateInitialEnemies();
    ASSERT_EQ(Enemies(), 4u);
    IuranusEnemyManager* enemies = IuranusEnemyManager::Instance();
    // Marked eaten but still held by the manager, so Enemies() stays 4.
    enemies->AddEatenEnemy(enemies->front());
    --logic.enemiesInScreen;  // counted off, not swallowed yet
    // The counter reads 3, under the cap of 4, but 4 are on the planet. Neither call spawns, yet
    // CreateEnemy still adds its timer.
    logic.CreateEnemy();
    logic.CreateInitialEnemies();
    EXPECT_EQ(Enemies(), 4u) << "never more than the cap on the planet";
    EXPECT_EQ(logic.enemiesInScreen, 3);
    EXPECT_EQ(TimerNames(), std::vector<std::string>{"create_iuranus_enemy"}) << "the chain goes on";
    // Removing the eaten one frees room, so the next CreateEnemy spawns the fourth.
    enemies->KillEnemiesInMouth();
    logic.CreateEnemy();
    EXPECT_EQ(Enemies(), 4u);
    EXPECT_EQ(logic.enemiesInScreen, 4);
}

TEST_F(IuranusRules, InitialEnemiesStopAtTheCapLowerTheirNumberForGoodAndAddNoTimer) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"3\" total_enemies_in_screen=\"4\" "
                                            "initial_enemies_in_screen=\"6\""));
    // 6 wanted but the cap is 4: four are spawned and initialEnemiesInScreen is lowered to 4 for
    // good.
    logic.CreateInitialEnemies();
    EXPECT_EQ(Enemies(), 4u);
    EXPECT_EQ(logic.initialEnemiesInScreen, 4);
    EXPECT_TRUE(TimerNames().empty());
    // Two counted off: the next call fills the cap again, no further.
    Swallow(logic, 2);
    logic.CreateInitialEnemies();
    EXPECT_EQ(Enemies(), 4u);
    EXPECT_EQ(logic.enemiesInScreen, 4);
}

TEST_F(IuranusRules, AMissingBirthPointSpawnsAndCountsNothing) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"5\" total_enemies_in_screen=\"100\""));
    // Only three of the five birth points have volumes. A pick of point 4 or 5 spawns nothing and
    // leaves the counter unchanged, yet every call still adds a timer.
    for (int i = 0; i < 60; ++i) logic.CreateEnemy();
    EXPECT_EQ(static_cast<size_t>(logic.enemiesInScreen), Enemies());
    EXPECT_GT(Enemies(), 20u);
    // The bounds leave room for the random choice among the five points.
    EXPECT_LT(Enemies(), 50u) << "points 4 and 5 are not on the planet";
    EXPECT_EQ(TimerNames().size(), 60u) << "the chain goes on";
}

TEST_F(IuranusRules, AsManyBirthPointsAsAnIntHoldsSpawnAtTheFirstOnes) {
    IuranusPlanetLogic& logic = Start(Logic("num_birth_points=\"2147483647\" total_enemies_in_screen=\"100\""));
    for (int i = 0; i < 20; ++i) logic.CreateEnemy();
    // Picks beyond point 3 spawn nothing, so at most one enemy comes from each of the 20 calls.
    EXPECT_LE(Enemies(), 20u) << "only points 1 to 3 exist";
    EXPECT_EQ(static_cast<size_t>(logic.enemiesInScreen), Enemies());
}

// 20 for victory, check points at 5, 10 and 15.
const std::string kCounting =
    Logic("num_birth_points=\"3\" num_enemies_eaten_for_victory=\"20\" total_enemies_in_screen=\"100\" "
          "check_point_percent_1=\"0.25\" check_point_percent_2=\"0.5\" check_point_percent_3=\"0.75\"");

TEST_F(IuranusRules, CountingRaisesEachCheckPointThenTheVictoryConditionOnce) {
    IuranusPlanetLogic& logic = Start(kCounting);
    std::vector<std::string> expected;
    // Runs 3 past the victory count of 20 to show the count stops at 20 and no event repeats.
    for (int eaten = 1; eaten <= 23; ++eaten) {
        SCOPED_TRACE(eaten);
        logic.IncrementEatenEnemy();
        if (eaten == 5) expected.push_back("on_iuranus_checkpoint_1_achieved");
        if (eaten == 10) expected.push_back("on_iuranus_checkpoint_2_achieved");
        if (eaten == 15) expected.push_back("on_iuranus_checkpoint_3_achieved");
        if (eaten == 20) expected.push_back("on_iuranus_victory_condition_achieved");
        EXPECT_EQ(Notes(), expected);
        EXPECT_EQ(logic.enemiesEaten, std::min(eaten, 20));
        // The flag is true only on the increment that reaches a check point and is cleared by the
        // next one.
        EXPECT_EQ(logic.checkpointJustAchieved, eaten == 5 || eaten == 10 || eaten == 15);
        EXPECT_EQ(logic.victoryConditionAchieved, eaten >= 20);
        // Each increment spawns one enemy, and the cap of 100 never stops it here.
        EXPECT_EQ(Enemies(), static_cast<size_t>(eaten)) << "every increment spawns";
    }
}

TEST_F(IuranusRules, CoincidingCheckPointsRaiseOnlyTheFirst) {
    // 0.2*10 puts all three check points at 2.
    IuranusPlanetLogic& logic = Start(Logic("num_enemies_eaten_for_victory=\"10\" check_point_percent_1=\"0.2\" "
                                            "check_point_percent_2=\"0.2\" check_point_percent_3=\"0.2\""));
    logic.IncrementEatenEnemy();
    logic.IncrementEatenEnemy();
    EXPECT_EQ(Notes(), std::vector<std::string>{"on_iuranus_checkpoint_1_achieved"});
}

TEST_F(IuranusRules, CompletingTheCountAfterLosingRaisesNothingButCheckPoints) {
    // The victory count is 4 and check point 3 is 1*4=4. Check points 1 and 2 read 0, which no
    // increment reaches.
    IuranusPlanetLogic& logic = Start(Logic("num_enemies_eaten_for_victory=\"4\" check_point_percent_3=\"1\""));
    for (int i = 0; i < 3; ++i) logic.IncrementEatenEnemy();
    playerLoseFlag = true;
    // Set by hand to show that the increment made while the player has lost clears it.
    logic.victoryConditionAchieved = true;
    logic.IncrementEatenEnemy();
    EXPECT_EQ(logic.enemiesEaten, 4);
    EXPECT_FALSE(logic.victoryConditionAchieved);
    EXPECT_EQ(Notes(), std::vector<std::string>{"on_iuranus_checkpoint_3_achieved"});
    // Back in the game, the next increment completes it.
    playerLoseFlag = false;
    // With the lose flag off, this increment raises the victory condition.
    logic.IncrementEatenEnemy();
    EXPECT_TRUE(logic.victoryConditionAchieved);
    EXPECT_EQ(Notes().back(), "on_iuranus_victory_condition_achieved");
}

TEST_F(IuranusRules, TheAssWinsOnceWithTheCountCompleteAndFartsBefore) {
    IuranusPlanetLogic& logic =
        Start(Logic("num_birth_points=\"3\" total_enemies_in_screen=\"5\" num_enemies_eaten_for_victory=\"1\""));
    playerInsideAssFlag = true;
    // With the count incomplete, every check inside raises on_player_in_ass.
    logic.CheckFartToDo();
    logic.CheckFartToDo();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"on_player_in_ass", "on_player_in_ass"}));
    Notes().clear();
    // Completes the count. Its own victory-condition event and spawn are cleared from the notes.
    logic.IncrementEatenEnemy();
    Notes().clear();
    logic.CheckFartToDo();
    EXPECT_EQ(Notes(), std::vector<std::string>{"on_iuranus_victory_achieved"});
    EXPECT_TRUE(logic.victoryEventFired);
    // Once only, inside or not.
    logic.CheckFartToDo();
    logic.CheckVictory();
    playerInsideAssFlag = false;
    logic.CheckVictory();
    EXPECT_EQ(Notes().size(), 1u);
    // A reset counts from the start again.
    logic.Reset();
    EXPECT_EQ(logic.enemiesEaten, 0);
    EXPECT_FALSE(logic.victoryConditionAchieved || logic.victoryEventFired || logic.checkpointJustAchieved);
    // The one enemy spawned by the increment is still counted after Reset.
    EXPECT_EQ(logic.enemiesInScreen, 1) << "the enemies on the planet stay counted";
}

TEST_F(IuranusRules, CheckVictoryByWhereThePlayerIs) {
    const struct {
        bool inside, firedBefore;
        std::vector<std::string> events;
        bool firedAfter;
    } cases[] = {
        {true, false, {"on_iuranus_victory_achieved"}, true},
        {false, false, {"on_iuranus_victory_not_achieved"}, false},
        {true, true, {}, true},
        {false, true, {}, true},
    };
    // Nothing is eaten here, so the first case shows CheckVictory decides by the player's place
    // and the fired flag, not by the count.
    IuranusPlanetLogic& logic = Start(Logic("num_enemies_eaten_for_victory=\"3\""));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "inside " << c.inside << " fired " << c.firedBefore);
        Notes().clear();
        playerInsideAssFlag = c.inside;
        logic.victoryEventFired = c.firedBefore;
        logic.CheckVictory();
        EXPECT_EQ(Notes(), c.events);
        EXPECT_EQ(logic.victoryEventFired, c.firedAfter);
    }
}

}  // namespace

// The logic root: what its construction reads, its per-frame step in each
// kind of state, the user events and the order it takes itself apart in.
#include "logic/LogicTestKit.h"
#include "planets/logic/LogicSphere.h"
#include "support/RecordingState.h"
#include "world/objects/UserEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using logictest::LogicFixture;
using logictest::Noting;
using logictest::Notes;

// Both planets have a volume "zone" around the place the player stands.
const char* kTwoPlanets =
    "<planets initial_planet=\"iuranus\">"
    "<planet name=\"iuranus\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"8\"/></planet>"
    "<planet name=\"boiler\"><localization transform=\"1 0 0 0 1 0 0 0 1 40 0 0\" radius=\"8\"/></planet>"
    "</planets>";

// Deleting it notes where it belonged and whether the timers were still there.
class ProbeVolume : public LogicSphere {
public:
    // A zero-radius sphere named "probe" at the origin, used only for what its destructor notes.
    explicit ProbeVolume(std::string where) : LogicSphere(false, false, "probe", {0, 0, 0}, 0), where(std::move(where)) {}
    ~ProbeVolume() override {
        // Noting whether TimerManager still exists lets the teardown test tell whether the volumes
        // go before or after the timers.
        Notes().push_back(where + (TimerManager::Existing() ? " with timers" : " without timers"));
    }
    std::string where;
};

class LogicManagerTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        Xml("planets.xml", kTwoPlanets);
        // Each planet gets a "zone" of radius 100 that tests for the player, a volume only it
        // holds, and an enter script noting "enter <planet>".
        for (const char* planet : {"iuranus", "boiler"}) {
            const std::string p = planet;
            Xml(p + "/" + p + "_logic_volumes.xml",
                "<logic_volumes>"
                "<volume type=\"sphere\" name=\"zone\" center=\"0 0 0\" radius=\"100\" check_for_player=\"1\"/>"
                "<volume type=\"sphere\" name=\"" + p + "_only\" center=\"1 2 3\" radius=\"1\"/>"
                "</logic_volumes>");
            Script("logic_volumes/" + p + "/on_enter_zone.lua", Noting("enter " + p));
        }
        // Lua and the files must be ready before LogicManager::Instance, because construction
        // reads both planets' volumes.
        StartLua();
        // At (20,0,0) the player is 20 from iuranus at the origin and 20 from boiler at x=40, so
        // inside both zones.
        Player::Instance()->SetPosition(D3DXVECTOR3(20, 0, 0));
        logic = LogicManager::Instance();
    }

    LogicManager* logic = nullptr;
};

TEST_F(LogicManagerTest, ConstructionReadsBothPlanetsVolumesAndReachesTheTimersAndEvents) {
    EXPECT_EQ(logic->iuranusVolumes.planetName, "iuranus");
    EXPECT_EQ(logic->boilerVolumes.planetName, "boiler");
    ASSERT_NE(logic->iuranusVolumes.Find("iuranus_only"), nullptr);
    ASSERT_NE(logic->boilerVolumes.Find("boiler_only"), nullptr);
    EXPECT_EQ(logic->iuranusVolumes.Find("boiler_only"), nullptr);
    // Each placed on its own planet.
    const D3DXVECTOR3 boilerCentre = logic->boilerVolumes.Find("boiler_only")->GetReferencePoint();
    // Boiler's translation of 40 plus the volume centre's x of 1.
    EXPECT_FLOAT_EQ(boilerCentre.x, 41);
    EXPECT_FLOAT_EQ(logic->iuranusVolumes.Find("iuranus_only")->GetReferencePoint().x, 1);
    EXPECT_EQ(logic->timers, TimerManager::Existing());
    EXPECT_EQ(logic->userEvents, UserEventRunner::Existing());
    EXPECT_NE(logic->timers, nullptr);
    EXPECT_NE(logic->userEvents, nullptr);
    EXPECT_EQ(LogicManager::Instance(), logic);
}

TEST_F(LogicManagerTest, OnlyThePlayStatesTestTheirPlanetsVolumesButEveryCallerAdvancesTheTimers) {
    struct Case {
        const char* state;  // null: no current state
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"iuranus_state", {"enter iuranus"}},
        {"boiler_state", {"enter boiler"}},
        {"iuranus_to_boiler_state", {}},
        {"pause_iuranus_state", {}},
        {"Iuranus_state", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "none");
        Notes().clear();
        logic->timers->Clear();
        for (auto* volumes : {&logic->iuranusVolumes, &logic->boilerVolumes}) {
            // Cleared so the enter script can fire again in every case.
            volumes->Find("zone")->playerWasInside = false;
        }
        RecordingState state(c.state ? c.state : "");
        currentState = c.state ? &state : nullptr;
        logic->timers->AddTimer("t", 5);
        logic->Update(0.25f);
        EXPECT_EQ(Notes(), c.notes);
        ASSERT_NE(logic->timers->FindTimer("t"), nullptr);
        // The timers advance by the frame's 0.25 whatever the state.
        EXPECT_FLOAT_EQ(logic->timers->FindTimer("t")->elapsed, 0.25f);
        // Cleared because the local RecordingState dies at the end of the iteration.
        currentState = nullptr;
    }
}

TEST_F(LogicManagerTest, ATimerAVolumeScriptCreatesIsAdvancedInTheSameFrame) {
    Script("logic_volumes/iuranus/on_enter_zone.lua", "note(\"enter\")\ntest_add_timer(\"soon\", 0.5)\n");
    TimeoutScript("soon", Noting("soon"));
    RecordingState state("iuranus_state");
    currentState = &state;
    // The timer made by the volume script runs out within this same frame, so the volumes are
    // tested before the timers advance.
    logic->Update(1);
    EXPECT_EQ(Notes(), std::vector<std::string>({"enter", "soon"}));
    EXPECT_TRUE(logic->timers->timers.empty());
}

TEST_F(LogicManagerTest, UserEventsRunTheirScriptAtOnceAndNest) {
    Script("user_events/outer.lua", "note(\"outer begins\")\ntest_fire(\"inner\")\nnote(\"outer ends\")\n");
    Script("user_events/inner.lua", Noting("inner"));
    Script("user_events/broken.lua", "note(\"broken\")\nthis is not lua\n");
    logic->FireUserEvent("outer");
    EXPECT_EQ(Notes(), std::vector<std::string>({"outer begins", "inner", "outer ends"}));

    Notes().clear();
    // Run returns 0 when the script ran. A missing script or one that does not load returns
    // nonzero.
    EXPECT_EQ(logic->userEvents->Run("inner"), 0);
    EXPECT_NE(logic->userEvents->Run("no_such_event"), 0);
    EXPECT_NE(logic->userEvents->Run("broken"), 0);  // does not load: nothing runs
    // A missing event raises nothing, so only "inner" is noted.
    logic->FireUserEvent("no_such_event");
    EXPECT_EQ(Notes(), std::vector<std::string>({"inner"}));
}

TEST_F(LogicManagerTest, WorldCodeRaisesUserEventsThroughTheRunnerWhileItLives) {
    Script("user_events/from_world.lua", Noting("from world"));
    EXPECT_EQ(RaiseUserEvent("from_world"), 0);
    EXPECT_EQ(Notes(), std::vector<std::string>({"from world"}));

    LogicManager::Destroy();
    Notes().clear();
    // Destroy removes the hook, so world code can still call RaiseUserEvent but nothing runs.
    EXPECT_EQ(GetUserEventHook(), nullptr);
    EXPECT_EQ(RaiseUserEvent("from_world"), 0);  // no runner: nothing runs
    EXPECT_TRUE(Notes().empty());
}

TEST_F(LogicManagerTest, TeardownFreesTheTimersAndEventsThenTheBoilerVolumesThenTheIuranusOnes) {
    logic->timers->AddTimer("pending", 9);
    logic->timers->AddTimer("pending", 9);
    logic->iuranusVolumes["probe"] = new ProbeVolume("iuranus");
    logic->boilerVolumes["probe"] = new ProbeVolume("boiler");
    LogicManager::Destroy();
    // The timers are gone before either volume is deleted, and boiler's volumes go before
    // iuranus's.
    EXPECT_EQ(Notes(), std::vector<std::string>({"boiler without timers", "iuranus without timers"}));
    EXPECT_EQ(LogicManager::Existing(), nullptr);
    EXPECT_EQ(TimerManager::Existing(), nullptr);
    EXPECT_EQ(UserEventRunner::Existing(), nullptr);

    // A new root starts from fresh timers and reads the files again.
    LogicManager* again = LogicManager::Instance();
    // None of the "pending" timers survive into the new root.
    EXPECT_TRUE(again->timers->timers.empty());
    EXPECT_EQ(again->timers, TimerManager::Existing());
    EXPECT_EQ(again->userEvents, UserEventRunner::Existing());
    EXPECT_NE(again->iuranusVolumes.Find("zone"), nullptr);
}

}  // namespace

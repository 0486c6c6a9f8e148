// The iuranus planet elements: what each child element does to the open
// element, the radii and slots the enemies ask for, the scripts' mouth and
// ass requests on the element pairs, and the real elements file.
#include "engine/data/DataLocatorManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "support/TestData.h"
#include "world/ai/AssBehaviour.h"
#include "world/ai/IEdibleEnemies.h"
#include "world/ai/IPlanetElements.h"
#include "world/ai/MouthBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/MouthAnimation.h"
#include "world/animation/TongueAnimation.h"
#include "world/planet/PlanetManager.h"

#include <cal3d/loader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// "g": idle -> ""+eat (an action, the cycle cleared) and idle -> chew (a cycle).
const char* kGraphs =
    "<animation_state_graphs><animation_states name=\"g\">"
    "<animation_state cycle=\"idle\" action=\"\"/><animation_state cycle=\"\" action=\"eat\"/>"
    "<animation_state cycle=\"chew\" action=\"\"/>"
    "<animation_relation source_cycle=\"idle\" source_action=\"\" target_cycle=\"\" target_action=\"eat\"/>"
    "<animation_relation source_cycle=\"idle\" source_action=\"\" target_cycle=\"chew\" target_action=\"\"/>"
    "</animation_states></animation_state_graphs>";

// A fixture that builds a one-planet world called home, centred at (0, 5, 0) with radius 10. It
// also writes the graph "g" and an elements file, then creates the elements manager from them.
class IuranusPlanetElements : public testing::Test {
protected:
    // Each test calls Load once, and it must come before any use of the manager. The caller's
    // elements are wrapped in the iuranus_elements root.
    IuranusPlanetElementsManager& Load(const std::string& elements) {
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"home\"><planet name=\"home\">"
                   "<localization transform=\"1 0 0 0 1 0 0 0 1 0 5 0\" radius=\"10\"/></planet></planets>");
        data.Write("xml", "animation_state_graphs.xml", kGraphs);
        // The iuranus subfolder has to exist before the elements file can be written into it.
        std::filesystem::create_directories(data.OwnFolder("xml") + "iuranus");
        data.Write("xml", "iuranus/iuranus_elements.xml", "<iuranus_elements>" + elements + "</iuranus_elements>");
        data.WriteLocation();
        // The planet manager is created before the elements manager, which is why the mouth's
        // offset of 2 lands at (0, 7, 0) on a planet at (0, 5, 0).
        PlanetManager::Instance();
        return *IuranusPlanetElementsManager::Instance();
    }
    // Puts every element in the graph's idle state.
    void Idle(IuranusPlanetElementsManager& manager) {
        AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find("g");
        // An ASSERT inside a void helper only returns from Idle, so the calling test carries on;
        // gtest still marks it failed.
        ASSERT_NE(graph, nullptr);
        // From idle, kGraphs has exactly two ways out: to action "eat" with the cycle cleared, and
        // to cycle "chew". So idle decides which requests can be satisfied.
        for (auto& entry : manager) entry.second->animationState = FindAnimationState(graph, "idle", "");
    }
    TestData data;
};

TEST_F(IuranusPlanetElements, ReadsRadiiMindsAndControllersOfTheOpenElement) {
    IuranusPlanetElementsManager& m = Load(
        "<element name=\"mouth\"><localization transform=\"1 0 0 0 1 0 0 0 1 0 2 0\"/>"
        "<radius value=\"3\"/><ai_controller name=\"mouth_behaviour\" num_slots=\"0\"/>"
        "<animation_controller name=\"mouth_animation\"/></element>"
        "<element name=\"ass\"><radius value=\"4.5\"/><ai_controller name=\"ass_behaviour\" num_slots=\"2\"/>"
        "<ai_controller name=\"brain\"/></element>"
        "<element name=\"tongue\"><radius value=\"9\"/><animation_controller name=\"tongue_animation\"/>"
        "<animation_controller name=\"other\"/></element>");
    ASSERT_EQ(m.size(), 3u);
    // One manager serves as both installed interfaces, so enemies reach the same object through
    // either one.
    EXPECT_EQ(IPlanetElements::Installed(), &m);
    EXPECT_EQ(IEdibleEnemies::Installed(), &m);
    const struct {
        const char* name;
        float radius;
    } radii[] = {{"mouth", 3}, {"ass", 4.5f}, {"tongue", -1}, {"land", -1}, {"", -1}};
    for (const auto& r : radii) EXPECT_EQ(m.GetRadius(r.name), r.radius) << r.name;

    IntelligentObject* mouth = m.Find("mouth");
    ASSERT_NE(mouth, nullptr);
    EXPECT_NE(dynamic_cast<MouthBehaviour*>(mouth->aiController), nullptr);
    EXPECT_NE(dynamic_cast<MouthAnimation*>(mouth->animationController), nullptr);
    // Parented on the planet at (0, 5, 0).
    EXPECT_EQ(mouth->position, D3DXVECTOR3(0, 7, 0));
    // The ass lists ass_behaviour and then an unknown "brain", and the tongue lists
    // tongue_animation and then "other". The known controller still ends up on each element.
    EXPECT_NE(dynamic_cast<AssBehaviour*>(m.Find("ass")->aiController), nullptr);
    EXPECT_NE(dynamic_cast<TongueAnimation*>(m.Find("tongue")->animationController), nullptr);
    EXPECT_EQ(m.Find("tongue")->aiController, nullptr);
}

TEST_F(IuranusPlanetElements, SlotsOfTheNamedElementOnly) {
    IuranusPlanetElementsManager& m = Load(
        "<element name=\"mouth\"><ai_controller name=\"mouth_behaviour\" num_slots=\"0\"/></element>"
        "<element name=\"ass\"><ai_controller name=\"ass_behaviour\" num_slots=\"2\"/></element>"
        "<element name=\"land\"/>");
    // With num_slots 0, the mouth has no slot to hand out.
    EXPECT_EQ(m.GetFreeSlot("mouth"), nullptr);
    AISlot* first = m.GetFreeSlot("ass");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.IndexOfSlot("ass", first), 0);
    // Repeated lookups of the same index return the same slot pointer.
    EXPECT_EQ(m.SlotAt("ass", 1), m.SlotAt("ass", 1));
    EXPECT_NE(m.SlotAt("ass", 1), nullptr);
    // The ass has two slots, so index 99 falls outside them.
    EXPECT_EQ(m.SlotAt("ass", 99), nullptr);
    // No element, or an element without a slot controller.
    for (const char* name : {"nose", "land"}) {
        EXPECT_EQ(m.GetFreeSlot(name), nullptr) << name;
        EXPECT_EQ(m.IndexOfSlot(name, first), -1) << name;
        EXPECT_EQ(m.SlotAt(name, 0), nullptr) << name;
    }
}

TEST_F(IuranusPlanetElements, ARepeatedNameTakesTheEarlierElementsPlace) {
    IuranusPlanetElementsManager& m = Load(
        "<element name=\"mouth\"><radius value=\"1\"/><ai_controller name=\"mouth_behaviour\" num_slots=\"1\"/>"
        "</element><element name=\"mouth\"><radius value=\"2\"/></element>");
    // The second mouth replaces the first entirely. The first one's controller is dropped, and the
    // radius becomes 2.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.Find("mouth")->aiController, nullptr);
    EXPECT_EQ(m.GetRadius("mouth"), 2.0f);
}

TEST_F(IuranusPlanetElements, AnimMouthRequestsOnTheMouthThenTheLand) {
    IuranusPlanetElementsManager& m =
        Load("<element name=\"mouth\"/><element name=\"land\"/><element name=\"ass\"/><element name=\"ass_inside\"/>");
    Idle(m);
    const struct {
        int nameIsAction;
        const char* name;
        const char* cycle;   // of the requested target; null: no request
        const char* action;
    } cases[] = {{1, "eat", "", "eat"}, {0, "eat", nullptr, nullptr}, {2, "eat", nullptr, nullptr},
                 {0, "chew", "chew", ""}, {2, "chew", "chew", ""}, {1, "chew", nullptr, nullptr}};
    for (const auto& c : cases) {
        // Pending requests are cleared before each case so one left by an earlier case cannot pass
        // this one.
        for (auto& entry : m) entry.second->pendingRelation = nullptr;
        m.AnimMouth(c.nameIsAction, c.name);
        // AnimMouth makes the same request on the mouth and on the land.
        for (const char* element : {"mouth", "land"}) {
            AnimationRelation* r = m.Find(element)->pendingRelation;
            if (!c.cycle) {
                EXPECT_EQ(r, nullptr) << element << " " << c.nameIsAction << c.name;
                continue;
            }
            ASSERT_NE(r, nullptr) << element << " " << c.nameIsAction << c.name;
            EXPECT_EQ(r->target->cycle, c.cycle);
            EXPECT_EQ(r->target->action, c.action);
        }
        // A mouth request never reaches the ass pair.
        EXPECT_EQ(m.Find("ass")->pendingRelation, nullptr);
        EXPECT_EQ(m.Find("ass_inside")->pendingRelation, nullptr);
    }
    // AnimAss makes its request on both the ass and ass_inside.
    m.AnimAss(1, "eat");
    EXPECT_NE(m.Find("ass")->pendingRelation, nullptr);
    EXPECT_NE(m.Find("ass_inside")->pendingRelation, nullptr);
}

TEST_F(IuranusPlanetElements, WithoutAMouthTheLandIsNotTouchedEither) {
    IuranusPlanetElementsManager& m = Load("<element name=\"land\"/><element name=\"ass_inside\"/>");
    Idle(m);
    // The land is left alone when there is no mouth, and ass_inside is left alone when there is no
    // ass.
    m.AnimMouth(1, "eat");
    m.AnimAss(1, "eat");
    EXPECT_EQ(m.Find("land")->pendingRelation, nullptr);
    EXPECT_EQ(m.Find("ass_inside")->pendingRelation, nullptr);
}

TEST(IuranusPlanetElementsData, TheRealElementsAreModelsInTheirGraphsThatAnswerTheScripts) {
    TestData data;
    data.WriteLocation();
    // This cal3d loading mode is a global setting, so it is set before the manager loads the real
    // models.
    CalLoader::setLoadingMode(LOADER_ROTATE_X_AXIS);
    IuranusPlanetElementsManager* m = IuranusPlanetElementsManager::Instance();
    // Every shipped element starts in "idle" with a model, a mesh and an animation controller.
    for (const char* name : {"mouth", "land", "ass", "ass_inside", "tongue"}) {
        IntelligentObject* element = m->Find(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_NE(element->GetCalModel(), nullptr) << name;
        EXPECT_NE(element->mesh, nullptr) << name;
        ASSERT_NE(element->animationState, nullptr) << name;
        EXPECT_EQ(element->animationState->cycle, "idle") << name;
        EXPECT_NE(element->animationController, nullptr) << name;
    }
    EXPECT_GT(m->GetRadius("mouth"), 0);
    EXPECT_GT(m->GetRadius("ass"), 0);
    EXPECT_NE(m->GetFreeSlot("mouth"), nullptr);
    EXPECT_NE(m->GetFreeSlot("ass"), nullptr);
    // The mouth stands on the planet's surface, the ass too, a quarter of
    // the way round from it or more: out of sight of each other.
    const D3DXVECTOR3 mouth = m->Find("mouth")->position;
    const D3DXVECTOR3 ass = m->Find("ass")->position;
    // Both elements sit about 15 units from the origin.
    EXPECT_NEAR(D3DXVec3Length(&mouth), 15, 0.5f);
    EXPECT_NEAR(D3DXVec3Length(&ass), 15, 0.5f);
    // cos(1.4) is about 0.17, and 1.4 radians is about 80 degrees. A cosine below that means the
    // two positions are more than 80 degrees apart as seen from the origin.
    EXPECT_LT(D3DXVec3Dot(&mouth, &ass) / (D3DXVec3Length(&mouth) * D3DXVec3Length(&ass)), std::cos(1.4f))
        << "80 degrees or more apart";

    // The scripts' requests: anim_mouth(1, "eat"), anim_ass(1, "little_fart").
    m->AnimMouth(1, "eat");
    m->AnimAss(1, "little_fart");
    for (const char* name : {"mouth", "land", "ass", "ass_inside"}) {
        EXPECT_NE(m->Find(name)->pendingRelation, nullptr) << name;
    }

    // The tongue curls once its wait is over and rests again back in "idle".
    IntelligentObject* tongue = m->Find("tongue");
    auto* stir = dynamic_cast<TongueAnimation*>(tongue->animationController);
    ASSERT_NE(stir, nullptr);
    // Making the elapsed time equal the wait means the very next Update starts the "moving"
    // action.
    stir->waited = stir->wait;
    stir->Update(tongue, 0.05f);
    EXPECT_EQ(tongue->animationState->action, "moving");
    float t = 0;
    // The loop is capped at 5 seconds, or 100 steps of 0.05, so a tongue that never stops moving
    // fails the test instead of hanging it.
    while (tongue->animationState->action == "moving" && t < 5) {
        stir->Update(tongue, 0.05f);
        t += 0.05f;
    }
    EXPECT_EQ(tongue->animationState->cycle, "idle");
    EXPECT_LT(t, 5.0f);
    // After the curl, the elapsed time starts again near zero, and the new wait falls between 5
    // and 15 seconds.
    EXPECT_LT(stir->waited, 0.1f);
    EXPECT_GE(stir->wait, 5.0f);
    EXPECT_LE(stir->wait, 15.0f);
}

}  // namespace

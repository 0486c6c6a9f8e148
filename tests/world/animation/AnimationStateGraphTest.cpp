// Animation state graphs: reading the file, finding relations, and the graph
// step driving real Cal3D on the generated player.
#include "AnimationTestKit.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/IAnimationController.h"

#include <gtest/gtest.h>

#include <set>

using animtest::CalData;

namespace {

// Wraps graph bodies in the XML header and the graphs root element the file is read from.
std::string Graphs(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<graphs>\n" + body + "</graphs>\n";
}

struct GraphData {
    // With XML the test writes its own graph file beside the built core model list and points the
    // data there; with none nothing is written, and lookups read the game's own graphs, as
    // GameGraphs does.
    explicit GraphData(const std::string& graphsXml = "") {
        if (!graphsXml.empty()) {
            cal.data.Write("xml", "animation_state_graphs.xml", graphsXml);
            cal.data.CopyBuilt("xml", "xml", "cal_core_models.xml");
            cal.data.WriteLocation();
        }
    }
    // Destroys the factory after each test so the next lookup reads again from that test's data
    // instead of graphs already loaded.
    ~GraphData() { AnimationStateGraphFactory::Destroy(); }
    AnimationStateGraph* Graph(const char* name) { return AnimationStateGraphFactory::Instance()->Find(name); }

    CalData cal;
};

// Tags are taken in file order: the first next_animation and the first relation come before any
// state and link nothing, those naming nobody are dropped, and both later a-to-b relations are
// kept, so a ends with two relations and only x gets a next.
TEST(AnimationStateGraphFactory, ReadsStatesRelationsAndNextStatesInFileOrder) {
    GraphData data(Graphs(R"(<animation_states name="g">
  <next_animation cycle="a" action="" next_cycle="b" next_action=""/>
  <animation_relation source_cycle="a" source_action="" target_cycle="b" target_action=""/>
  <animation_state cycle="a" action=""/>
  <animation_state cycle="b" action=""/>
  <animation_state cycle="" action="x"/>
  <animation_relation source_cycle="a" source_action="" target_cycle="b" target_action="" blend_time="0.3"
      clear_time="0.4" must_finish="1" cancel_cycle="2" cancel_action="1"/>
  <animation_relation source_cycle="a" source_action="" target_cycle="b" target_action="" blend_time="9"/>
  <animation_relation source_cycle="nobody" source_action="" target_cycle="b" target_action=""/>
  <animation_relation source_cycle="b" source_action="" target_cycle="nobody" target_action=""/>
  <next_animation cycle="" action="x" next_cycle="a" next_action=""/>
  <next_animation cycle="nobody" action="x" next_cycle="a" next_action=""/>
  <next_animation cycle="b" action="" next_cycle="nobody" next_action=""/>
</animation_states>)"));
    AnimationStateGraph* g = data.Graph("g");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->states.size(), 3u);
    AnimationState* a = FindAnimationState(g, "a", "");
    AnimationState* b = FindAnimationStateByCycle(g, "b");
    AnimationState* x = FindAnimationState(g, "", "x");
    ASSERT_TRUE(a && b && x);
    EXPECT_EQ(a->next, nullptr);  // its next_animation came before the states
    EXPECT_EQ(x->next, a);
    EXPECT_EQ(b->next, nullptr);
    // The early relation found no states; those naming unknown states are
    // skipped, never stored half made.
    ASSERT_EQ(a->relations.size(), 2u);
    EXPECT_TRUE(b->relations.empty());
    const AnimationRelation* r = a->relations[0];
    EXPECT_EQ(r->source, a);
    EXPECT_EQ(r->target, b);
    EXPECT_FLOAT_EQ(r->blendTime, 0.3f);
    EXPECT_FLOAT_EQ(r->clearTime, 0.4f);
    EXPECT_TRUE(r->mustFinish);
    EXPECT_FALSE(r->cancelCycle);  // only the value 1 sets a flag
    EXPECT_TRUE(r->cancelAction);
    // Two relations to one target: the first written wins.
    EXPECT_EQ(FindAnimationRelation(a, "b", 0, false), r);
    // An empty cycle name finds no state, even though the action-only state x has an empty cycle.
    EXPECT_EQ(FindAnimationStateByCycle(g, ""), nullptr);
    EXPECT_EQ(FindAnimationState(nullptr, "a", ""), nullptr);
}

// The second g replaces the first whole. The inner animation_states opens no graph: its state
// lands in g and its end tag closes g, so both the after state and the outside state past the last
// graph are lost.
TEST(AnimationStateGraphFactory, ALaterGraphOfTheSameNameWinsAndNestingIsIgnored) {
    GraphData data(Graphs(R"(<animation_states name="g"><animation_state cycle="old" action=""/></animation_states>
<animation_states name="g"><animation_state cycle="new" action=""/>
  <animation_states name="inner"><animation_state cycle="nested" action=""/></animation_states>
  <animation_state cycle="after" action=""/>
</animation_states>
<animation_state cycle="outside" action=""/>)"));
    AnimationStateGraph* g = data.Graph("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(FindAnimationStateByCycle(g, "old"), nullptr);
    EXPECT_NE(FindAnimationStateByCycle(g, "new"), nullptr);
    EXPECT_NE(FindAnimationStateByCycle(g, "nested"), nullptr);  // read into the open graph
    EXPECT_EQ(FindAnimationStateByCycle(g, "after"), nullptr);   // the inner end tag closed it
    EXPECT_EQ(data.Graph("inner"), nullptr);
    EXPECT_EQ(data.Graph(nullptr), nullptr);
}

// Only the test's own xml folder is pointed at and no graph file is written there, so even the
// player graph is absent and the lookup gives null.
TEST(AnimationStateGraphFactory, AMissingFileGivesNoGraphs) {
    GraphData data;
    data.cal.data.OwnFolder("xml");
    data.cal.data.WriteLocation();
    EXPECT_EQ(data.Graph("player"), nullptr);
}

// A small graph over the player's animations for the lookups and the step.
const char* const kSmallGraph = R"(<animation_states name="small">
  <animation_state cycle="walk" action=""/>
  <animation_state cycle="walk" action="kick"/>
  <animation_state cycle="" action="kick"/>
  <animation_state cycle="idle" action=""/>
  <animation_state cycle="" action="hit"/>
  <animation_state cycle="" action="missing"/>
  <animation_state cycle="" action=""/>
  <animation_relation source_cycle="walk" source_action="" target_cycle="walk" target_action="kick"/>
  <animation_relation source_cycle="walk" source_action="" target_cycle="" target_action="kick"/>
  <animation_relation source_cycle="walk" source_action="" target_cycle="idle" target_action=""
      cancel_cycle="1" blend_time="0.1" clear_time="0.1"/>
  <animation_relation source_cycle="walk" source_action="" target_cycle="" target_action="hit" must_finish="1"/>
  <animation_relation source_cycle="walk" source_action="" target_cycle="" target_action="missing" cancel_cycle="1"/>
  <animation_relation source_cycle="walk" source_action="kick" target_cycle="walk" target_action="" must_finish="1"/>
  <animation_relation source_cycle="walk" source_action="kick" target_cycle="" target_action="hit"/>
  <animation_relation source_cycle="" source_action="hit" target_cycle="idle" target_action="" must_finish="1"/>
  <animation_relation source_cycle="" source_action="missing" target_cycle="" target_action=""/>
  <next_animation cycle="walk" action="kick" next_cycle="walk" next_action=""/>
  <next_animation cycle="" action="hit" next_cycle="idle" next_action=""/>
</animation_states>
)";

TEST(CycleAndActionOf, AreTheCurrentStatesOrEmptyWithoutOne) {
    AnimatedObject object;
    EXPECT_EQ(CycleOf(object), "");
    EXPECT_EQ(ActionOf(object), "");
    AnimationState state;
    state.cycle = "jog";
    state.action = "kick";
    object.animationState = &state;
    EXPECT_EQ(CycleOf(object), "jog");
    EXPECT_EQ(ActionOf(object), "kick");
    // The pointer is cleared before the local state, declared after object, goes out of scope.
    object.animationState = nullptr;
}

TEST(FindAnimationRelation, KeepsOrClearsTheOtherHalfOfTheState) {
    GraphData data(Graphs(kSmallGraph));
    AnimationStateGraph* g = data.Graph("small");
    ASSERT_NE(g, nullptr);
    AnimationState* walk = FindAnimationState(g, "walk", "");
    AnimationState* walkKick = FindAnimationState(g, "walk", "kick");
    AnimationState* kickAlone = FindAnimationState(g, "", "kick");
    AnimationState* idle = FindAnimationState(g, "idle", "");
    struct Case {
        const char* name;
        int nameIsAction;
        bool clearOther;
        AnimationState* target;
    };
    // From walk, an action name with clearOther false keeps the walk cycle and gives (walk, kick);
    // with clearOther true it gives the action-only kick state. A cycle name finds idle either
    // way, as walk has no action to keep. jog has no relation, and kick is no cycle.
    const Case cases[] = {
        {"kick", 1, false, walkKick}, {"kick", 1, true, kickAlone}, {"idle", 0, false, idle},
        {"idle", 2, false, idle},  // any value but 1 names a cycle
        {"idle", 0, true, idle},      {"jog", 0, false, nullptr},   {"kick", 0, false, nullptr},
    };
    for (const Case& c : cases) {
        AnimationRelation* r = FindAnimationRelation(walk, c.name, c.nameIsAction, c.clearOther);
        EXPECT_EQ(r ? r->target : nullptr, c.target) << c.name << " " << c.nameIsAction << " " << c.clearOther;
    }
    // Asking for the cycle from the kick state keeps the kick: (walk, kick) itself has no relation.
    EXPECT_EQ(FindAnimationRelation(walkKick, "walk", 0, false), nullptr);
    // Clearing the kick instead leads to plain walk, the first relation written for walk with
    // kick.
    EXPECT_EQ(FindAnimationRelation(walkKick, "walk", 0, true), walkKick->relations[0]);
    // An object without a graph position finds nothing (and does not crash).
    EXPECT_EQ(FindAnimationRelation(nullptr, "walk", 0, false), nullptr);
}

// Walk to hit must finish, so the request is refused and nothing becomes pending. A later accepted
// request replaces the pending one (kick, then idle), a refused one (jog) leaves it, and an owner
// with no state, or no owner, is refused.
TEST(RequestAnimation, TakesOnlyRelationsThatNeedNotFinishAndTheLastRequestWins) {
    GraphData data(Graphs(kSmallGraph));
    AnimationStateGraph* g = data.Graph("small");
    AnimatedObject owner;
    owner.animationState = FindAnimationState(g, "walk", "");
    EXPECT_FALSE(RequestAnimation(&owner, "hit", 1, true));  // must finish
    EXPECT_EQ(owner.pendingRelation, nullptr);
    EXPECT_TRUE(RequestAnimation(&owner, "kick", 1, false));
    EXPECT_TRUE(RequestAnimation(&owner, "idle", 0, false));
    ASSERT_NE(owner.pendingRelation, nullptr);
    EXPECT_EQ(owner.pendingRelation->target->cycle, "idle");
    EXPECT_FALSE(RequestAnimation(&owner, "jog", 0, false));
    EXPECT_EQ(owner.pendingRelation->target->cycle, "idle");
    owner.animationState = nullptr;
    EXPECT_FALSE(RequestAnimation(&owner, "kick", 1, false));
    EXPECT_FALSE(RequestAnimation(nullptr, "kick", 1, false));
}

// The generated player with a graph, standing in the graph's "walk" state.
struct Walker {
    // Builds the player model from the test data and puts the owner in the graph's walk state with
    // the walk cycle already blended in, so graph and mixer agree before the first step.
    explicit Walker(const std::string& graph = kSmallGraph, const char* graphName = "small")
        : data(Graphs(graph)), graph(data.Graph(graphName)) {
        owner.SetCalModel(NewCalModelInstance(data.cal.Entry("player")));
        owner.animationState = FindAnimationState(this->graph, "walk", "");
        if (owner.GetCalModel()) animtest::BlendCycle(owner.GetCalModel(), owner.GetAnimationId("walk"), 1.0f, 0.0f);
    }
    CalModel* Model() { return owner.GetCalModel(); }
    size_t Actions() { return animtest::ActionCount(Model()); }
    CalCoreAnimation* Core(const char* name) {
        return data.cal.Entry("player")->coreModel->getCoreAnimation(owner.GetAnimationId(name));
    }
    // Steps at 60 Hz, setting the time scale before each step as the
    // controllers do, until the state changes; the seconds it took.
    float StepUntilLeft(const AnimationState* state, float timeScale, float limit = 5.0f) {
        float t = 0;
        while (owner.animationState == state && t < limit) {
            // Set before every step because each step returns the scale to its base afterwards.
            owner.timeScale = timeScale;
            StepAnimationGraph(&owner, 1.0f / 60.0f);
            t += 1.0f / 60.0f;
        }
        return t;
    }

    GraphData data;
    AnimationStateGraph* graph;
    AnimatedObject owner;
};

TEST(StepAnimationGraph, AnActionRunsOutAndTheStateMovesOnToItsNext) {
    Walker w;
    ASSERT_NE(w.owner.GetCalModel(), nullptr);
    ASSERT_TRUE(RequestAnimation(&w.owner, "kick", 1, false));
    // One step applies the pending kick: the owner is in (walk, kick), nothing is pending and one
    // action plays.
    const AnimationRelation* applied = StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    ASSERT_NE(applied, nullptr);
    AnimationState* kicking = FindAnimationState(w.graph, "walk", "kick");
    EXPECT_EQ(w.owner.animationState, kicking);
    EXPECT_EQ(w.owner.pendingRelation, nullptr);
    EXPECT_EQ(w.Actions(), 1u);
    // While the kick plays nothing is pending; once the list is empty the
    // step leaves the must-finish relation to the next state pending...
    float t = 0;
    while (w.Actions() != 0 && t < 2.0f) {
        EXPECT_EQ(w.owner.pendingRelation, nullptr);
        StepAnimationGraph(&w.owner, 1.0f / 60.0f);
        t += 1.0f / 60.0f;
    }
    EXPECT_NEAR(t, 0.5f, 0.05f);  // the kick's own length at factor 1
    // The must-finish relation may become pending on the step that empties the action list or on
    // the next one, so at most one more step is taken.
    if (!w.owner.pendingRelation) StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    ASSERT_NE(w.owner.pendingRelation, nullptr);
    EXPECT_TRUE(w.owner.pendingRelation->mustFinish);
    // ...and the next step takes it.
    EXPECT_EQ(StepAnimationGraph(&w.owner, 1.0f / 60.0f)->target, FindAnimationState(w.graph, "walk", ""));
    EXPECT_EQ(w.owner.animationState, FindAnimationState(w.graph, "walk", ""));
}

struct Factor {
    float speed;
    float timeScale;
    float expected;  // the time factor
};

// Names each case in gtest's output by its inputs.
void PrintTo(const Factor& f, std::ostream* os) { *os << "speed " << f.speed << " scale " << f.timeScale; }

class TimeFactor : public ::testing::TestWithParam<Factor> {};

TEST_P(TimeFactor, AnActionOfDurationDLastsDOverF) {
    Walker w;
    ASSERT_NE(w.owner.GetCalModel(), nullptr);
    const Factor& f = GetParam();
    w.owner.speed = f.speed;
    w.owner.timeScale = f.timeScale;
    ASSERT_TRUE(RequestAnimation(&w.owner, "kick", 1, false));
    // A zero step applies the request without advancing time, so the factor is read before
    // anything plays.
    StepAnimationGraph(&w.owner, 0.0f);
    EXPECT_FLOAT_EQ(animtest::MixerTimeFactor(w.Model()), f.expected);
    EXPECT_EQ(w.owner.timeScale, 1.0f);  // back to 1 after every step
    // The kick action itself keeps factor 1; all the scaling sits on the mixer.
    EXPECT_EQ(animtest::ActionTimeFactors(w.Model()), std::vector<float>{1.0f});
    float t = 0;
    while (w.Actions() != 0 && t < 5.0f) {
        w.owner.timeScale = f.timeScale;
        StepAnimationGraph(&w.owner, 1.0f / 120.0f);
        t += 1.0f / 120.0f;
    }
    const float duration = animtest::Duration(w.data.cal.Entry("player")->coreModel, w.owner.GetAnimationId("kick"));
    // The time taken matches duration over factor: the half-second kick at factor 1.75 runs out
    // after about 0.29 s.
    EXPECT_NEAR(t, duration / f.expected, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Factors, TimeFactor,
                         ::testing::Values(Factor{0, 1, 1.0f}, Factor{0, 2, 2.0f}, Factor{7, 1, 0.875f},
                                           Factor{7, 2, 1.75f}, Factor{3, 0.5f, 0.375f}));

// A controller of the enemy's type name, so the step keeps its base time scale.
class EnemyLike : public IAnimationController {
public:
    void Update(AnimatedObject*, float) override {}
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return name; }
    // Only the type name matters to the step; the position and orientation are storage the
    // interface asks for.
    std::string name = "enemy_animation";
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation{0, 0, 0, 1};
};

TEST(StepAnimationGraph, EnemyAndBoilerControllersReturnToTheBaseTimeScale) {
    // With base 0.6 and scale 4, one step returns the enemy and boiler types to 0.6 but the player
    // type to 1.
    for (const char* type : {"enemy_animation", "boiler_animation", "player_animation"}) {
        Walker w;
        auto* controller = new EnemyLike;
        controller->name = type;
        w.owner.SetAnimationController(controller);
        w.owner.baseTimeScale = 0.6f;
        w.owner.timeScale = 4;
        StepAnimationGraph(&w.owner, 0.01f);
        EXPECT_EQ(w.owner.timeScale, std::string(type) == "player_animation" ? 1.0f : 0.6f) << type;
    }
}

TEST(StepAnimationGraph, AnActionTheModelLacksMakesItsStateLastOneFrame) {
    Walker w;
    // clearOther true leads to the action-only missing state, an action the player model does not
    // have.
    AnimationRelation* toMissing = FindAnimationRelation(w.owner.animationState, "missing", 1, true);
    ASSERT_NE(toMissing, nullptr);
    w.owner.pendingRelation = toMissing;
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    // The state is entered but no action starts, so the list is empty at once and, after this one
    // step, the relation on to the empty state is already pending.
    EXPECT_EQ(w.owner.animationState->action, "missing");
    EXPECT_EQ(w.Actions(), 0u);
    ASSERT_NE(w.owner.pendingRelation, nullptr);  // already on its way to the empty state
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    EXPECT_EQ(w.owner.animationState, FindAnimationState(w.graph, "", ""));
}

TEST(StepAnimationGraph, FromAnActionStateWithoutCancelActionTheNewActionDoesNotStart) {
    Walker w;
    ASSERT_TRUE(RequestAnimation(&w.owner, "kick", 1, false));
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    ASSERT_EQ(w.Actions(), 1u);
    // The kick-to-hit relation has no cancel_action, so the state becomes hit while the kick keeps
    // playing and hit never starts.
    ASSERT_TRUE(RequestAnimation(&w.owner, "hit", 1, true));  // kick -> hit keeps the kick
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    EXPECT_EQ(w.owner.animationState->action, "hit");
    ASSERT_EQ(w.Actions(), 1u);
    EXPECT_EQ(animtest::FirstAction(w.Model()), w.Core("kick"));
    // When the kick ends the hit state follows its own next at once.
    const float t = w.StepUntilLeft(w.owner.animationState, 1.0f);
    // Under 0.55 s: the hit state leaves as soon as the half-second kick ends, without hit ever
    // playing.
    EXPECT_LT(t, 0.55f);
    EXPECT_EQ(w.owner.animationState, FindAnimationState(w.graph, "idle", ""));
}

TEST(StepAnimationGraph, CancelCycleFadesTheSourceCycleOut) {
    Walker w;
    StepAnimationGraph(&w.owner, 0.1f);
    ASSERT_EQ(animtest::CycleCount(w.Model()), 1u);
    ASSERT_TRUE(RequestAnimation(&w.owner, "idle", 0, false));
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    EXPECT_EQ(w.owner.animationState, FindAnimationState(w.graph, "idle", ""));
    // Walk to idle cancels the cycle with 0.1 s blend and clear times; 30 frames are half a
    // second, enough for walk to fade out and be removed.
    for (int i = 0; i < 30; ++i) StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    ASSERT_EQ(animtest::CycleCount(w.Model()), 1u);  // walk faded out and went
    EXPECT_EQ(animtest::FirstCycle(w.Model()), w.Core("idle"));
}

TEST(StepAnimationGraph, WithoutAGraphPositionTheModelStillPlays) {
    Walker w;
    w.owner.animationState = nullptr;
    StepAnimationGraph(&w.owner, 0.0f);
    const CalVector before = animtest::Joint(w.owner.GetCalModel(), "l_foot");
    // With no state nothing is applied, so each step returns null, yet the mixer still advances
    // and the foot moves.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(StepAnimationGraph(&w.owner, 1.0f / 60.0f), nullptr);
    EXPECT_GT((animtest::Joint(w.owner.GetCalModel(), "l_foot") - before).length(), 0.01f);
}

TEST(StepAnimationGraph, AHiddenObjectKeepsItsPose) {
    Walker w;
    StepAnimationGraph(&w.owner, 0.1f);
    const CalVector before = animtest::Joint(w.owner.GetCalModel(), "l_foot");
    w.owner.visible = false;
    // A hidden object's steps leave the pose exactly as it was; the next visible step moves it
    // again.
    for (int i = 0; i < 12; ++i) StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    EXPECT_EQ((animtest::Joint(w.owner.GetCalModel(), "l_foot") - before).length(), 0.0f);
    w.owner.visible = true;
    StepAnimationGraph(&w.owner, 1.0f / 60.0f);
    EXPECT_GT((animtest::Joint(w.owner.GetCalModel(), "l_foot") - before).length(), 0.01f);
}

TEST(StepAnimationGraph, AnObjectWithoutAModelIsLeftAlone) {
    GraphData data(Graphs(kSmallGraph));
    AnimatedObject owner;
    owner.animationState = FindAnimationState(data.Graph("small"), "walk", "");
    // Even with a relation pending, an owner without a model is not moved: the step returns null,
    // keeps the state and leaves timeScale at 3 instead of resetting it.
    owner.pendingRelation = owner.animationState->relations[0];
    owner.timeScale = 3;
    EXPECT_EQ(StepAnimationGraph(&owner, 0.1f), nullptr);
    EXPECT_EQ(owner.animationState, FindAnimationState(data.Graph("small"), "walk", ""));
    EXPECT_EQ(owner.timeScale, 3.0f);
    EXPECT_EQ(StepAnimationGraph(nullptr, 0.1f), nullptr);
}

// The game's own graphs keep the rules the code relies on.
struct GameGraph {
    // The graph's name, the core model whose animations it must name, and a cycle that must have a
    // state.
    const char* graph;
    const char* coreModel;
    const char* initialCycle;
};

void PrintTo(const GameGraph& g, std::ostream* os) { *os << g.graph; }

class GameGraphs : public ::testing::TestWithParam<GameGraph> {};

TEST_P(GameGraphs, FollowTheRulesTheCodeImposes) {
    GraphData data;
    const GameGraph& p = GetParam();
    AnimationStateGraph* g = data.Graph(p.graph);
    ASSERT_NE(g, nullptr);
    CalCoreModelEntry* entry = data.cal.Entry(p.coreModel);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(FindAnimationStateByCycle(g, p.initialCycle), nullptr);
    for (const AnimationState* s : g->states) {
        for (const std::string& name : {s->cycle, s->action}) {
            // Every cycle and action a state names must exist once among the core model's
            // animation ids.
            if (!name.empty()) {
                EXPECT_EQ(entry->animationIds.count(name), 1u) << name;
            }
        }
        // targets catches two relations to one target, of which a lookup only ever finds the
        // first.
        std::set<const AnimationState*> targets;
        for (const AnimationRelation* r : s->relations) {
            const std::string what = s->cycle + "/" + s->action + " -> " + r->target->cycle + "/" + r->target->action;
            EXPECT_NE(r->target, s) << what << ": a self-relation is applied every frame";
            EXPECT_TRUE(targets.insert(r->target).second) << what << " twice";
            // Staying in the same non-empty cycle must not cancel it, and moving from one action
            // to a different one must cancel the first, or the new action does not start, as the
            // kick-to-hit test shows.
            if (r->target->cycle == s->cycle && !s->cycle.empty()) {
                EXPECT_FALSE(r->cancelCycle) << what;
            }
            if (!s->action.empty() && !r->target->action.empty() && s->action != r->target->action) {
                EXPECT_TRUE(r->cancelAction) << what << ": the new action would not start";
            }
            EXPECT_GT(r->blendTime, 0.0f) << what;
        }
        // An action state needs a relation to its next, or to the empty state when it has no next,
        // or it stays put once its action runs out.
        if (!s->action.empty()) {
            const std::string cycle = s->next ? s->next->cycle : "";
            const std::string action = s->next ? s->next->action : "";
            bool onward = false;
            for (const AnimationRelation* r : s->relations) {
                onward |= r->target->cycle == cycle && r->target->action == action;
            }
            EXPECT_TRUE(onward) << s->cycle << "/" << s->action << " never leaves when its action ends";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Data, GameGraphs,
                         ::testing::Values(GameGraph{"player", "player", "idle"},
                                           GameGraph{"arachnid", "arachnid", "emerge"}),
                         [](const auto& info) { return std::string(info.param.graph); });

// Walks the player graph: walk, kick while walking, jog during the kick with the kick kept, jog
// alone once it ends, prepare_jump into jumping, finish_jump back to idle, and a hit that has run
// out within 60 frames.
TEST(GameGraphs, ThePlayerKicksWalksAndJumpsThroughItsGraph) {
    GraphData data;
    AnimationStateGraph* g = data.Graph("player");
    ASSERT_NE(g, nullptr);
    AnimatedObject player;
    player.SetCalModel(NewCalModelInstance(data.cal.Entry("player")));
    player.animationState = FindAnimationStateByCycle(g, "idle");
    animtest::BlendCycle(player.GetCalModel(), player.GetAnimationId("idle"), 1.0f, 0.5f);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) StepAnimationGraph(&player, 1.0f / 60.0f);
    };
    auto state = [&] { return player.animationState->cycle + "/" + player.animationState->action; };
    EXPECT_TRUE(RequestAnimation(&player, "walk", 0, false));
    step(1);
    EXPECT_EQ(state(), "walk/");
    EXPECT_TRUE(RequestAnimation(&player, "kick", 1, false));
    step(1);
    EXPECT_EQ(state(), "walk/kick");
    EXPECT_TRUE(RequestAnimation(&player, "jog", 0, false));  // the stick during the kick
    step(1);
    EXPECT_EQ(state(), "jog/kick");
    EXPECT_FALSE(RequestAnimation(&player, "jog", 0, true));  // the stick cannot cut the kick short
    step(60);
    EXPECT_EQ(state(), "jog/");
    EXPECT_TRUE(RequestAnimation(&player, "prepare_jump", 1, true));
    step(1);
    EXPECT_EQ(state(), "/prepare_jump");
    step(90);
    EXPECT_EQ(state(), "jumping/");
    EXPECT_FALSE(RequestAnimation(&player, "idle", 0, false));  // no landing by the stick
    EXPECT_FALSE(RequestAnimation(&player, "kick", 1, false));  // no kick in the air
    EXPECT_TRUE(RequestAnimation(&player, "finish_jump", 1, true));
    step(1);
    EXPECT_EQ(state(), "/finish_jump");
    step(60);
    EXPECT_EQ(state(), "idle/");
    EXPECT_TRUE(RequestAnimation(&player, "hit", 1, true));
    step(60);
    EXPECT_EQ(state(), "idle/");
}

}  // namespace

// Animation state graphs: named graphs of states (a looping Cal3D cycle and a
// one-shot Cal3D action) joined by relations (transitions with blend and
// clear times), read from animation_state_graphs.xml and shared read-only
// by every object that uses them.
//
//   <animation_states name="player">
//     <animation_state cycle="idle" action=""/>
//     <animation_state cycle="idle" action="kick"/>
//     <animation_relation source_cycle="idle" source_action="" target_cycle="idle"
//         target_action="kick" blend_time="0.2" clear_time="0.2"
//         must_finish="0" cancel_cycle="0" cancel_action="0"/>
//     <next_animation cycle="idle" action="kick" next_cycle="idle" next_action=""/>
//   </animation_states>
//
// A graph lists its states before the relations and next_animation elements
// that name them; an element naming a state not declared before it is
// skipped. Flags are true only for the value 1.
//
// Game code changes what an object plays only by a request: a relation out
// of the object's current state (FindAnimationRelation) left pending, which
// the object's next StepAnimationGraph applies to the mixer.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"

#include <map>
#include <string>
#include <vector>

class AnimatedObject;
struct AnimationRelation;

struct AnimationState {
    AnimationState() = default;
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;
    ~AnimationState();

    std::string cycle;   // played looping; empty = none
    std::string action;  // played once; empty = none
    // Whose relation is taken when the action has run out; null: the state
    // with neither cycle nor action.
    AnimationState* next = nullptr;
    std::vector<AnimationRelation*> relations;  // owned, in file order
};

struct AnimationRelation {
    float clearTime = 0;  // fade-out of the source's cycle
    float blendTime = 0;  // fade-in of the target's cycle and action
    AnimationState* source = nullptr;
    AnimationState* target = nullptr;
    bool mustFinish = false;    // never taken on request, only when the action ends
    bool cancelAction = false;  // the source's action is removed
    bool cancelCycle = false;   // the source's cycle is cleared
};

struct AnimationStateGraph {
    AnimationStateGraph() = default;
    AnimationStateGraph(const AnimationStateGraph&) = delete;
    AnimationStateGraph& operator=(const AnimationStateGraph&) = delete;
    // Deletes the states from the last to the first.
    ~AnimationStateGraph();

    std::vector<AnimationState*> states;  // owned, in file order
};

class AnimationStateGraphFactory : public CXMLParser, public Singleton<AnimationStateGraphFactory> {
public:
    ~AnimationStateGraphFactory() override;

    // The graph of that name, or null.
    AnimationStateGraph* Find(const char* name) const;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;
    void OnEndElement(const std::string& name) override;

private:
    friend class Singleton<AnimationStateGraphFactory>;
    // Reads GetPath("xml") + "animation_state_graphs.xml".
    AnimationStateGraphFactory();

    std::map<std::string, AnimationStateGraph*> graphs;
    AnimationStateGraph* openGraph = nullptr;
};

// The first state in file order with exactly this cycle and action, or null
// (also for a null graph).
AnimationState* FindAnimationState(const AnimationStateGraph* graph, const std::string& cycle,
                                   const std::string& action);
// The first state with this cycle and no action, or null.
AnimationState* FindAnimationStateByCycle(const AnimationStateGraph* graph, const std::string& cycle);

// The first relation out of `from` to the state wanted by asking for `name`:
// as the action when nameIsAction is 1 (the cycle then stays from's, or
// becomes empty with clearOther), otherwise as the cycle (the action stays,
// or becomes empty with clearOther). mustFinish is not looked at. Null when
// there is none, or `from` is null.
AnimationRelation* FindAnimationRelation(const AnimationState* from, const std::string& name, int nameIsAction,
                                         bool clearOther);

// The request rule: the owner's pendingRelation := the relation asked for,
// unless there is none or it must finish. True when it was set.
bool RequestAnimation(AnimatedObject* owner, const std::string& name, int nameIsAction, bool clearOther);

// The cycle and the action of the owner's current state; empty without one.
const std::string& CycleOf(const AnimatedObject& owner);
const std::string& ActionOf(const AnimatedObject& owner);

// One animation frame of a Cal3D object (nothing without a model):
// 1. a pending relation is applied to the mixer (the source's action removed
//    and its cycle cleared as the relation says, the target's cycle blended
//    in, the target's action started unless the state being left has an
//    action that was not removed) and the target becomes the current state;
// 2. when the current state has an action and no action is left running,
//    the relation to its next state (or to the empty state) becomes pending;
// 3. F := timeScale when speed is 0, else speed x timeScale / (speed + 1),
//    the time factor of the mixer's cycles and of every running action;
// 4. the mixer advances dt, and the skeleton is posed when the owner is
//    visible; the actions' factors go back to 1 (the mixer's stays F);
// 5. timeScale := 1, or the owner's baseTimeScale when its controller is an
//    "enemy_animation" or a "boiler_animation".
// Without a current state, 1 and 2 are skipped. Returns the relation
// applied in 1, or null.
const AnimationRelation* StepAnimationGraph(AnimatedObject* owner, float dt);

/*
 * Reads animation_state_graphs.xml into a map of owned graphs and steps Cal3D objects through
 * them. Between an animation_states start and end, states, relations and next links are added to
 * the open graph, resolving names only against states already read. At run time RequestAnimation
 * stores a relation as the owner's pending one. StepAnimationGraph applies it to the mixer, queues
 * an onward relation when an action has run out, and advances the mixer by a speed-derived time
 * factor.
 */
#include "world/animation/AnimationStateGraph.h"

#include "engine/data/DataLocatorManager.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/IAnimationController.h"

#include <cal3d/animation.h>
#include <cal3d/animation_action.h>
#include <cal3d/mixer.h>
#include <cal3d/model.h>

// Cal3D ships no type information for the sanitizer's dynamic-type check:
// the functions that call its mixer and animations go unchecked.
#define CAL3D_UNCHECKED __attribute__((no_sanitize("vptr")))

namespace {

// An absent attribute reads as 0, and any value but 1, such as 2, is false.
bool Flag(XMLAttributes& attributes, const char* name) { return GetIntAttribute(attributes, name, 0) == 1; }

std::string Text(XMLAttributes& attributes, const char* name) { return GetStringAttribute(attributes, name, ""); }

// The first relation out of `from` into the state (cycle, action).
AnimationRelation* RelationTo(const AnimationState* from, const std::string& cycle, const std::string& action) {
    if (!from) {
        return nullptr;
    }
    // Relations are searched in file order, so of two with the same target the first wins.
    for (AnimationRelation* relation : from->relations) {
        if (relation->target->cycle == cycle && relation->target->action == action) {
            return relation;
        }
    }
    return nullptr;
}

// Sets the factor on each action in the mixer's list at the time of the call; StepAnimationGraph
// calls it with F before the update and with 1 after.
CAL3D_UNCHECKED void SetActionTimeFactors(CalMixer* mixer, float factor) {
    for (CalAnimationAction* action : mixer->getAnimationActionList()) {
        action->setTimeFactor(factor);
    }
}

// Without a controller this is false, so timeScale goes back to 1.
bool KeepsBaseTimeScale(const AnimatedObject& owner) {
    if (!owner.animationController) {
        return false;
    }
    const std::string& type = owner.animationController->TypeName();
    return type == "enemy_animation" || type == "boiler_animation";
}

}  // namespace

// Only the relations are deleted; their source and target states, like next, belong to the graph.
AnimationState::~AnimationState() {
    for (auto it = relations.rbegin(); it != relations.rend(); ++it) {
        delete *it;
    }
}

// Each state's destructor deletes its own relations.
AnimationStateGraph::~AnimationStateGraph() {
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        delete *it;
    }
}

AnimationStateGraphFactory::AnimationStateGraphFactory() {
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "animation_state_graphs.xml");
}

AnimationStateGraphFactory::~AnimationStateGraphFactory() {
    for (auto& [name, graph] : graphs) {
        delete graph;
    }
    graphs.clear();
}

AnimationStateGraph* AnimationStateGraphFactory::Find(const char* name) const {
    // Building a std::string from a null pointer is undefined, so null is returned first.
    if (!name) {
        return nullptr;
    }
    auto found = graphs.find(name);
    return found == graphs.end() ? nullptr : found->second;
}

void AnimationStateGraphFactory::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "animation_states") {
        // A nested animation_states is ignored, and its children go to the outer graph. Its end
        // then closes the outer graph, so the outer graph's remaining children are dropped.
        if (openGraph) {
            return;
        }
        // For a new name, operator[] creates a null slot, and deleting null does nothing.
        AnimationStateGraph*& slot = graphs[Text(attributes, "name")];
        // A later graph of the same name replaces the earlier one, which no
        // object can have looked up while the file is read.
        delete slot;
        slot = new AnimationStateGraph;
        openGraph = slot;
        return;
    }
    if (!openGraph) {
        return;
    }
    if (name == "animation_state") {
        // Duplicate states are kept, but lookups return the first one, so a later duplicate is
        // never reached by name.
        AnimationState* state = new AnimationState;
        state->cycle = Text(attributes, "cycle");
        state->action = Text(attributes, "action");
        openGraph->states.push_back(state);
    } else if (name == "animation_relation") {
        AnimationState* source =
            FindAnimationState(openGraph, Text(attributes, "source_cycle"), Text(attributes, "source_action"));
        AnimationState* target =
            FindAnimationState(openGraph, Text(attributes, "target_cycle"), Text(attributes, "target_action"));
        if (!source || !target) {
            return;  // names a state not declared before it
        }
        AnimationRelation* relation = new AnimationRelation;
        // Missing times read as 0, which makes the blend or clear immediate.
        relation->blendTime = GetFloatAttribute(attributes, "blend_time", 0);
        relation->clearTime = GetFloatAttribute(attributes, "clear_time", 0);
        relation->source = source;
        relation->target = target;
        relation->mustFinish = Flag(attributes, "must_finish");
        relation->cancelCycle = Flag(attributes, "cancel_cycle");
        relation->cancelAction = Flag(attributes, "cancel_action");
        source->relations.push_back(relation);
    } else if (name == "next_animation") {
        AnimationState* state = FindAnimationState(openGraph, Text(attributes, "cycle"), Text(attributes, "action"));
        // An unknown next state leaves next null, which the step treats as the state with neither
        // cycle nor action.
        if (state) {
            state->next = FindAnimationState(openGraph, Text(attributes, "next_cycle"), Text(attributes, "next_action"));
        }
    }
}

void AnimationStateGraphFactory::OnEndElement(const std::string& name) {
    if (name == "animation_states") {
        openGraph = nullptr;
    }
}

AnimationState* FindAnimationState(const AnimationStateGraph* graph, const std::string& cycle,
                                   const std::string& action) {
    if (!graph) {
        return nullptr;
    }
    for (AnimationState* state : graph->states) {
        if (state->cycle == cycle && state->action == action) {
            return state;
        }
    }
    return nullptr;
}

AnimationState* FindAnimationStateByCycle(const AnimationStateGraph* graph, const std::string& cycle) {
    return FindAnimationState(graph, cycle, "");
}

AnimationRelation* FindAnimationRelation(const AnimationState* from, const std::string& name, int nameIsAction,
                                         bool clearOther) {
    if (!from) {
        return nullptr;
    }
    // Only the value 1 means action. Example: from (idle, kick), asking for "run" with 0 seeks
    // (run, kick), and with clearOther it seeks (run, "").
    if (nameIsAction == 1) {
        return RelationTo(from, clearOther ? std::string() : from->cycle, name);
    }
    return RelationTo(from, name, clearOther ? std::string() : from->action);
}

bool RequestAnimation(AnimatedObject* owner, const std::string& name, int nameIsAction, bool clearOther) {
    if (!owner) {
        return false;
    }
    AnimationRelation* relation = FindAnimationRelation(owner->animationState, name, nameIsAction, clearOther);
    // Relations marked mustFinish are only taken by the step's own onward search.
    if (!relation || relation->mustFinish) {
        return false;
    }
    // Overwrites any earlier pending relation, so the last request before a step wins.
    owner->pendingRelation = relation;
    return true;
}

CAL3D_UNCHECKED const AnimationRelation* StepAnimationGraph(AnimatedObject* owner, float dt) {
    // Without an owner or model nothing changes, and the pending relation stays for a later step.
    CalModel* model = owner ? owner->GetCalModel() : nullptr;
    if (!model) {
        return nullptr;
    }
    CalMixer* mixer = model->getMixer();
    const AnimationRelation* applied = nullptr;

    if (AnimationRelation* relation = owner->pendingRelation) {
        const AnimationState* source = relation->source;
        const AnimationState* target = relation->target;
        bool removed = false;
        if (relation->cancelAction && !source->action.empty()) {
            mixer->removeAction(owner->GetAnimationId(source->action));
            removed = true;
        }
        if (relation->cancelCycle && !source->cycle.empty()) {
            mixer->clearCycle(owner->GetAnimationId(source->cycle), relation->clearTime);
        }
        if (!target->cycle.empty()) {
            mixer->blendCycle(owner->GetAnimationId(target->cycle), 1.0f, relation->blendTime);
        }
        // An action already playing in the state being left blocks the new
        // one unless the relation removed it.
        const bool leavingAction = owner->animationState && !owner->animationState->action.empty();
        if (!target->action.empty() && (!leavingAction || removed)) {
            mixer->executeAction(owner->GetAnimationId(target->action), relation->blendTime, 0.2f, 1.0f, false);
        }
        // The target becomes current even when its action was blocked above.
        owner->animationState = relation->target;
        owner->pendingRelation = nullptr;
        applied = relation;
    }

    const AnimationState* state = owner->animationState;
    // The onward relation is only queued here and is applied on the next step. If none is found,
    // the test repeats on every step.
    if (state && !state->action.empty() && mixer->getAnimationActionList().empty()) {
        AnimationRelation* onward =
            state->next ? RelationTo(state, state->next->cycle, state->next->action) : RelationTo(state, "", "");
        if (onward) {
            owner->pendingRelation = onward;
        }
    }

    // Worked examples: speed 1 with timeScale 1 gives 0.5, and speed 3 with timeScale 2 gives 1.5.
    const float factor = owner->speed == 0 ? owner->timeScale : owner->speed * owner->timeScale / (owner->speed + 1);
    mixer->setTimeFactor(factor);
    SetActionTimeFactors(mixer, factor);
    mixer->updateAnimation(dt);
    if (owner->visible) {
        mixer->updateSkeleton();
    }
    SetActionTimeFactors(mixer, 1.0f);
    // Resetting here means a controller's change to timeScale after the step, as AssAnimation
    // makes, lasts for one step only.
    owner->timeScale = KeepsBaseTimeScale(*owner) ? owner->baseTimeScale : 1.0f;
    return applied;
}

const std::string& CycleOf(const AnimatedObject& owner) {
    // The static empty string keeps the returned reference valid when there is no state.
    static const std::string none;
    return owner.animationState ? owner.animationState->cycle : none;
}

const std::string& ActionOf(const AnimatedObject& owner) {
    static const std::string none;
    return owner.animationState ? owner.animationState->action : none;
}

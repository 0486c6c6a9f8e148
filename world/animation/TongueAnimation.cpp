/*
 * Drives the tongue's idle timer around its animation-state graph: it waits a random time, then
 * repeatedly requests "moving", and draws a new wait once the graph enters a cycling state.
 */
#include "world/animation/TongueAnimation.h"

#include "engine/math/Random.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"

const std::string tongueAnimationTypeName = "tongue_animation";

namespace {
const RegisterClone<TongueAnimation, IAnimationController> registered("tongue_animation");

float DrawWait() { return 5.0f + RandomFloat(0.0f, 10.0f); }
}  // namespace

TongueAnimation::TongueAnimation() : wait(DrawWait()) {}

void TongueAnimation::Update(AnimatedObject* owner, float dt) {
    if (!owner) {
        return;
    }
    waited += dt;
    if (wait <= waited) {
        RequestAnimation(owner, "moving", 1, true);
    }
    const AnimationRelation* applied = StepAnimationGraph(owner, dt);
    // Only a relation that lands in a state with a cycle resets the timer, so the request repeats
    // every frame until then.
    if (applied && applied->target && !applied->target->cycle.empty()) {
        wait = DrawWait();
        waited = 0;
    }
}

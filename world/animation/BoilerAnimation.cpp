/*
 * Steps the boiler's graph. Because its type name is boiler_animation, each step leaves timeScale
 * at the owner's baseTimeScale rather than 1.
 */
#include "world/animation/BoilerAnimation.h"

#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"

const std::string boilerAnimationTypeName = "boiler_animation";

namespace {
const RegisterClone<BoilerAnimation, IAnimationController> registered("boiler_animation");
}

void BoilerAnimation::Update(AnimatedObject* owner, float dt) {
    if (owner) {
        StepAnimationGraph(owner, dt);
    }
}

/*
 * Steps a bush's graph whenever an owner is given. A step on an owner without a Cal3D model does
 * nothing.
 */
#include "world/animation/BushAnimation.h"

#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"

const std::string bushAnimationTypeName = "bush_animation";

namespace {
const RegisterClone<BushAnimation, IAnimationController> registered("bush_animation");
}

void BushAnimation::Update(AnimatedObject* owner, float dt) {
    if (owner) {
        StepAnimationGraph(owner, dt);
    }
}

/*
 * Steps the ass's graph each update. While its action is little_fart, timeScale is set to 5, which
 * the next step uses and then resets.
 */
#include "world/animation/AssAnimation.h"

#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"

const std::string assAnimationTypeName = "ass_animation";

namespace {
const RegisterClone<AssAnimation, IAnimationController> registered("ass_animation");
constexpr float kFartSpeed = 5.0f;
}  // namespace

void AssAnimation::Update(AnimatedObject* owner, float dt) {
    if (!owner) {
        return;
    }
    StepAnimationGraph(owner, dt);
    if (ActionOf(*owner) == "little_fart") {
        owner->timeScale = kFartSpeed;
    }
}

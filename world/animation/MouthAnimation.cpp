/*
 * Raises on_mouth_closed once per eat action, after 0.5 s of eating. eatEventRaised blocks any
 * repeat until the action leaves eat.
 */
#include "world/animation/MouthAnimation.h"

#include "world/animation/AnimationStateGraph.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/UserEvents.h"

const std::string mouthAnimationTypeName = "mouth_animation";

namespace {
const RegisterClone<MouthAnimation, IAnimationController> registered("mouth_animation");
constexpr float kCloseTime = 0.5f;
}  // namespace

void MouthAnimation::Update(AnimatedObject* owner, float dt) {
    if (!owner) {
        return;
    }
    StepAnimationGraph(owner, dt);
    const bool eating = ActionOf(*owner) == "eat";
    if (!eating) {
        eatEventRaised = false;
        return;
    }
    if (eatEventRaised) {
        return;
    }
    eatTime += dt;
    // The time is counted in frame steps, so the event fires on the first frame whose total
    // reaches kCloseTime.
    if (eatTime >= kCloseTime) {
        eatEventRaised = true;
        eatTime = 0;
        RaiseUserEvent("on_mouth_closed");
    }
}

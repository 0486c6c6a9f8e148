// Helpers of the particle tests: an AI controller whose state a test sets,
// and an intelligent owner that carries one.
#pragma once

#include "world/objects/IAIController.h"
#include "world/objects/IntelligentObject.h"

#include <string>

namespace particletest {

class FixedStateAI : public IAIController {
public:
    explicit FixedStateAI(int state) : state(state) {}
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return state; }
    void SetState(int s) override { state = s; }
    const std::string& TypeName() const override { return name; }

    int state;
    std::string name = "fixed_state_ai";
};

// An intelligent object whose AI is in the given state.
inline IntelligentObject* OwnerInState(int state) {
    auto* owner = new IntelligentObject;
    owner->SetAIController(new FixedStateAI(state));
    return owner;
}

}  // namespace particletest

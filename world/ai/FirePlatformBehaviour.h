// What runs a fire platform's invisible anchor: state 0 burning, 1 not
// burning (the flame emitters read it and die out), and the particle kind
// its flames are made of.
#pragma once

#include "world/objects/IAIController.h"

#include <string>

class FirePlatformBehaviour : public IAIController {
public:
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return state; }
    void SetState(int s) override { state = s; }
    // Lights the platform; nothing here.
    virtual void Fire(Object* /*anchor*/) {}
    // Despite its name, puts the platform out (state 1): its flames die out.
    virtual void Activate() { state = 1; }

    int state = 1;
    std::string particleKind;
};

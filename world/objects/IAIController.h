// What decides an IntelligentObject's behaviour each frame: a small state
// machine with an integer state that other code may read and force (forcing
// the state is how other code sends an enemy events). Controllers are
// copied with their owner by type name (CloneRegistry). Also the AISlot
// record that slot holders and the player keep.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"
#include "world/objects/CloneRegistry.h"

#include <string>
#include <vector>

class Object;
class IntelligentObject;

class IAIController {
public:
    virtual ~IAIController() = default;
    // One frame of the behaviour.
    virtual void Update(IntelligentObject* owner, float dt) = 0;
    virtual int GetState() const = 0;
    // Forces a state; only the state number changes.
    virtual void SetState(int state) = 0;
    // The class's type name, the key of its copy maker. A class that must
    // not be copied with its owner (the canon ball) registers no maker.
    virtual const std::string& TypeName() const = 0;
    // The owner touches the player.
    virtual void OnPlayerContact(IntelligentObject* /*owner*/) {}
};

using AIControllerClones = CloneRegistry<IAIController>;

// A place next to a planet element or the player that one enemy can take.
// Freed by setting occupant to null and taken to -1.
struct AISlot {
    Object* occupant = nullptr;  // null when free
    int taken = -1;              // -1 when free
    D3DXVECTOR3 localPoint{0, 0, 0};  // in the owner's frame
};

// Appends to target a new record for each slot of source, in order.
void CopyAISlots(const std::vector<AISlot*>& source, std::vector<AISlot*>& target);

// What decides an IntelligentObject's behaviour. Only what the object tree
// needs is declared here (ownership and copying by type name); the AI family
// adds the frame operations. Also the AISlot record that slot holders and
// the player keep.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"
#include "world/objects/CloneRegistry.h"

#include <string>
#include <vector>

class Object;

class IAIController {
public:
    virtual ~IAIController() = default;
    // The class's type name, the key of its copy maker. A class that must
    // not be copied with its owner (the canon ball) registers no maker.
    virtual const std::string& TypeName() const = 0;
};

using AIControllerClones = CloneRegistry<IAIController>;

// A place next to a planet element or the player that one enemy can take.
struct AISlot {
    Object* occupant = nullptr;  // null when free
    int taken = -1;              // -1 when free
    D3DXVECTOR3 localPoint{0, 0, 0};  // in the owner's frame
};

// Appends to target a new record for each slot of source, in order.
void CopyAISlots(const std::vector<AISlot*>& source, std::vector<AISlot*>& target);

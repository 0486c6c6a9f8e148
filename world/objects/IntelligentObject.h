// An animated object with a mind: an owned AI controller and the cell of
// the surface partition it stands in.
#pragma once

#include "world/objects/AnimatedObject.h"

#include <array>

class IAIController;

class IntelligentObject : public AnimatedObject {
public:
    IntelligentObject() = default;
    // The animated copy, then CloneAIController.
    IntelligentObject(const IntelligentObject& prototype);
    // Deletes the AI controller first, before the animated part goes.
    ~IntelligentObject() override;

    // Deletes the current controller and keeps this one.
    void SetAIController(IAIController* controller);
    void SetCell(int row, int column) { cell = {row, column}; }

    IAIController* aiController = nullptr;  // owned
    std::array<int, 2> cell{0, 0};          // {row, column}
};

// Gives the copy a copy of the prototype's AI controller (through the
// registry by type name) and the prototype's cell. A controller whose type
// name is not registered is not copied, and then the cell is not either.
void CloneAIController(IntelligentObject* copy, const IntelligentObject& prototype);

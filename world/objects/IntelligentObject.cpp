/*
 * Copies and owns an intelligent object's AI controller, and copies AI slot records.
 */
#include "world/objects/IntelligentObject.h"

#include "world/objects/IAIController.h"

IntelligentObject::IntelligentObject(const IntelligentObject& prototype) : AnimatedObject(prototype) {
    CloneAIController(this, prototype);
}

IntelligentObject::~IntelligentObject() {
    // Runs before AnimatedObject's destructor releases the animation controller and the Cal3D
    // model.
    delete aiController;
    aiController = nullptr;
}

void IntelligentObject::SetAIController(IAIController* controller) {
    if (controller == aiController) {
        return;
    }
    delete aiController;
    aiController = controller;
}

void CloneAIController(IntelligentObject* copy, const IntelligentObject& prototype) {
    if (!copy || copy == &prototype) {
        return;
    }
    if (prototype.aiController) {
        IAIController* clone = AIControllerClones::Clone(*prototype.aiController);
        if (!clone) {
            // With an unregistered controller, the copy gets no controller and keeps its default
            // cell, because this return also skips the cell.
            return;
        }
        copy->SetAIController(clone);
    }
    copy->cell = prototype.cell;
}

void CopyAISlots(const std::vector<AISlot*>& source, std::vector<AISlot*>& target) {
    for (const AISlot* slot : source) {
        // Target is appended to, not cleared; a null source entry yields a fresh free record.
        target.push_back(slot ? new AISlot(*slot) : new AISlot);
    }
}

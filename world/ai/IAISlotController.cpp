/*
 * Keeps the owned AISlot records: the copy constructor fills its own list through CopyAISlots, the
 * destructor deletes each one, and the lookups scan the list in order.
 */
#include "world/ai/IAISlotController.h"

IAISlotController::IAISlotController(const IAISlotController& prototype) : IAIController(prototype) {
    CopyAISlots(prototype.slots, slots);
}

IAISlotController::~IAISlotController() {
    for (AISlot* slot : slots) {
        delete slot;
    }
    slots.clear();
}

AISlot* IAISlotController::GetFreeSlot() {
    for (AISlot* slot : slots) {
        // Null entries are skipped, so a gap in the list never counts as a free slot.
        if (slot && !slot->occupant) {
            return slot;
        }
    }
    return nullptr;
}

int IAISlotController::IndexOfSlot(const AISlot* slot) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        // Compares pointers, not slot contents, so only the very record is found.
        if (slots[i] == slot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AISlot* IAISlotController::SlotAt(int index) const {
    if (index < 0 || index >= static_cast<int>(slots.size())) {
        return nullptr;
    }
    return slots[static_cast<size_t>(index)];
}
